#pragma once

#include "app/doors/content_doors.h"

namespace game {

struct ItemContent;
struct CreatureDefs;

// The item rules (items, rarities, recipes, furniture), then the crops,
// fishing, combat rules, experience curve, races, skill trees and creature
// types, read into `items` and `creatures`, which the executable keeps for
// the whole run.
void FillContentDoors(ContentDoors& doors, ItemContent& items, CreatureDefs& creatures);

}  // namespace game

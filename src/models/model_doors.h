#pragma once

// The model subsystem's start-up doors: --export-models, loading the models
// and creatures behind the loading screen, uploading them to the device,
// and freeing their meshes at shutdown.

#include "app/doors/model_doors.h"

namespace game {

struct ModelRegistry;

// `registry` lives for the whole run (a local of main); the load door points
// the AppContext at it.
void FillModelDoors(ModelDoors& doors, ModelRegistry& registry);

}  // namespace game

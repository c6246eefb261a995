#pragma once

// The line a list row shows for a saved file the game cannot read (a world's
// world.json, a hero's file): "Dañado: no se puede abrir (why)".

#include <string>

namespace game {

// `error` is the reader's message; the path it may start with is left out
// (up to the first ".json:"), the reason stays.
std::string DamagedRowDetail(const std::string& error);

}  // namespace game

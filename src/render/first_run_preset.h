#pragma once

// The quality a first start chooses once the graphics card is known.

#include <string>
#include <string_view>

namespace game {

class IRenderDevice;
struct SettingsFile;

// Whether the GL renderer's name is one of the software rasterizers
// (llvmpipe, softpipe, swrast and the like) that draw on the processor.
bool IsSoftwareRenderer(std::string_view renderer);

// The view distance a first start on a software renderer chooses with
// "Baja": on two cores the rasteriser holds 30 frames a second where a new
// hero stands at 6 chunks, not at the preset's own 8.
inline constexpr int kSoftwareRendererViewDistance = 6;

// What the main menu tells the player when a first start chose "Baja".
inline constexpr const char* kSoftwareRendererNotice =
    "Sin tarjeta gráfica: se ha elegido la calidad Baja con una distancia de visión de 6 (puedes cambiarlas en "
    "Opciones)";

// On a first start, after the device is made: with a software renderer the
// settings take the "Baja" preset and a view of 6 chunks, are saved at once
// and reach the device, and the log says "Primer arranque: <renderer> ->
// preset Baja"; any other card keeps "Media" and the log says so, in one
// line either way. Answers the player's notice, or an empty text when the
// card keeps the preset.
std::string LowerFirstRunPresetForSoftware(SettingsFile& file, IRenderDevice& device);

}  // namespace game

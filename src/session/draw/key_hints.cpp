/*
 * Draws the HUD texts and bars shown around the crosshair, using plain values the caller puts in
 * the view. DrawKeyHints is the entry: it lays out the hint lines first, then the crosshair and
 * mining bar, and asks ContextPrompt for a prompt that some fishing states replace before it is
 * drawn. Key names go through ActionKeyLabel, so the texts follow the player's bindings. The one
 * value changed here is the dodge timer, reached through a pointer in the view. Colours are packed
 * as alpha, blue, green, red from the high byte down.
 */
#include "session/draw/key_hints.h"

#include <algorithm>
#include <cmath>

#include "app/key_bindings.h"
#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "core/translation.h"

namespace game {

namespace {

void HintLines(const HudFrame& f, const KeyHintsView& v) {
  const SettingsKeys& k = *v.keys;
  auto key = [&k](std::string_view a) { return ActionKeyLabel(k, a); };
  // Each line is one pattern with the player's keys in its gaps.
  const std::string line1 =
      TrFormat(v.wheelHotbar ? "{0} inventario y fabricar - {1}-{2}/rueda ranura - Clic picar/disparar - Clic der. "
                               "cargar (bastón) - {3} colocar - {4} 1.ª/3.ª persona"
                             : "{0} inventario y fabricar - {1}-{2} ranura - Clic picar/disparar - Clic der. cargar "
                               "(bastón) - {3} colocar - {4} 1.ª/3.ª persona",
               {key("inventory"), key("hotbar_1"), key("hotbar_9"), key("place_block"), key("toggle_view")});
  std::string line2;
  if (v.devMode) {
    line2 = TrFormat(
        "{0} raza - {1} fauna - {2} clima - {3}/{4} distancia - {5} hora - {6} pausar hora - {7} captura - Esc pausa "
        "y opciones",
        {key("change_race"), key("bestiary"), key("weather"), key("view_farther"), key("view_nearer"),
         key("advance_time"), key("pause_time"), key("screenshot")});
  } else {
    line2 =
        TrFormat("{0} mapa - {1} tu puesto - {2} guía - {3} códice - Intro chat - {4} stickers - Esc pausa y opciones",
                 {key("map"), key("merchant"), key("guide"), key("codex"), key("stickers")});
  }
  // The overlay's height counts in developer mode alone; otherwise the lines start at the top
  // whatever overlayBottom holds.
  const float y0 = v.devMode ? v.overlayBottom : 0.0f;
  if (v.rightLimit > 14.0f) {
    // Wrapped short of the guide panel, never under it.
    const float width = v.rightLimit - 16.0f;  // the shadow ends a unit beyond the glyphs
    // The first line may wrap into several rows, so the second starts at the height this call
    // returns.
    const float below = DrawWrappedText(*f.batch, line1.c_str(), 0xAAFFFFFFu, 14.0f, y0 + 8.0f, width, 2.0f);
    DrawWrappedText(*f.batch, line2.c_str(), 0xAAFFFFFFu, 14.0f, below, width, 2.0f);
    return;
  }
  f.batch->DrawTextShadowed(line1.c_str(), 0xAAFFFFFFu, 14.0f, y0 + 8.0f, 1.0f);
  f.batch->DrawTextShadowed(line2.c_str(), 0xAAFFFFFFu, 14.0f, y0 + 10.0f + f.lineHeight, 1.0f);
}

// The first match wins, so the order is the priority: riding hides everything else, and a bed
// silences even the prompts of vehicles in reach. Vehicle prompts come back as they are, while
// usePrompt is translated here and gets the key in front.
std::string ContextPrompt(const KeyHintsView& v) {
  const SettingsKeys& k = *v.keys;
  if (!v.ridingPrompt.empty()) return v.ridingPrompt;
  if (v.inBed) return {};
  if (v.seated) return TrFormat("{0} o moverse: levantarse", {ActionKeyLabel(k, "place_block")});
  if (!v.heldVehiclePrompt.empty()) return v.heldVehiclePrompt;
  if (!v.nearbyVehiclePrompt.empty()) return v.nearbyVehiclePrompt;
  if (v.heldFurniture) {
    if (!v.placementValid) return "Apunta a un hueco donde quepa";
    return TrFormat("{0} colocar · {1} girar", {ActionKeyLabel(k, "place_block"), ActionKeyLabel(k, "rotate")});
  }
  if (!v.usePrompt.empty()) return TrFormat("{0} {1}", {ActionKeyLabel(k, "place_block"), Tr(v.usePrompt)});
  return {};
}

// All heights map a 0 to 1 position onto a 260-unit column with 1 at the top, hence the repeated
// (1 - value).
void ReelInBar(UiBatch& b, const FishingHudView& fish, float cx, float cy) {
  const float x0 = cx + 110.0f, y0 = cy - 130.0f;
  b.FillRectUnchecked(0xD2160E0Au, x0 - 4.0f, y0 - 4.0f, 50.0f, 268.0f);
  b.FillRectUnchecked(0xE65A3C1Eu, x0, y0, 28.0f, 260.0f);
  // The red band at the top marks the part above snapAbove: 0.97 gives 7.8 units, and the minimum
  // of 6 keeps it visible for values closer to 1.
  b.FillRect(0xA03C3CC8u, x0, y0, 28.0f, std::max(6.0f, 260.0f * (1.0f - fish.snapAbove)));
  const float bar = 260.0f * fish.zoneSize;
  // The zone is centred on barPosition but kept inside the column. With zoneSize 0.25 it is 65
  // tall; at position 0.5 its top is y0 + 97.5, and at 1 it would be y0 - 32.5, so it stops at y0.
  // The clamp needs zoneSize to be at most 1.
  const float top = std::clamp((1.0f - fish.barPosition) * 260.0f + y0 - bar / 2.0f, y0, y0 + 260.0f - bar);
  uint32_t colour = 0xC86EDC5Au;
  // With the fish outside the zone the colour follows the snap timer: 0.3 of 0.6 seconds gives s =
  // 100, so green 150 and red 232. As s stays within 200, no channel leaves its byte. A
  // snapSeconds of 0 counts as fully run instead of dividing by zero.
  if (std::fabs(fish.barPosition - fish.fishPosition) > fish.zoneSize / 2.0f) {
    const float t = fish.snapSeconds > 0.0f ? std::clamp(fish.snapTimer / fish.snapSeconds, 0.0f, 1.0f) : 1.0f;
    const auto s = static_cast<uint32_t>(200.0f * t);
    colour = 0xBEu << 24 | 0x50u << 16 | (200u - s / 2) << 8 | (220u + s / 8);
  }
  b.FillRect(colour, x0 + 2.0f, top, 24.0f, bar);
  b.FillRectUnchecked(0xFF3CAAFFu, x0 + 6.0f, y0 + (1.0f - fish.fishPosition) * 260.0f - 5.0f, 16.0f, 10.0f);
  b.FillRectUnchecked(0xE61E1814u, x0 + 34.0f, y0, 10.0f, 260.0f);
  b.FillRect(0xFF78E678u, x0 + 34.0f, y0 + (1.0f - fish.reelProgress) * 260.0f, 10.0f, 260.0f * fish.reelProgress);
}

void Centred(UiBatch& b, const std::string& text, uint32_t colour, float cx, float y, float scale) {
  b.DrawTextShadowed(text.c_str(), colour, cx - b.MeasureText(text.c_str(), scale) / 2.0f, y, scale);
}

}  // namespace

// An action without an index gets the label of key code 0 rather than reading outside the array.
std::string ActionKeyLabel(const SettingsKeys& keys, std::string_view action) {
  const int i = KeyActionIndex(action);
  // In the shown language ("Mayús" is "Shift"), since the label fills a gap of a whole line.
  return Tr(KeyLabel(i >= 0 ? keys[static_cast<size_t>(i)] : 0));
}

void DrawKeyHints(const HudFrame& f, KeyHintsView& v) {
  UiBatch& b = *f.batch;
  const float cx = f.uiWidth * 0.5f, cy = f.uiHeight * 0.5f;
  HintLines(f, v);
  b.FillRectUnchecked(0xFFFFFFFFu, cx - 9.0f, cy - 1.0f, 18.0f, 2.0f);
  b.FillRectUnchecked(0xFFFFFFFFu, cx - 1.0f, cy - 9.0f, 2.0f, 18.0f);
  // Needing more than one hit also rules out a division by zero below. Three hits of four fill 30
  // of the 40 units.
  if (v.mineHits != 0 && v.mineHitsNeeded > 1) {
    b.FillRectUnchecked(0x96000000u, cx - 21.0f, cy + 13.0f, 42.0f, 6.0f);
    b.FillRect(0xE6AADCEBu, cx - 20.0f, cy + 14.0f,
               40.0f * static_cast<float>(v.mineHits) / static_cast<float>(v.mineHitsNeeded), 4.0f);
  }
  std::string prompt = ContextPrompt(v);
  const FishingHudView& fish = v.fishing;
  switch (fish.state) {
    case 1:
      b.FillRectUnchecked(0xC8120C0Au, cx - 70.0f, cy + 40.0f, 140.0f, 10.0f);
      b.FillRect(0xFFFFC878u, cx - 70.0f, cy + 40.0f, 140.0f * fish.castCharge, 10.0f);
      prompt = "Suelta para lanzar";
      break;
    case 3:
      prompt = "Esperando a que pique · clic izquierdo: recoger";
      break;
    case 4: {
      // The alpha swings between 145 and 255, so it fits the top byte after the shift. This state
      // leaves the context prompt in place under the crosshair.
      const auto alpha = static_cast<uint32_t>(static_cast<int32_t>(200.0 + 55.0 * std::sin(18.0 * f.sessionSeconds)));
      Centred(b, "¡Pica! Clic derecho", alpha << 24 | 0x5AE6FFu, cx, cy - 70.0f, 1.6f);
      break;
    }
    case 5:
      ReelInBar(b, fish, cx, cy);
      prompt = "Mantén el clic derecho para tensar: sigue al pez";
      break;
    default:
      break;
  }
  if (!prompt.empty()) Centred(b, prompt, 0xBEFFFFFFu, cx, cy + 22.0f, 0.9f);
  if (v.dodgeLabelTimer != nullptr && *v.dodgeLabelTimer > 0.0f) {
    *v.dodgeLabelTimer -= f.frameDt;
    // The timer has already been reduced, so it may be below zero here; the clamp turns that into
    // alpha 0. The label is opaque until the last 0.3 seconds: with 0.15 left the alpha is 127.
    const float fade = std::clamp(*v.dodgeLabelTimer / 0.3f, 0.0f, 1.0f);
    const auto alpha = static_cast<uint32_t>(255.0f * fade);
    Centred(b, "¡Esquivado!", alpha << 24 | 0xFFE696u, cx, cy - 48.0f, 1.3f);
  }
}

}  // namespace game

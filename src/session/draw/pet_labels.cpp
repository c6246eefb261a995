/*
 * Draws two independent parts into the HUD batch: the pet's label and bar, placed from the
 * hotbar's layout, and the taming marker, placed by projecting the lured creature's position to
 * the screen. DrawPetLabels checks the batch once for both, since each dereferences it.
 */
#include "session/draw/pet_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "content/creature_defs/creature_content.h"
#include "session/session_state.h"

namespace game {

namespace {

void DrawPetLabel(const SessionState& s, const HudFrame& f) {
  const PetRecord& pet = s.pets.pet;
  if (!pet.present || s.inventoryScreen.open) return;
  UiBatch& batch = *f.batch;
  // Kept at least 8 from the left edge: a hotbar at 180 would put the label at -40, so it goes to
  // 8.
  const float x = std::max(8.0f, f.layout.hotbarX - 220.0f), y = f.layout.hotbarY - 50.0f;
  const char* state = pet.down ? "  (inconsciente)" : (pet.riding ? "  (montado)" : "");
  DrawShadowedF(batch, pet.down ? 0xFFC8C8C8u : 0xFF78E68Cu, x, y - f.lineHeight - 2.0f, 1.0f, "%s  Nv %d%s",
                pet.name.c_str(), pet.level, state);
  // A maximum of 0 gives an empty bar instead of a division by zero, and the clamp keeps the fill
  // inside its frame.
  float share = pet.stats.maxHealth > 0.0f ? pet.stats.health / pet.stats.maxHealth : 0.0f;
  share = std::clamp(share, 0.0f, 1.0f);
  batch.FillRectUnchecked(0xC8140F0Cu, x, y, 150.0f, 7.0f);
  // Inset by 1 on each side of the 150 x 7 bar, so half health fills 74 of 148.
  batch.FillRect(pet.down ? 0xFF787878u : 0xFF48D060u, x + 1.0f, y + 1.0f, 148.0f * share, 5.0f);
  batch.DrawFrame(0xE6988878u, x, y, 150.0f, 7.0f, 1.0f);
}

void DrawTamingMarker(SessionState& s, const HudFrame& f) {
  const int32_t id = s.pets.luredCreatureId;
  if (id < 0 || s.app.creatureDefs == nullptr) return;
  const std::vector<CreatureType>& types = s.app.creatureDefs->creatureTypes;
  const uint32_t index = s.creatures.TypeIndexOf(id);
  Vector3 centre;
  // The index is checked before it is used on types, and a creature without a centre draws no
  // marker.
  if (index >= types.size() || !s.creatures.CenterOf(id, centre)) return;
  const CreatureType& type = types[index];
  float sx = 0.0f, sy = 0.0f;
  if (!ProjectToScreen(s.view.viewProjection, centre.x, centre.y + 0.6f + 0.6f * type.height, centre.z, f.uiWidth,
                       f.uiHeight, sx, sy))
    return;
  UiBatch& batch = *f.batch;
  // The unit of the heart's size, swinging between 4.25 and 5.75; the shapes and the text offset
  // below scale with it.
  const float p = (1.0f + 0.15f * std::sin(8.0f * static_cast<float>(s.time.sessionSeconds))) * 5.0f;
  const uint32_t heart = 0xFFA06EFFu;
  batch.FillRect(heart, sx - 1.5f * p, sy - p, 1.4f * p, 1.4f * p);
  batch.FillRect(heart, sx + 0.1f * p, sy - p, 1.4f * p, 1.4f * p);
  // Overlaps the lower part of the two squares and ends at 1.4 p, so the count at 1.8 p stays
  // clear of the heart at any size.
  batch.FillRect(heart, sx - 0.9f * p, sy - 0.2f * p, 1.8f * p, 1.6f * p);
  char text[32];
  std::snprintf(text, sizeof text, "%u / %u", s.pets.tamingFeeds, static_cast<uint32_t>(type.tameBites));
  batch.DrawTextShadowed(text, 0xFFDCC8FFu, sx - batch.MeasureText(text, 1.0f) * 0.5f, sy + 1.8f * p, 1.0f);
}

}  // namespace

void DrawPetLabels(SessionState& s, const HudFrame& f) {
  if (f.batch == nullptr) return;
  DrawPetLabel(s, f);
  DrawTamingMarker(s, f);
}

}  // namespace game

#include "session/world/companion_step.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "creatures/companion.h"
#include "effects/debris_system.h"
#include "player/ground_items.h"
#include "player/inventory.h"
#include "session/draw/hud_frame.h"
#include "session/session_state.h"
#include "session/support/world_sound.h"

namespace game {

namespace {

constexpr float kLabelReach = 35.0f;
constexpr float kPickupReach = 2.5f;

// What the companion acts on the session through, made for each step.
void BindOutlets(SessionState& s, AgentOutlets& o) {
  o.playSound = [](uint16_t sound, const Vector3& at, float volume) { PlayWorldSound(sound, at, volume); };
  o.blockParticles = [&s](const Vector3& at, uint8_t block, int32_t count) {
    SpawnBlockParticles(s.debris.debris, at, block, count);
  };
  o.clearBlock = [&s](int32_t x, int32_t y, int32_t z) {
    if (s.world.world && s.platform.device != nullptr)
      s.world.world->EditBlock(x, y, z, block::kAir, *s.platform.device);
  };
  o.dropItem = [&s](const Vector3& at, uint16_t item) { SpawnItemDrop(s.groundItems, at, item); };
  o.takeItem = [&s](const Vector3& at, uint16_t item) {
    std::vector<GroundItem>& items = s.groundItems.items;
    for (size_t i = 0; i < items.size(); ++i) {
      const GroundItem& g = items[i];
      if (g.id != item || std::hypot(g.position.x - at.x, g.position.z - at.z) > kPickupReach) continue;
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  };
  o.addItems = [&s](Inventory& bag, uint16_t item, uint32_t count) {
    if (s.app.itemContent != nullptr) AddItem(bag, item, count, s.app.itemContent->items);
  };
}

}  // namespace

void StartCompanion(SessionState& s) { s.companion = AgentNpc{}; }

void StepCompanion(SessionState& s) {
  if (!s.companion.active || !s.world.world || s.app.itemContent == nullptr) return;
  AgentOutlets outlets;
  BindOutlets(s, outlets);
  AgentNpc::Update(s.companion, *s.world.world, s.app.itemContent->items, s.hero.body.position, outlets);
}

void WakeCompanion(SessionState& s) {
  uint32_t human = 0;
  if (s.app.creatureDefs != nullptr) {
    const int32_t t = FindCreatureTypeIndex(s.app.creatureDefs->creatureTypes, "human");
    human = t >= 0 ? static_cast<uint32_t>(t) : 0;
  }
  AgentNpc::Wake(s.companion, s.hero.body.position, s.view.camera.yaw, human);
  s.statusText = "LPC: ¡Zovaru ha despertado! Observa sus decisiones autonomas.";
  s.statusTimer = 4.0f;
}

void DrawCompanionLabels(SessionState& s, const HudFrame& f) {
  const AgentNpc& a = s.companion;
  if (!a.active || f.batch == nullptr) return;
  if (Length(a.position - s.view.camera.Position()) > kLabelReach) return;
  float sx = 0.0f, sy = 0.0f;
  const Vector3 head = a.position + Vector3{0.0f, 2.2f, 0.0f};
  if (!ProjectToScreen(s.view.viewProjection, head.x, head.y, head.z, f.uiWidth, f.uiHeight, sx, sy)) return;
  UiBatch& batch = *f.batch;
  char text[256];
  std::snprintf(text, sizeof(text), "[LPC] %s", a.name.c_str());
  batch.DrawTextShadowed(text, 0xFFFFFFFFu, sx - batch.MeasureText(text, 1.0f) / 2.0f, sy, 1.0f);
  if (a.speech.empty() || !(a.speechLeft > 0.0f)) return;
  std::snprintf(text, sizeof(text), "\"%s\"", a.speech.c_str());
  const float share = a.speechSeconds > 0.0f ? std::clamp(a.speechLeft / a.speechSeconds, 0.0f, 1.0f) : 1.0f;
  const uint32_t alpha = static_cast<uint32_t>(255.0f * std::min(1.0f, share * 2.0f));
  const float w = batch.MeasureText(text, 1.0f);
  const float y = sy - f.lineHeight - 8.0f;
  batch.FillRect((alpha * 3 / 4) << 24 | 0x101010u, sx - w / 2.0f - 6.0f, y - 3.0f, w + 12.0f, f.lineHeight + 4.0f);
  batch.DrawText(text, alpha << 24 | 0xF0F0F0u, sx - w / 2.0f, y, 1.0f);
}

}  // namespace game

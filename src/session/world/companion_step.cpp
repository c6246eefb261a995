/*
 * Connects the companion's agent to the session. Each fixed step builds a set of callbacks through
 * which the agent plays sounds, edits the world and moves items, then hands them to its update.
 * Drawing reads the state that update left: the figure is posed and drawn from the agent's motion
 * and held item, and the labels are projected from its position. All of it stays idle until waking
 * makes the agent active.
 */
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
#include "models/model_registry.h"
#include "models/rig_draw.h"
#include "models/rig_pose.h"
#include "render/device.h"
#include "effects/debris_system.h"
#include "player/ground_items.h"
#include "player/inventory.h"
#include "session/draw/hud_frame.h"
#include "session/session_state.h"
#include "session/world/lan_step.h"
#include "session/support/world_sound.h"

namespace game {

namespace {

constexpr float kLabelReach = 35.0f;
// Measured on the horizontal plane only, so an item well above or below the companion can still be
// in reach.
constexpr float kPickupReach = 2.5f;

// What the companion acts on the session through, made for each step.
void BindOutlets(SessionState& s, AgentOutlets& o) {
  o.playSound = [](uint16_t sound, const Vector3& at, float volume) { PlayWorldSound(sound, at, volume); };
  o.blockParticles = [&s](const Vector3& at, uint8_t block, int32_t count) {
    SpawnBlockParticles(s.debris.debris, at, block, count);
  };
  // What the companion fells or digs is gone for the other players too.
  o.clearBlock = [&s](int32_t x, int32_t y, int32_t z) {
    // The edit needs the render device as well as the world; without either, nothing changes and
    // nothing is sent.
    if (!s.world.world || s.platform.device == nullptr) return;
    s.world.world->EditBlock(x, y, z, block::kAir, *s.platform.device);
    LanOf(s).SendBlockChange(x, y, z, 0);
  };
  o.dropItem = [&s](const Vector3& at, uint16_t item) { SpawnItemDrop(s.groundItems, at, item); };
  o.takeItem = [&s](const Vector3& at, uint16_t item) {
    std::vector<GroundItem>& items = s.groundItems.items;
    for (size_t i = 0; i < items.size(); ++i) {
      const GroundItem& g = items[i];
      if (g.id != item || std::hypot(g.position.x - at.x, g.position.z - at.z) > kPickupReach) continue;
      // Erasing shifts the list and leaves the reference g stale, so the function returns at once.
      // One call takes at most one ground item.
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  };
  o.addItems = [&s](Inventory& bag, uint16_t item, uint32_t count) {
    if (s.app.itemContent != nullptr) AddItem(bag, item, count, s.app.itemContent->items);
  };
}

// How the companion holds what it holds.
uint8_t CompanionHeldPose(const ItemDef* def) {
  // Empty hands and unknown items share pose 3 with items that are neither tool nor weapon.
  if (def == nullptr) return 3;
  switch (static_cast<WeaponType>(def->weaponType)) {
    case WeaponType::Staff:
      return 4;
    case WeaponType::Melee:
      return def->style == static_cast<uint8_t>(WeaponStyle::Heavy)    ? 6
             : def->style == static_cast<uint8_t>(WeaponStyle::Thrust) ? 7
                                                                       : 5;
    case WeaponType::Bow:
      // Crossbows are told from bows by their id alone, so a new crossbow needs "crossbow" in its
      // id to get pose 1 instead of 8.
      return def->id.find("crossbow") != std::string::npos ? 1 : 8;
    default:
      break;
  }
  // Reached only by weapon types without a case above; the category then decides between 2, 1 and
  // 3.
  if (def->category == static_cast<uint8_t>(ItemCategory::Tool)) return 2;
  return def->category == static_cast<uint8_t>(ItemCategory::Weapon) ? 1 : 3;
}

}  // namespace

void DrawCompanion(SessionState& s) {
  SessionCompanion& step = s.companion;
  const AgentNpc& a = step.agent;
  const CreatureDefs* defs = s.app.creatureDefs;
  if (!a.active || defs == nullptr || a.typeIndex >= defs->creatureTypes.size() || !s.platform.device ||
      !s.app.models || s.app.itemContent == nullptr)
    return;
  const CreatureType& type = defs->creatureTypes[a.typeIndex];
  if (type.parts.empty()) return;
  RigAnimInput in;
  in.velocity[0] = a.velocity.x;
  in.velocity[1] = a.velocity.y;
  in.velocity[2] = a.velocity.z;
  in.onGround = a.onGround ? 1 : 0;
  in.lookYaw = a.yaw;
  in.lookPitch = a.pitch;
  in.heldPose = CompanionHeldPose(s.app.itemContent->items.Get(a.inHand));
  in.actionHeld = a.swinging ? 1 : 0;
  in.actionSeconds = 0.45f;
  // Advances the stored animation state by the frame's animDt, so drawing the companion twice in a
  // frame would run its movements too fast.
  PoseRig(type, in, step.anim, step.pose, s.time.animDt);
  const ItemModelRow held = a.inHand != kNoItem ? s.app.models->ItemModelFor(a.inHand) : ItemModelRow{};
  IRenderDevice& device = *s.platform.device;
  device.BeginModelBatch();
  device.SetModelLight(0.0f, 1.0f);
  DrawRiggedModel(&device, *s.app.models, type, step.pose, a.position, held, 1.0f, 0, ItemModelRow{},
                  CharacterAppearance{});
  device.EndModelBatch();
}

// Replacing the whole struct also drops the animation and pose, so nothing of an earlier companion
// carries over.
void StartCompanion(SessionState& s) { s.companion = SessionCompanion{}; }

void StepCompanion(SessionState& s) {
  AgentNpc& agent = s.companion.agent;
  if (!agent.active || !s.world.world || s.app.itemContent == nullptr) return;
  AgentOutlets outlets;
  BindOutlets(s, outlets);
  AgentNpc::Update(agent, *s.world.world, s.app.itemContent->items, s.hero.body.position, outlets);
}

void WakeCompanion(SessionState& s) {
  uint32_t human = 0;
  if (s.app.creatureDefs != nullptr) {
    const int32_t t = FindCreatureTypeIndex(s.app.creatureDefs->creatureTypes, "human");
    // If no type is called "human", index 0 is used; drawing still checks the index against the
    // type list.
    human = t >= 0 ? static_cast<uint32_t>(t) : 0;
  }
  AgentNpc::Wake(s.companion.agent, s.hero.body.position, s.view.camera.yaw, human);
  s.statusText = "LPC: ¡Zovaru ha despertado! Observa sus decisiones autonomas.";
  s.statusTimer = 4.0f;
}

void DrawCompanionLabels(SessionState& s, const HudFrame& f) {
  const AgentNpc& a = s.companion.agent;
  if (!a.active || f.batch == nullptr) return;
  // The distance is taken from the camera, not from the hero.
  if (Length(a.position - s.view.camera.Position()) > kLabelReach) return;
  float sx = 0.0f, sy = 0.0f;
  const Vector3 head = a.position + Vector3{0.0f, 2.2f, 0.0f};
  if (!ProjectToScreen(s.view.viewProjection, head.x, head.y, head.z, f.uiWidth, f.uiHeight, sx, sy)) return;
  UiBatch& batch = *f.batch;
  char text[256];
  std::snprintf(text, sizeof(text), "[LPC] %s", a.name.c_str());
  batch.DrawTextShadowed(text, 0xFFFFFFFFu, sx - batch.MeasureText(text, 1.0f) / 2.0f, sy, 1.0f);
  // The speech needs both text and time left; the negated test also rejects a NaN timer.
  if (a.speech.empty() || !(a.speechLeft > 0.0f)) return;
  std::snprintf(text, sizeof(text), "\"%s\"", a.speech.c_str());
  const float share = a.speechSeconds > 0.0f ? std::clamp(a.speechLeft / a.speechSeconds, 0.0f, 1.0f) : 1.0f;
  // The bubble stays opaque for the first half of its time and then fades. With 1 of 4 seconds
  // left, share is 0.25 and alpha is 127.
  const uint32_t alpha = static_cast<uint32_t>(255.0f * std::min(1.0f, share * 2.0f));
  const float w = batch.MeasureText(text, 1.0f);
  const float y = sy - f.lineHeight - 8.0f;
  // The background has three quarters of the text's alpha: 127 gives 95. The shift binds tighter
  // than the or, so alpha lands in the top byte above the colour.
  batch.FillRect((alpha * 3 / 4) << 24 | 0x101010u, sx - w / 2.0f - 6.0f, y - 3.0f, w + 12.0f, f.lineHeight + 4.0f);
  batch.DrawText(text, alpha << 24 | 0xF0F0F0u, sx - w / 2.0f, y, 1.0f);
}

}  // namespace game

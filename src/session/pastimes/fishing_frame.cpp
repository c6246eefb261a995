/*
 * Each step of fishing goes through a flat snapshot: FrameOf copies the input and the hero's state
 * out of the session, WorldOf wraps the world in two lookups, UpdateFishing advances the stored
 * fishing state, and CarryOut applies the outcome it filled in. The HUD view and the line in the
 * world read that same state and do not advance it. A step needs item content, creature
 * definitions and a world. The button states are stored last, because the next snapshot compares
 * against them.
 */
#include "session/pastimes/fishing_frame.h"

#include <string>

#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "effects/debris_system.h"
#include "models/fishing_line.h"
#include "models/model_registry.h"
#include "session/combat/progress.h"
#include "session/draw/key_hints.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "player/item_delivery.h"
#include "session/support/world_sound.h"
#include "world/terrain_names.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

const ItemDef* ItemOf(const SessionState& s, uint16_t id) {
  // Null stands for both missing item content and kNoItem, so callers have one case to test.
  return s.app.itemContent && id != kNoItem ? s.app.itemContent->items.Get(id) : nullptr;
}

Vector3 LookOf(const SessionState& s) { return DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch); }

// Where the line leaves the rod and the cast starts: the tip of the rod as
// the drawing last placed it (the figure's in third person, the hands' in
// first), else a little ahead of the eye.
Vector3 RodTip(const SessionState& s) {
  const ModelRegistry* models = s.app.models;
  if (models != nullptr && models->local.tipValid) return models->local.tip;
  return s.view.eyePosition + LookOf(s) * 0.8f;
}

// The snapshot is complete before UpdateFishing runs, so `rod` is the item remembered from an
// earlier step while `held` is the one in the slot selected now.
FishingFrame FrameOf(const SessionState& s) {
  const PlatformWindow* w = s.platform.window;
  // Without a window, or once a screen has taken the input, both buttons read as up whatever their
  // real state.
  const bool pointerFree = w != nullptr && !w->inputTaken;
  FishingFrame f;
  f.dt = s.time.simDtF;
  f.sessionSeconds = s.time.sessionSeconds;
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  f.heldItem = held.IsEmpty() ? kNoItem : held.id;
  f.held = ItemOf(s, f.heldItem);
  f.rod = ItemOf(s, s.pastimes.fishing.rodItem);
  f.uiOpen = s.panels.uiOpen;
  f.dead = s.flags.dead;
  f.worldInteraction = s.hand.worldInteraction;
  f.leftDown = pointerFree && w->leftDown && !s.combat.leftHeldFromPanel;
  f.leftHeldLastFrame = s.pastimes.leftHeldLastFrame;
  f.rightDown = pointerFree && w->rightDown;
  // True for one frame per press: a button held for three frames gives true, false, false.
  f.rightPressed = f.rightDown && !s.pastimes.rightHeldLastFrame;
  f.look = LookOf(s);
  f.castOrigin = RodTip(s);
  f.playerPosition = s.hero.body.position;
  f.hour = s.clock.hours;
  f.precipitation = s.sky.weather.wetness;
  f.inventory = &s.inventory;
  return f;
}

FishingWorld WorldOf(const World& world) {
  FishingWorld w;
  // The lookups hold a reference to the world, so they must not outlive it.
  w.blockAt = [&world](int32_t x, int32_t y, int32_t z) { return world.GetBlock(x, y, z); };
  w.biomesAt = [&world](int32_t x, int32_t z, std::string& biome, std::string& baseBiome) {
    ColumnSample column;
    // Each name stays "plains" when the column cannot be sampled or its own biome index lies
    // outside the table.
    biome = baseBiome = "plains";
    if (!SampleWorldColumn(world, x, z, column)) return;
    if (column.biome < kBiomeCount) biome = kBiomeTable[column.biome].key;
    if (column.baseBiome < kBiomeCount) baseBiome = kBiomeTable[column.baseBiome].key;
  };
  return w;
}

// Needs item content, which RunFishing has checked, and runs after the update, so the bobber
// position used here is the one UpdateFishing left.
void CarryOut(SessionState& s, const FishingOutcome& out) {
  const FishingSession& fishing = s.pastimes.fishing;
  const ItemRegistry& items = s.app.itemContent->items;
  if (out.castSound) PlayWorldSound(audio::SoundIdOf("shoot_rocket"), RodTip(s), 0.3f, 1.6f);
  if (out.biteSound) PlayWorldSound(audio::SoundIdOf("block_break"), fishing.bobberPosition, 0.9f, 0.7f);
  if (out.splashes != 0) SpawnBlockParticles(s.debris.debris, fishing.bobberPosition, out.splashBlock, out.splashes);
  if (out.countCatch) {
    // An item the registry does not know is left out of the statistics, though the delivery below
    // is still attempted.
    if (const ItemDef* def = items.Get(out.giveItem)) AddStatistic(s.counters, "fish", def->id, out.giveCount);
  }
  if (out.giveItem != kNoItem && out.giveCount != 0) {
    ItemDeliveryContext d;
    d.items = &items;
    d.counters = &s.counters;
    d.inventory = &s.inventory;
    d.groundItems = &s.groundItems;
    d.heroPosition = s.hero.body.position;
    d.notes = &s.pickupNotes;
    GiveItemOrDrop(d, out.giveItem, out.giveCount);
  }
  // Bait is taken after the catch is handed over, so a slot emptied by the last piece of bait is
  // not yet free for that catch.
  if (out.consumeBait != kNoItem) s.inventory.ConsumeOne(out.consumeBait);
  if (out.experience != 0) {
    ExperienceContext c = HeroExperienceContext(s);
    if (c.rules != nullptr) GainExperience(c, out.experience);
  }
  if (out.catchSound) audio::SoundSystem::Instance().Play(audio::SoundIdOf("craft_success"), 0.9f);
  if (!out.message.empty()) PushHudMessage(s.hudMessages, std::string(out.message));
}

}  // namespace

void RunFishing(SessionState& s) {
  SessionPastimes& p = s.pastimes;
  // Leaving here also leaves the stored button states as they were.
  if (!s.app.itemContent || !s.app.creatureDefs || !s.world.world) return;
  const FishingFrame f = FrameOf(s);
  FishingRandom random;
  // Both callbacks work on the session's own random state, so fishing takes its numbers from the
  // same sequence as the other users of that state, such as the handling of a death.
  random.draw = [&s] { return NextSessionRandom(s.randomState); };
  random.state = [&s] { return s.randomState; };
  FishingOutcome out;
  UpdateFishing(p.fishing, s.app.creatureDefs->fishing, s.app.itemContent->items, f, WorldOf(*s.world.world), random,
                out);
  CarryOut(s, out);
  // Must come after FrameOf: written before it, a button going down would already count as held
  // and no press would be seen as new.
  p.leftHeldLastFrame = f.leftDown;
  p.rightHeldLastFrame = f.rightDown;
}

void FillFishingHudView(const SessionState& s, FishingHudView& v) {
  const FishingSession& f = s.pastimes.fishing;
  v.state = static_cast<uint8_t>(f.fishingState);
  v.castCharge = f.castCharge;
  v.zoneSize = f.zoneSize;
  v.barPosition = f.barPosition;
  v.fishPosition = f.fishPosition;
  v.reelProgress = f.reelProgress;
  v.snapTimer = f.snapTimer;
  // Without creature definitions the two snap limits keep whatever the caller's view already held.
  if (s.app.creatureDefs) {
    v.snapSeconds = s.app.creatureDefs->fishing.rules.snapSeconds;
    v.snapAbove = s.app.creatureDefs->fishing.rules.snapAbove;
  }
}

void DrawHeroFishingLine(SessionState& s) {
  const FishingSession& f = s.pastimes.fishing;
  // Relies on the order of the FishingState values: whatever is declared before InFlight draws no
  // line.
  if (f.fishingState < FishingState::InFlight || !s.app.models || !s.platform.device) return;
  ModelRegistry& models = *s.app.models;
  // The registry knows the world only for the length of this draw; clearing the pointer afterwards
  // leaves nothing behind that could outlive the world.
  models.world = s.world.world.get();
  DrawFishingLine(models, s.platform.device, RodTip(s), f.bobberPosition, f.bobberDip);
  models.world = nullptr;
}

}  // namespace game

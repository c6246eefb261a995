/*
 * Carries the weather, the sky and their effect on the hero through one frame. UpdateWeatherAndSky
 * first lets a guest take over its host's clock and phase, because the season, the weather and the
 * moon are all worked out from them. Exposure and worn metal are weighed before the lightning that
 * reads them, and the moon before the sky events that are told of it. Results stay in the
 * session's sky state, apart from the stamina factors and the bolt's damage, which is queued for
 * the hero's vitals. StartWeather must come first, since it resets that state, and drawing is a
 * separate call.
 */
#include "session/world/weather_step.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/settings.h"
#include "app/shell.h"
#include "audio/sound_system.h"
#include "content/items/item_content.h"
#include "core/log.h"
#include "creatures/uniques.h"
#include "render/device.h"
#include "session/session_state.h"
#include "session/support/world_sound.h"
#include "session/world/lan_step.h"
#include "session/support/hud_layout.h"
#include "world/blocks.h"
#include "world/light.h"
#include "worldgen/generator_source.h"
#include "worldgen/terrain.h"
#include "core/vector_math.h"

namespace game {

namespace {

using audio::kSoundPlayerHurt;

// 1. A guest's clock and weather follow its host; 60 s after the host's
// data stop, its own cycle takes over again.
void FollowHost(SessionState& s) {
  SessionWeather& sw = s.sky;
  WeatherState& w = sw.weather;
  const bool guest = LanRoleOf(s.events.lan) == LanRole::Guest && sw.host.received;
  if (guest) {
    s.clock.hours = 0.0f;
    // Advancing from zero sets the hour outright. The day is written afterwards, so the host's day
    // stands whatever the advance did to it.
    AdvanceClock(s.clock, sw.host.hour);
    s.clock.day = static_cast<uint32_t>(sw.host.day);
    const uint8_t b = sw.host.packedWeather;
    // A timer this long keeps the guest's own cycle from turning while the host leads; it is cut
    // to 60 once the host's data stop.
    w.phaseTimer = 1e9f;
    // Modes 0 to 7 pass and higher ones become 0. The byte 0x45 gives mode 5 with the wet phase
    // on, and not severe.
    w.mode = (b & 0x18) == 0 ? static_cast<uint8_t>(b & 0x1f) : 0;
    w.wetPhase = (b >> 6) & 1;
    // Severe counts only together with the wet phase: 0x80 alone leaves both off.
    w.severe = ((b >> 7) & 1) && w.wetPhase;
    w.hostWeather = true;
  } else if (w.hostWeather) {
    w.hostWeather = false;
    w.phaseTimer = 60.0f;
  }
  const uint8_t state = static_cast<uint8_t>((w.severe ? 2 : 0) + (w.wetPhase ? 1 : 0));
  // Logged on a change alone, as this runs every frame. In a mode other than 0 nothing is logged
  // and the last logged state is kept.
  if (w.mode == 0 && state != sw.weatherLogState) {
    Log("Clima%s: %s", guest ? " del anfitrión" : "",
        (state & 2)  ? "temporal fuerte"
        : state != 0 ? "precipitación"
                     : "despejado");
    sw.weatherLogState = state;
  }
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// 4. Exposure, worn metal, warmth and sand protection, campfires, and the
// sandstorm's and the cold's penalties.
void WeighExposure(SessionState& s, const std::array<float, 4>& seasons) {
  SessionWeather& sw = s.sky;
  const World& world = *s.world.world;
  const Vector3& eye = s.view.eyePosition;
  sw.exposed = SampleSkyLight(world, eye.x, eye.y, eye.z) > 12;
  ColumnSample column;
  const Vector3& at = s.hero.body.position;
  // False when the column can't be sampled; the cold penalty is then off, since there is no
  // temperature to judge by.
  const bool sampled = SampleWorldColumn(world, FloorToInt(at.x), FloorToInt(at.z), column);
  const ClimateTuning& c = sw.climate;
  sw.metalPieces = 0;
  bool warm = false, sandProof = false;
  const ItemRegistry* items = s.app.itemContent ? &s.app.itemContent->items : nullptr;
  for (uint32_t slot = 0; items && slot < kEquipPositions; ++slot) {
    const ItemStack& stack = s.inventory.equipment[slot];
    if (stack.id == kNoItem || stack.count == 0) continue;
    const ItemDef* def = items->Get(stack.id);
    if (!def) continue;
    // Metal counts in the first four slots alone, so metalPieces is at most 4, while warmth and
    // sand protection may come from any slot.
    if (slot < 4 && NamesMetal(*def, c.metalWords)) ++sw.metalPieces;
    warm = warm || Contains(c.warmItems, def->id);
    sandProof = sandProof || Contains(c.sandProofItems, def->id);
  }
  const WeatherState& w = sw.weather;
  sw.sandExposed = w.Kind() == WeatherKind::Sandstorm && w.Intensity() > 0.3f && sw.exposed && !sandProof;
  // Written every frame, as is the stamina factor below, so a penalty ends in the same frame as
  // its cause.
  s.vitals.sprintCostFactor = sw.sandExposed ? c.sandSprintCost : 1.0f;
  sw.campfireScanTimer -= s.time.frameDtF;
  // The search can read many blocks, up to 7 layers of a circle, so it runs about twice a second
  // and the last answer holds in between.
  if (sw.campfireScanTimer <= 0.0f) {
    const int32_t r = static_cast<int32_t>(c.campfireRadius);
    const Vector3& p = s.hero.body.position;
    const int32_t x0 = FloorToInt(p.x), y0 = FloorToInt(p.y), z0 = FloorToInt(p.z);
    bool found = false;
    // From three layers below the feet to three above, ending at the first campfire. The circle is
    // tested before the block is read: with radius 4, the cell (4, 0) belongs to it and (3, 3)
    // doesn't, as 18 is more than 16.
    for (int32_t dy = -3; dy <= 3 && !found; ++dy)
      for (int32_t a = -r; a <= r && !found; ++a)
        for (int32_t b = -r; b <= r && !found; ++b)
          found = a * a + b * b <= r * r && world.GetBlock(x0 + a, y0 + dy, z0 + b) == block::kCampfire;
    sw.nearCampfire = found;
    sw.campfireScanTimer = 0.5f;
  }
  // Every condition must hold: mostly winter, a cold column, open sky, no warm item, no campfire
  // near and a living hero.
  sw.coldExposed = seasons[3] > 0.5f && sampled && column.temperature < 0.35f && sw.exposed && !warm &&
                   !sw.nearCampfire && !s.flags.dead;
  s.vitals.staminaRegenFactor = sw.coldExposed ? c.winterStaminaRegen : 1.0f;
}

// Burning leaves spread breadth first from the cell under the bolt.
void BurnLeaves(SessionState& s, const Vector3i& start) {
  const int32_t most = s.sky.climate.boltBurnLeaves;
  World& world = *s.world.world;
  // Both the queue and the record of visited cells. The start goes in untested, so the caller
  // checks that it is a leaf. The cap keeps the linear search for duplicates short.
  std::vector<Vector3i> cells{start};
  static constexpr int32_t kSteps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}};
  for (size_t i = 0; i < cells.size() && static_cast<int32_t>(cells.size()) < most; ++i) {
    for (const auto& d : kSteps) {
      if (static_cast<int32_t>(cells.size()) >= most) break;
      const Vector3i n{cells[i].x + d[0], cells[i].y + d[1], cells[i].z + d[2]};
      if (!IsLeafBlock(world.GetBlock(n.x, n.y, n.z))) continue;
      if (std::find(cells.begin(), cells.end(), n) != cells.end()) continue;
      cells.push_back(n);
    }
  }
  // Editing a block needs the device; without one no leaf burns, here or at the peers.
  if (!s.platform.device) return;
  // The peers burn the same leaves: every player's world keeps them alike.
  for (const Vector3i& c : cells) {
    world.EditBlock(c.x, c.y, c.z, block::kAir, *s.platform.device);
    LanOf(s).SendBlockChange(c.x, c.y, c.z, 0);
    SpawnBlockParticles(s.debris.debris, CellCentre(c), block::kCampfire, 5);  // flames
  }
}

// The bolt's share of the hero's health, dealt by the next vitals step.
void HurtHero(SessionState& s, float share) {
  if (!s.heroStats.built || !(share > 0.0f)) return;
  // Added, not assigned, so that damage already waiting is kept. A share of 0.25 with 200 maximum
  // health queues 50 before armour.
  s.heroVitals.pendingDamage += share * s.heroStats.derived.combat.maxHealth;
}

// 5. Lightning that seeks the exposed hero in a strong thunderstorm.
void StrikeNearHero(SessionState& s) {
  SessionWeather& sw = s.sky;
  WeatherState& w = sw.weather;
  const ClimateTuning& c = sw.climate;
  if (w.Kind() != WeatherKind::Thunderstorm || !(w.Intensity() > 0.5f) || !sw.exposed || s.flags.dead ||
      !(s.time.simDt > 0.0))
    return;
  // Runs down only while the storm is strong, the hero exposed and alive and the simulation
  // moving; otherwise it holds its value and goes on later from there.
  sw.lightningTimer -= s.time.simDtF;
  if (sw.lightningTimer > 0.0f) return;
  const BoltAim aim = AimBolt(sw.rng, sw.metalPieces, c);
  // Set again before the bolt lands, whether or not it hits, so each interval brings one strike.
  sw.lightningTimer = aim.timer;
  const float distance = aim.distance, angle = aim.angle;
  const Vector3& hero = s.hero.body.position;
  const float x = hero.x + distance * std::sin(angle), z = hero.z + distance * std::cos(angle);
  World& world = *s.world.world;
  const Vector3 camera = s.view.camera.Position();
  w.StrikeLightning(x, z, world, camera);
  // Stands in when the scan below finds nothing but air and small plants in the column.
  float ground = camera.y;
  for (int32_t y = 191; y >= 1; --y) {
    const uint8_t b = world.GetBlock(FloorToInt(x), y, FloorToInt(z));
    if (b != block::kAir && !IsSmallPlant(b)) {
      // The top face of the highest real block: a block at layer 70 gives 71.
      ground = static_cast<float>(y + 1);
      break;
    }
  }
  const float dx = x - hero.x, dz = z - hero.z;
  // The height must agree too: a hero at 60 below ground at 71 is spared even if the bolt falls
  // straight above him.
  if (std::sqrt(dx * dx + dz * dz) < c.boltHit && std::fabs(ground - hero.y) < 4.0f) {
    HurtHero(s, c.boltDamage);
    s.hero.body.velocity.y += 6.0f;
    audio::SoundSystem::Instance().Play(kSoundPlayerHurt, 1.0f);
    PushHudMessage(s.hudMessages, sw.metalPieces > 0 ? "¡Te ha caído un rayo! El metal los atrae: resguárdate"
                                                     : "¡Te ha caído un rayo! Resguárdate de la tormenta");
    IncrementStatistic(s.counters, "use", "lightning");
    s.screens.hurtFlash = 0.8f;
  }
  // Back from the top face to the block itself, 71 to 70, which is where burning starts if it is a
  // leaf.
  const Vector3i under{FloorToInt(x), static_cast<int32_t>(ground) - 1, FloorToInt(z)};
  if (c.boltBurnLeaves > 0 && IsLeafBlock(world.GetBlock(under.x, under.y, under.z))) BurnLeaves(s, under);
}

// 6. What the seasons give the creatures and gliding.
void ApplySeasonalFactors(SessionState& s, const std::array<float, 4>& seasons) {
  SessionWeather& sw = s.sky;
  const float t = s.clock.hours;
  // Blends from 1 by the summer weight, at night only: a tuning of 1.5 at half weight gives 1.25.
  sw.nightSightFactor = (t >= 20.0f || t < 6.0f) ? 1.0f + (sw.climate.summerNightSight - 1.0f) * seasons[1] : 1.0f;
  sw.babyChance = sw.climate.springBabyChance * seasons[0];
}

// 7. The Crimson Moon rising and setting.
void WatchCrimsonMoon(SessionState& s) {
  SessionWeather& sw = s.sky;
  sw.crimsonMoonUp = CrimsonMoonUp(sw.crimson, s.clock.day, s.clock.hours);
  // Compares with the last frame, so each rise or set is told once. A session that starts under
  // the moon announces it on its first frame, because the remembered state begins as down.
  if (sw.crimsonMoonUp != sw.crimsonWasUp)
    PushHudMessage(s.hudMessages, sw.crimsonMoonUp
                                      ? "Sale la Luna Carmesí: los únicos despiertan y las gemas caen el doble"
                                      : "Se pone la Luna Carmesí");
  sw.crimsonWasUp = sw.crimsonMoonUp;
}

}  // namespace

BoltAim AimBolt(uint32_t& rng, uint32_t metalPieces, const ClimateTuning& c) {
  BoltAim aim;
  // A draw of 0.25 with boltSeconds of 20 makes the next wait 15 seconds.
  aim.timer = (NextSessionRandom(rng) + 0.5f) * c.boltSeconds;
  const float chance = static_cast<float>(metalPieces) * c.boltMetalChance;
  // The draws must keep their order, or the same state of rng would give other strikes. A direct
  // hit takes three draws and any other four.
  const float r = NextSessionRandom(rng);
  aim.angle = NextSessionRandom(rng) * kTwoPi;
  // Three pieces at 0.1 each give a chance of 0.3, so a draw of 0.25 aims straight at the hero.
  // Otherwise the bolt starts 4 away: radius 24 and a draw of 0.5 give 14, and a radius under 4
  // gives exactly 4.
  aim.distance = chance > r ? 0.0f : 4.0f + NextSessionRandom(rng) * std::max(c.boltRadius - 4.0f, 0.0f);
  return aim;
}

bool NamesMetal(const ItemDef& def, const std::vector<std::string>& metalWords) {
  for (const std::string& word : metalWords) {
    // An empty word is found in every string and would turn each item into metal.
    if (word.empty()) continue;
    if (def.id.find(word) != std::string::npos || def.name.find(word) != std::string::npos) return true;
  }
  return false;
}

uint8_t PackWeather(const WeatherState& w) {
  // Mode 3, wet and severe pack to 0xC3; FollowHost takes the byte apart again.
  return static_cast<uint8_t>((w.mode & 0x1f) | (w.wetPhase ? 0x40 : 0) | (w.severe ? 0x80 : 0));
}

void ReceiveHostSky(SessionWeather& sw, float hour, int32_t day, uint8_t packedWeather) {
  // Negated so that NaN enters the repair as well. NaN and infinity become 0, 25.5 becomes 1.5 and
  // -3 becomes 21.
  if (!(hour >= 0.0f) || !(hour < 24.0f)) {
    hour = std::isfinite(hour) ? std::fmod(hour, 24.0f) : 0.0f;
    if (hour < 0.0f) hour += 24.0f;
    // A tiny negative hour plus 24 can round to exactly 24, which lies outside the range.
    if (!(hour < 24.0f)) hour = 0.0f;
  }
  sw.host.received = true;
  sw.host.hour = hour;
  // FollowHost casts the day to unsigned, where a negative one would become enormous.
  sw.host.day = std::max(day, 0);
  sw.host.packedWeather = packedWeather;
}

// The uniques keep the same calendar: one rule for both.
bool CrimsonMoonUp(const CrimsonMoonRules& r, int64_t day, float t) {
  // Clamped before narrowing, so a negative day counts as day 0 instead of wrapping.
  const uint32_t d = static_cast<uint32_t>(std::clamp<int64_t>(day, 0, UINT32_MAX));
  return CrimsonNightOf(d, t, r.nightFrom, r.nightTo, r.crimsonEvery).crimson;
}

void StartWeather(SessionState& s) {
  SessionWeather& sw = s.sky;
  sw = SessionWeather{};
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  // Without a shell or a mods folder the climate keeps the defaults it was just reset to.
  if (!mods.empty()) LoadClimateTuning(mods + L"\\world\\climate.json", sw.climate, s.problems);
  sw.weather.Init(s.platform.device);
  sw.skyEvents.Init();
  sw.clouds.Init();
}

void ReleaseWeather(SessionState& s) {
  s.sky.weather.Release(s.platform.device);
  s.sky.clouds.Release(s.platform.device);
}

void UpdateWeatherAndSky(SessionState& s) {
  FollowHost(s);
  SessionWeather& sw = s.sky;
  WeatherState& w = sw.weather;
  SetWeatherSeason(w, s.clock.day, s.clock.hours);
  w.areaScale = s.world.appliedFarLife ? 1.5f : 1.0f;
  const std::array<float, 4> seasons = SeasonWeights(w);
  FeedBreathBubbles(s);
  // Without a world the exposure flags keep their last values, while the seasons, the moon and the
  // sky events still move on.
  if (s.world.world) {
    w.Update(*s.world.world, s.view.camera.Position(), s.time.simDtF);
    WeighExposure(s, seasons);
    StrikeNearHero(s);
  }
  ApplySeasonalFactors(s, seasons);
  WatchCrimsonMoon(s);
  const float t = s.clock.hours;
  sw.skyEvents.Pick(s.time.simDtF, t, static_cast<int32_t>(std::min<uint32_t>(s.clock.day, INT32_MAX)),
                    t < 6.0f || t >= 20.0f, sw.crimsonMoonUp);
  if (!sw.skyEvents.announcement.empty()) {
    PushHudMessage(s.hudMessages, std::move(sw.skyEvents.announcement));
    // A moved-from string may hold anything, so it is cleared to keep the message from showing
    // again next frame.
    sw.skyEvents.announcement.clear();
  }
  sw.clouds.drift = s.time.cloudDrift;
  sw.clouds.radius = (s.app.settings && s.app.settings->settings.horizonKm > 0) ? 700.0f : 230.0f;
}

void DrawWeatherAndClouds(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (!device) return;
  const Vector3 camera = s.view.camera.Position();
  s.sky.clouds.Update(device, camera.x, camera.z, s.view.viewProjection);
  s.sky.weather.Draw(device);
}

}  // namespace game

// The look around the hero, twice a second: the danger band he stands in,
// a biome he has not seen, the settlements within the discovery radius.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "persist/world_map.h"
#include "session/combat/progress.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "structures/settlements.h"
#include "structures/templates.h"
#include "world/terrain_names.h"
#include "worldgen/danger.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

constexpr int32_t kSettlementSearch = 64;
constexpr float kSettlementHeightReach = 24.0f;

// Without creature definitions the reward is the default of a fresh ProgressionRules; the two
// functions below do the same.
uint32_t BiomeReward(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->progression.biomeXp : ProgressionRules{}.biomeXp;
}

uint32_t SettlementReward(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->progression.structureXp : ProgressionRules{}.structureXp;
}

float DiscoverRadius(const SessionState& s) {
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->progression.discoverRadius
                                       : ProgressionRules{}.discoverRadius;
}

// Builds a new context for each gain, so the race and skill factors are those of this moment.
// Without rules nothing is paid.
void Gain(SessionState& s, uint64_t amount) {
  ExperienceContext c = HeroExperienceContext(s);
  if (c.rules != nullptr) GainExperience(c, amount);
}

// Bands are compared by address, not by content. It must run before LookAround stores the new
// band, or no change would ever be seen.
void AnnounceBand(SessionState& s, const DangerBand* band) {
  SessionProgress& p = s.progress;
  if (band == nullptr || band == p.lastBand || !p.announceBands) return;
  PushHudMessage(s.hudMessages,
                 band->name + " - nivel " + std::to_string(band->minLevel) + " a " + std::to_string(band->maxLevel));
}

// Open water for whoever asks whether the hero is at sea.
bool OpenWater(uint8_t baseBiome, uint8_t biome) {
  return baseBiome == kBiomeOcean || biome == kBiomeDeepOcean || biome == kBiomeAbyssalTrench;
}

void DiscoverBiome(SessionState& s, int32_t x, int32_t z) {
  ColumnSample column;
  // A column that can't be sampled leaves the biome name and the open water flag of the last look
  // in place.
  if (!SampleWorldColumn(*s.world.world, x, z, column)) return;
  const uint32_t i = column.biome;
  const bool known = i < static_cast<uint32_t>(kBiomeCount);
  const std::string_view key = known ? kBiomeTable[i].key : std::string_view("plains");
  const std::string_view name = known ? kBiomeTable[i].name : std::string_view("?");
  SessionProgress& p = s.progress;
  p.currentBiomeName = std::string(name);
  p.inOpenWater = OpenWater(column.baseBiome, column.biome);
  // One bit for each biome: biome 5 is bit 5, value 32. An index outside the table leaves here,
  // before it can be used as a shift.
  if (!known || (s.saving.discoveredBiomes >> i & 1u) != 0) return;
  // The one being shifted must be 64 bits wide, since a plain int could not reach biomes from 32
  // up.
  s.saving.discoveredBiomes |= uint64_t{1} << i;
  IncrementStatistic(s.counters, "biome", key);
  const uint32_t reward = BiomeReward(s);
  Gain(s, reward);
  PushHudMessage(s.hudMessages, "Nuevo bioma: " + std::string(name) + "  +" + std::to_string(reward) + " EXP");
}

// Village buildings are only ever chosen by name (as are city plots, which
// have negative ids); the well is the heart of a village.
bool VillageBuilding(const StructureTemplate& t) { return t.excluded != 0 || t.id == "well"; }

// Horizontal distance to the nearest edge, 0 inside the footprint. For a plot from x 10 to 30, a
// hero at x 34 and 3 blocks off in z is sqrt(16 + 9) = 5 away.
float DistanceToFootprint(const SettlementPlacement& p, float x, float z) {
  const float dx = std::max({static_cast<float>(p.x) - x, 0.0f, x - static_cast<float>(p.x + p.sizeX)});
  const float dz = std::max({static_cast<float>(p.z) - z, 0.0f, z - static_cast<float>(p.z + p.sizeZ)});
  return std::sqrt(dx * dx + dz * dz);
}

// The template must not be null; DiscoverSettlements has skipped those placements. The marker sits
// at the middle in whole blocks, so x 10 with size 7 gives 13.
void MarkOnMap(SessionState& s, const SettlementPlacement& p, const std::string& name) {
  const StructureTemplate& t = *p.tmpl;
  const bool city = p.id < 0;
  const bool village = VillageBuilding(t);
  MapMarker marker;
  marker.kind = !city && !village ? 1 : 0;
  marker.x = p.x + p.sizeX / 2;
  marker.z = p.z + p.sizeZ / 2;
  marker.label = city ? "Ciudad" : village ? "Aldea" : name;
  marker.flag = !village && !t.faction.empty();
  WorldMap::AddMarker(s.saving.map, marker);
}

void DiscoverSettlements(SessionState& s, TerrainGenerator& gen, int32_t x, int32_t z) {
  std::vector<SettlementPlacement> near;
  StructuresInArea(gen, x, z, kSettlementSearch, near);
  const Vector3& hero = s.hero.body.position;
  const float radius = DiscoverRadius(s);
  std::vector<uint64_t>& found = s.saving.player.discovered;
  for (const SettlementPlacement& p : near) {
    if (p.tmpl == nullptr) continue;
    if (DistanceToFootprint(p, hero.x, hero.z) > radius) continue;
    // Height counts in both directions: for a placement at y 60 the hero may stand from y 36 to
    // 84. This keeps him from finding a place far above or below him.
    if (std::fabs(hero.y - static_cast<float>(p.y)) > kSettlementHeightReach) continue;
    // The cast keeps the bits, so a negative city key becomes a huge number that can't meet the
    // key of a positive id.
    const uint64_t key = static_cast<uint64_t>(DiscoveryKeyOf(p.id));
    if (std::find(found.begin(), found.end(), key) != found.end()) continue;
    // Stored before the next placement is tested, so a second plot of the same city in this very
    // list is already known and pays nothing.
    found.push_back(key);
    const bool city = p.id < 0;
    const std::string name = city ? "Ciudad" : !p.tmpl->name.empty() ? p.tmpl->name : p.tmpl->id;
    MarkOnMap(s, p, name);
    const uint32_t reward = SettlementReward(s);
    Gain(s, reward);
    PushHudMessage(s.hudMessages,
                   (city ? "Descubierta: " : "Descubierto: ") + name + "  +" + std::to_string(reward) + " EXP");
  }
}

}  // namespace

void LookAround(SessionState& s) {
  SessionProgress& p = s.progress;
  // Leaves without resetting the timer, so RunProgress tries again in the next simulated frame.
  if (!s.world.world) return;
  TerrainGenerator* gen = WorldTerrainGenerator(*s.world.world);
  const Vector3& hero = s.hero.body.position;
  // Floor and not a plain cast, which would round towards zero: x -0.5 lies in block -1, not 0.
  const int32_t x = static_cast<int32_t>(std::floor(hero.x));
  const int32_t z = static_cast<int32_t>(std::floor(hero.z));
  // Without a terrain generator there is no band and no search for settlements, but the biome is
  // still looked at.
  const DangerBand* band = gen != nullptr ? DangerBandAt(nullptr, static_cast<float>(gen->centreX),
                                                         static_cast<float>(gen->centreZ), hero.x, hero.z)
                                          : nullptr;
  AnnounceBand(s, band);
  DiscoverBiome(s, x, z);
  if (gen != nullptr && !s.flags.isLanGuest) DiscoverSettlements(s, *gen, x, z);
  // Stored even when null, so a hero who leaves all bands and comes back to the same one hears of
  // it again.
  p.lastBand = band;
  p.discoveryTimer = kDiscoverySeconds;
  p.announceBands = true;
}

}  // namespace game

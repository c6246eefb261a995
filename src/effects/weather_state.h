#pragma once

// The weather of one play session: the mode the player or a command chose,
// the automatic alternation of dry and wet phases, the climate where the
// player stands (desert, cold), four severe-weather channels, the season's
// tint and snow cover, the wind, and the particles, bolts and meshes that
// show it. Everything runs on the main thread once per frame; the frame time
// is clamped to 0.1 s so a hitch never jumps the weather.
//
// The climate model is in weather_state.cpp, the particles and their
// drawing in weather_particles.cpp, lightning in weather_lightning.cpp.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/vector.h"
#include "world/mesh_device.h"

namespace game {

class IRenderDevice;
struct World;
struct ColumnSample;

enum class WeatherKind : uint8_t { None = 0, Thunderstorm = 1, Blizzard = 2, Sandstorm = 3, AcidRain = 4 };

// The modes the weather key cycles through (0..7) and their labels.
inline constexpr uint8_t kWeatherModeCount = 8;
inline constexpr std::array<std::string_view, kWeatherModeCount> kWeatherModeLabels = {
    "automatico", "despejado", "lluvia", "nieve", "tormenta electrica", "ventisca", "tormenta de arena", "lluvia acida",
};
// The label of a mode; empty for a value above 7.
std::string_view WeatherModeLabel(uint8_t mode);

inline constexpr std::array<std::string_view, 4> kSeasonNames = {"Primavera", "Verano", "Otoño", "Invierno"};

// Particle capacities: the densities at the wide area (areaScale 1.5).
inline constexpr uint32_t kMaxDrops = 5850;
inline constexpr uint32_t kMaxFlakes = 4050;
inline constexpr uint32_t kMaxGrains = 3825;
inline constexpr uint32_t kMaxSplashes = 400;
inline constexpr uint32_t kMaxWhirlwinds = 2;
inline constexpr uint32_t kMaxBubbles = 700;
inline constexpr uint32_t kMaxBubbleSources = 48;
inline constexpr uint32_t kWeatherMeshCount = 12;

struct FallingParticle {  // a rain drop or a snowflake
  Vector3 position;
  float fallSpeed = 0;
  float phase = 0;
  float restTimer = 0;  // a flake rests on a block while above 0
};

struct SandGrain {
  Vector3 position;
  float speed = 0;
  float phase = 0;
  float size = 0;
};

struct Whirlwind {
  Vector3 position;
  Vector3 velocity;  // y always 0
  float age = 0, life = 0, spin = 0, height = 0;
};

struct SplashDroplet {
  Vector3 position;
  Vector3 velocity;
  float life = 0;
};

struct Bubble {
  Vector3 position;
  float riseSpeed = 0, phase = 0, size = 0, age = 0;
};

// Separated polylines: a point whose x is NaN splits the main bolt from a
// branch, and no segment crosses it.
struct WeatherBolt {
  std::vector<Vector3> points;
  float age = 0;
};

struct WeatherState {
  uint8_t mode = 0;
  bool wetPhase = false;
  float phaseTimer = 150;
  float wetness = 0;
  float cold = 0;
  float areaScale = 1;
  float desert = 0;
  bool severe = false;
  bool hostWeather = false;
  float storm = 0, blizzard = 0, sand = 0, acid = 0;
  uint8_t season = 0;
  uint8_t nextSeason = 1;
  float seasonBlend = 0;
  int32_t dayInSeason = 0;
  int32_t year = 0;
  float tintFactor = 1;
  float snowCover = 0;
  float seasonTint[4] = {1, 1, 1, 0};
  bool initialised = false;
  float clock = 0;
  Vector3 wind;
  std::vector<FallingParticle> drops;
  std::vector<FallingParticle> flakes;
  std::vector<SandGrain> grains;
  uint32_t grainCount = 0;
  std::vector<Whirlwind> whirlwinds;
  float whirlwindTimer = 4;
  std::vector<SplashDroplet> splashes;
  uint32_t dropCount = 0;
  uint32_t flakeCount = 0;
  std::vector<float> instances;  // scratch draw instances, four floats each
  bool voidStorm = false;
  float voidIntensity = 0;
  float lightningTimer = 2;
  float flash = 0;
  std::vector<WeatherBolt> bolts;
  std::vector<Bubble> bubbles;
  std::vector<Vector3> bubbleSources;
  float sourceScanTimer = 0;
  float bubbleAccumulator = 0;
  float breathTimer = 0.5f;
  Vector3 breathPoint;
  bool breathing = false;
  MeshHandle meshes[kWeatherMeshCount];
  uint32_t rng = 0x6c8e9cf5u;

  // Set-up: every field to its start; with a device the twelve column
  // meshes are made and the particle lists sized (without one, as on the
  // dedicated server, no particle is ever simulated).
  void Init(IMeshDevice* device);
  // Hands the meshes back at the end of the session.
  void Release(IMeshDevice* device);

  // Once a frame around the camera, with the frame's time.
  void Update(World& world, const Vector3& player, float dt);
  // The same with the player's column already sampled; `world` may be null
  // (every block reads as air then).
  void UpdateAt(World* world, const ColumnSample& column, const Vector3& player, float dt);

  WeatherKind Kind() const;
  float Intensity() const;

  void StrikeLightning(float x, float z, World& world, const Vector3& player);
  void StrikeLightningAt(float x, float z, World* world, const Vector3& player);
  void Draw(IRenderDevice* device);

  void RespawnFlake(FallingParticle& p, bool snow, bool fill, const Vector3& centre);
  void RespawnRainDrop(FallingParticle& p, bool fill, const Vector3& centre) { RespawnFlake(p, false, fill, centre); }
  void RespawnSandGrain(SandGrain& g, const Vector3& centre, float dirX, float dirZ, bool fill);
  void AddBubble(const Vector3& position, float size);

  // One xorshift32 draw in [0, 1].
  float Random();

  // Precipitation and sand amounts.
  float Precipitation() const { return (1.0f - desert) * wetness * (1.0f - sand); }
  float SandAmount() const { return sand * wetness; }
};

// The season fields of a day and hour. The day never counts below 0 and the
// hour stays in [0, 24), whatever the caller (a LAN host) sent.
void SetWeatherSeason(WeatherState& weather, int64_t day, float hour);
// The weights of the four seasons (they sum to 1).
std::array<float, 4> SeasonWeights(const WeatherState& weather);

// x approaching t at rate k over dt.
float ApproachExp(float x, float t, float k, float dt);

// Steps of Update beyond the climate (weather_particles.cpp,
// weather_lightning.cpp).
void UpdateRain(WeatherState& w, const World* world, const Vector3& player, float dt);
void UpdateSnow(WeatherState& w, const World* world, const Vector3& player, float dt);
void UpdateBoltsAndFlash(WeatherState& w, float dt);
bool LightningAllowed(const WeatherState& w, uint8_t biome);
void UpdateSand(WeatherState& w, const World* world, const Vector3& player, float dt);
void UpdateWhirlwinds(WeatherState& w, const World* world, const Vector3& player, float dt);
void UpdateWeatherStrikes(WeatherState& w, World* world, const Vector3& player, float dt);
void UpdateBubbleSources(WeatherState& w, const World* world, const Vector3& player, float dt);
void UpdateBubbles(WeatherState& w, const World* world, const Vector3& player, float dt);
void UpdateSplashes(WeatherState& w, float dt);
// Lists 8 and 9 of the draw: the glow and core boxes of the shown bolts.
void DrawWeatherBolts(WeatherState& w, IRenderDevice& device);

}  // namespace game

#pragma once

// The one owner of everything about vehicles in a running game: the
// definitions, every live vehicle (the player's boats and carts and the
// balloon, carriage and raid carts the game drives), the wake and debris
// particles, the drill requests and beam hits the session consumes each
// frame, and the models and meshes the drawing keeps.
//
// Vehicles are held by id (1 upward, never reused in a game; 0 is none). A
// pointer from Find lives only until the next Spawn or Remove.

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/matrix4.h"
#include "core/vector.h"
#include "content/creature_defs/creature_type.h"
#include "models/rig_pose.h"
#include "render/sprite_meshes.h"
#include "vehicles/rails.h"
#include "vehicles/vehicle_cargo.h"
#include "vehicles/vehicle_defs.h"
#include "world/mesh_device.h"

namespace game {

struct World;
struct ModelRegistry;
class IRenderDevice;

inline constexpr uint32_t kVehicleParticleSeed = 0x6D2B79F5u;
inline constexpr std::size_t kMaxVehicleParticles = 3000;
inline constexpr std::size_t kMaxDrillRequests = 64;
inline constexpr std::size_t kMaxBeamHits = 16;

enum class VehicleParticleKind : uint8_t { Water = 0, Debris = 1, FineDebris = 2 };

// One bit of wake, spray, foam, splash or drill debris.
struct VehicleParticle {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;      // seconds left
  float lifetime = 0.0f;  // seconds it started with
  float size = 0.0f;      // blocks
  float waterLevel = 0.0f;
  uint8_t floating = 0;
  uint8_t kind = 0;  // VehicleParticleKind
};

// What a drill cart wants done ahead of it: the cells to break (ahead and
// the one above it, each listed when it holds something) and where the
// next rail goes.
struct DrillRequest {
  uint32_t vehicleId = 0;
  Vector3i cells[2];
  uint8_t cellCount = 0;
  Vector3i target;
};

// The crew roles of a carriage: the two pulling animals, the driver, the
// guard.
inline constexpr int kCrewRoles = 4;

struct Vehicle {
  uint32_t id = 0;
  uint32_t defIndex = 0;
  Vector3 position;  // the hull's bottom centre
  Vector3 velocity;
  float yaw = 0.0f;  // moves along (sin yaw, 0, cos yaw)
  float pitch = 0.0f;
  float roll = 0.0f;
  float yawRate = 0.0f;
  float pitchRate = 0.0f;
  float rollRate = 0.0f;
  float throttle = 0.0f;
  float steer = 0.0f;
  uint8_t duckInput = 0;
  float drivePhase = 0.0f;  // oars, paddles, wheel; a cart's drill
  float sailYaw = 0.0f;
  float rudder = 0.0f;
  // Boats: a hull corner is over water. The balloon and the carriage use it
  // as their placed-at-least-once flag.
  uint8_t inWater = 0;
  uint8_t grounded = 0;
  float sprayAccum = 0.0f;  // the balloon's sway clock
  float puffAccum = 0.0f;
  uint8_t onRail = 0;
  int32_t railCell[3] = {0, 0, 0};
  uint8_t railFrom = 2;
  uint8_t railTo = 0;
  RailStep railStep;
  float railT = 0.5f;
  float railSpeed = 0.0f;
  uint8_t railReversed = 0;
  float wheelAngle = 0.0f;
  float cargoFill = 0.0f;
  uint32_t cargoColour = kPlainCargoColour;
  float drillTimer = 0.0f;
  uint8_t drilling = 0;
  uint32_t leaderId = 0;
  float followGap = 0.0f;
  float duck = 0.0f;
  uint8_t npcDriven = 0;  // the game's traffic: never saved
  std::array<Vector3, kCrewRoles> crewPositions{};
  std::array<RigAnimState, kCrewRoles> crewAnim{};
  float crewAnimTime = 0.0f;
  float soundTimer = 0.0f;
};

struct VehicleInput {
  float throttle = 0.0f;
  float steer = 0.0f;
  uint8_t duck = 0;
};

// The drawing's own state: the three particle block meshes and their
// instances, by particle kind.
struct VehicleDrawCache {
  std::array<MeshHandle, 3> particleMeshes{};
  std::array<std::vector<SpriteInstance>, 3> particleInstances;
};

struct VehicleSystem {
  std::vector<VehicleParticle> particles;
  float waveTime = 0.0f;
  uint8_t fancyWater = 0;
  uint32_t particleRng = kVehicleParticleSeed;
  VehicleDrawCache draw;
  std::vector<DrillRequest> drillRequests;
  std::vector<uint32_t> beamHits;
  uint16_t minecartBoxModel = kNoVehicleModel;
  std::array<uint16_t, 4> cargoHeapModels = {kNoVehicleModel, kNoVehicleModel, kNoVehicleModel, kNoVehicleModel};
  // Recoloured cargo heaps: level << 32 | R << 16 | G << 8 | B -> model.
  std::map<uint64_t, uint16_t> cargoVariants;
  std::vector<VehicleDef> defs;
  std::vector<Vehicle> vehicles;
  uint32_t nextId = 1;

  // Index of the first definition with this id; -1 when none.
  int32_t FindDef(std::string_view id) const;
  // A new vehicle; 0 for a bad definition index, or a cart without a world
  // or without a rail in its cell or the cell below.
  uint32_t Spawn(uint32_t defIndex, const Vector3& position, const World* world, float yaw);
  void Remove(uint32_t id);
  Vehicle* Find(uint32_t id);
  const Vehicle* Find(uint32_t id) const;
  // The definition of a live vehicle; null when either is missing.
  const VehicleDef* DefOf(const Vehicle& vehicle) const;
  void SetInput(uint32_t id, const VehicleInput& input);
  bool SeatPosition(uint32_t id, uint32_t seat, Vector3& outPosition, float& outYaw) const;
  // The height of the ground under (x, z) near y (carriage wheels).
  static float ProbeGround(const World& world, float x, float y, float z, float fallback);
  // Draws every live vehicle within `maxDistance` blocks (horizontally) of
  // the eye: parts, cargo heaps and, with creature types, carriage crews;
  // the main pass (not `shadowPass`) lights them and draws the particles.
  void Draw(IRenderDevice* device, ModelRegistry& models, const World& world,
            const std::vector<CreatureType>* creatureTypes, const Vector3& eye, bool shadowPass, float maxDistance);
  // The three particle block meshes; nothing without a device.
  void BuildBlockMeshes(IRenderDevice* device);
  // Frees what BuildBlockMeshes made.
  void ReleaseMeshes(IRenderDevice* device);

  // One xorshift32 draw of the particle randomness, in [0, 1).
  float RandomUnit();
  uint32_t RandomBits();
};

// Model space to the world: Translate(position) * RotateY(yaw) *
// RotateX(-pitch) * RotateZ(roll). Model +z is the front, +y up.
Matrix4 VehicleModelMatrix(const Vehicle& vehicle);

// The live vehicle whose hull box lies nearest the point, within 2.5
// blocks (ties go to the later vehicle); 0 when none.
uint32_t NearestRideable(const VehicleSystem& system, float x, float y, float z);

}  // namespace game

/*
 * Turns a vehicle's JSON into a VehicleDef and builds the voxel heap for loaded carts.
 * ParseVehicleDef reads the scale, waterline and parts first, because the default seat, the
 * measured sizes and the drive kind are derived from them. Measured values replace the defaults of
 * the struct only where the parts give something usable. Driving values start from a table row,
 * which the file can then override one by one.
 */
#include "vehicles/vehicle_defs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "models/model_registry.h"

namespace game {

namespace {

// The clamp is done in double before narrowing, so a huge number ends at `hi` instead of
// overflowing the float. The fallback is returned as it is, without a clamp.
float ClampedNumber(const data::JsonValue& object, std::string_view key, float fallback, float lo, float hi) {
  const data::JsonValue* v = object.Find(key);
  if (v == nullptr || !v->IsNumber()) return fallback;
  return static_cast<float>(std::clamp(v->number, static_cast<double>(lo), static_cast<double>(hi)));
}

bool IsMainBody(std::string_view name) {
  return name == "hull" || name == "box" || name == "gondola" || name == "body";
}

// The list of vectors of a member; empty when it is not an array.
std::vector<Vector3> VectorList(const data::JsonValue& object, std::string_view key) {
  std::vector<Vector3> out;
  const data::JsonValue* list = object.Find(key);
  if (list == nullptr || !list->IsArray()) return out;
  out.reserve(list->items.size());
  // An unreadable item becomes (0, 0, 0) instead of being dropped, which keeps the later indices
  // in step with lists that run parallel, such as the seat poses.
  for (const data::JsonValue& item : list->items) out.push_back(ReadVec3OrDefault(&item, Vector3{}));
  return out;
}

// The sizes are written only on success; on false they keep what the caller put there.
bool ModelSize(const ModelRegistry& models, uint16_t id, int32_t& sx, int32_t& sy, int32_t& sz) {
  if (!models.IsModel(id)) return false;
  const VoxelModel& m = models.entries[id].model;
  if (m.d0 <= 0) return false;
  sx = m.d0;
  sy = m.d1;
  sz = m.d2;
  return true;
}

void ReadParts(const data::JsonValue& root, ModelRegistry& models, VehicleDef& def,
               std::vector<std::string>& problems) {
  const data::JsonValue* parts = root.Find("parts");
  if (parts == nullptr || !parts->IsArray()) return;
  for (const data::JsonValue& p : parts->items) {
    if (!p.IsObject()) continue;
    VehiclePart part;
    part.name = std::string(p.GetString("name", ""));
    // A part without a model name keeps kNoVehicleModel but stays in the list, since its name
    // alone can still decide the drive kind.
    if (const data::JsonValue* model = p.Find("model"); model != nullptr && model->IsString())
      part.model = models.LoadModel(model->text, 0, problems);
    part.pivot = ReadVec3OrDefault(p.Find("pivot"), Vector3{});
    part.at = ReadVec3OrDefault(p.Find("at"), Vector3{});
    const std::string_view spin = p.GetString("spin", "");
    if (spin.size() == 1) part.spin = spin[0];
    def.parts.push_back(std::move(part));
  }
}

void ReadSeats(const data::JsonValue& root, VehicleDef& def) {
  // An explicit empty list is a vehicle without a seat (a cargo cart); only
  // a file that says nothing gets the one seat at the waterline.
  const data::JsonValue* seats = root.Find("seats");
  if (seats != nullptr && seats->IsArray())
    def.seats = VectorList(root, "seats");
  else
    def.seats = {Vector3{0.0f, def.waterline, 0.0f}};
  // Sized after the seats, so each seat has an entry and the default is sitting. Three seats with
  // the poses ["stand"] give 1, 0, 0; poses beyond the last seat are ignored.
  def.seatStands.assign(def.seats.size(), 0);
  if (const data::JsonValue* poses = root.Find("seat_poses"); poses != nullptr && poses->IsArray()) {
    for (std::size_t i = 0; i < poses->items.size() && i < def.seats.size(); ++i)
      def.seatStands[i] = poses->items[i].IsString() && poses->items[i].text == "stand" ? 1 : 0;
  }
  def.petSeats = VectorList(root, "pet_seats");
}

void ReadTeam(const data::JsonValue& team, VehicleDef& def) {
  def.teamAnimal = std::string(team.GetString("animal", ""));
  def.teamDriver = std::string(team.GetString("driver", ""));
  def.teamGuard = std::string(team.GetString("guard", ""));
  def.teamScale = ClampedNumber(team, "scale", 1.0f, 0.3f, 4.0f);
  def.teamSlots = VectorList(team, "at");
  // The drawing gives the team roles 0 and 1 and the driver role 2, so there is no role for a
  // third animal.
  if (def.teamSlots.size() > 2) def.teamSlots.resize(2);
  def.driverSeat = ReadVec3OrDefault(team.Find("driver_seat"), Vector3{});
  def.guardSeat = ReadVec3OrDefault(team.Find("guard_seat"), Vector3{});
}

// Wheel offsets are measured from the vehicle's middle and the largest one counts: wheels at z 14
// and -14 with voxels of 0.1 give a half base of 1.4.
void MeasureWheels(const ModelRegistry& models, VehicleDef& def) {
  float base = 0.0f, track = 0.0f, radius = 0.0f;
  for (const VehiclePart& p : def.parts) {
    if (!std::string_view(p.name).starts_with("wheel")) continue;
    base = std::max(base, std::fabs(p.at.z) * def.voxelSize);
    track = std::max(track, std::fabs(p.at.x) * def.voxelSize);
    int32_t sx = 0, sy = 0, sz = 0;
    // Wheels turn about the x axis, so their disc lies in y and z: 14 voxels of 0.1 across make a
    // radius of 0.7.
    if (ModelSize(models, p.model, sx, sy, sz))
      radius = std::max(radius, static_cast<float>(std::max(sy, sz)) * def.voxelSize / 2.0f);
  }
  // A measure of 0.1 or less, as when no part is a wheel, leaves the default in place.
  if (base > 0.1f) def.wheelHalfBase = base;
  if (track > 0.1f) def.wheelHalfTrack = track;
  if (radius > 0.1f) def.wheelRadius = radius;
}

void MeasureHullAndDrill(const ModelRegistry& models, VehicleDef& def) {
  std::size_t body = 0;
  for (std::size_t i = 0; i < def.parts.size(); ++i) {
    // The last part with a body name wins; without one, index 0 makes the first part the body.
    if (IsMainBody(def.parts[i].name)) body = i;
    if (def.isCart && def.parts[i].name == "drill") def.hasDrill = 1;
  }
  int32_t sx = 0, sy = 0, sz = 0;
  if (!def.parts.empty() && ModelSize(models, def.parts[body].model, sx, sy, sz)) {
    def.halfWidth = static_cast<float>(sx) * def.voxelSize / 2.0f;
    def.halfLength = static_cast<float>(sz) * def.voxelSize / 2.0f;
    def.height = static_cast<float>(sy) * def.voxelSize;
  }
}

void TakeDriveRow(VehicleDef& def) {
  // A cart takes its own row whatever its drive kind, so naming a drive in a cart's file changes
  // the kind but not the numbers.
  const DriveDefaults& row = def.isCart ? kCartDriveDefaults : kDriveDefaults[static_cast<uint8_t>(def.driveKind)];
  def.speed = row.speed;
  def.reverseSpeed = row.reverse;
  def.turnRate = row.turn;
  def.accel = row.accel;
}

// Goes from the weakest source to the strongest: kind and row from the parts, then the drive the
// file names, then its single numbers. The row has to be in place before the numbers are read,
// because its values are their fallbacks. A boat with drive "sail" and speed 30 keeps 3 for
// reverse, 1.1 for turn and 0.9 for accel. An unknown drive text matches no row and leaves the
// kind from the parts.
void ReadDriving(const data::JsonValue& root, VehicleDef& def) {
  def.driveKind = DriveKindFromParts(def.parts);
  TakeDriveRow(def);
  const data::JsonValue* boat = root.Find("boat");
  if (boat == nullptr || !boat->IsObject()) return;
  const std::string_view drive = boat->GetString("drive", "");
  for (std::size_t k = 0; k < kDriveDefaults.size(); ++k) {
    if (drive == kDriveDefaults[k].text) {
      // The row index doubles as the enum value, so kDriveDefaults must stay in the order of
      // DriveKind.
      def.driveKind = static_cast<DriveKind>(k);
      TakeDriveRow(def);
    }
  }
  def.speed = ClampedNumber(*boat, "speed", def.speed, 0.5f, 60.0f);
  def.reverseSpeed = ClampedNumber(*boat, "reverse", def.reverseSpeed, 0.0f, 30.0f);
  def.turnRate = ClampedNumber(*boat, "turn", def.turnRate, 0.1f, 6.0f);
  def.accel = ClampedNumber(*boat, "accel", def.accel, 0.05f, 10.0f);
}

}  // namespace

Vector3 ReadVec3OrDefault(const data::JsonValue* value, Vector3 fallback) {
  if (value == nullptr || !value->IsArray() || value->items.size() < 3) return fallback;
  auto element = [&](std::size_t i) {
    const data::JsonValue& e = value->items[i];
    return e.IsNumber() ? static_cast<float>(e.number) : 0.0f;
  };
  return Vector3{element(0), element(1), element(2)};
}

// Between sails and a paddle wheel the later part wins: "sail" then "paddle_wheel" gives Steam,
// the reverse order Sail. A plain "paddle" replaces only Oars, so its place in the list doesn't
// matter.
DriveKind DriveKindFromParts(const std::vector<VehiclePart>& parts) {
  DriveKind kind = DriveKind::Oars;
  for (const VehiclePart& p : parts) {
    if (p.name.size() >= 4 && std::string_view(p.name).starts_with("sail"))
      kind = DriveKind::Sail;
    else if (p.name == "paddle_wheel")
      kind = DriveKind::Steam;
    else if (p.name == "paddle" && kind == DriveKind::Oars)
      kind = DriveKind::Paddle;
  }
  return kind;
}

bool ParseVehicleDef(const data::JsonValue& root, ModelRegistry& models, std::string_view label, VehicleDef& def,
                     std::vector<std::string>& problems) {
  // Starting afresh keeps values of an earlier vehicle out. After a false return `def` holds
  // defaults or a partly read definition.
  def = VehicleDef{};
  const std::string_view type = root.GetString("type", "");
  if (type == "cart")
    def.isCart = 1;
  else if (type == "airship")
    def.isAirship = 1;
  else if (type == "carriage")
    def.isCarriage = 1;
  else if (type != "boat")
    return false;

  def.id = std::string(root.GetString("id", ""));
  // Either sign is enough: an id containing "cargo" makes a cargo cart even when the file says
  // false.
  if (def.isCart) def.hasCargo = root.GetBool("cargo", false) || def.id.find("cargo") != std::string::npos;
  def.name = std::string(root.GetString("name", def.id));
  def.voxelSize = ClampedNumber(root, "voxelSize", 0.1f, 0.02f, 1.0f);
  def.waterline = ClampedNumber(root, "waterline", 0.25f, 0.05f, 3.0f);
  ReadParts(root, models, def, problems);
  if (def.id.empty() || def.parts.empty()) {
    problems.push_back(std::string(label) + ": barca sin 'id' o sin 'parts'");
    return false;
  }

  ReadSeats(root, def);
  if (def.isCarriage) {
    if (const data::JsonValue* team = root.Find("team"); team != nullptr && team->IsObject()) ReadTeam(*team, def);
    MeasureWheels(models, def);
  }
  MeasureHullAndDrill(models, def);
  ReadDriving(root, def);
  return true;
}

VoxelModel BuildCargoHeapModel(int32_t level) {
  VoxelModel m;
  m.Init(kCargoHeapX, kCargoHeapY, kCargoHeapZ);
  m.palette[1] = PackRgba(96, 96, 96, 255);
  m.palette[2] = PackRgba(150, 150, 150, 255);
  m.palette[3] = PackRgba(205, 205, 205, 255);
  const double s = static_cast<double>(level) * 0.25;
  for (int32_t z = 0; z < kCargoHeapZ; ++z) {
    for (int32_t x = 0; x < kCargoHeapX; ++x) {
      // Distances from the middle of the 12 x 18 base, scaled so that d is nearly 1 there and
      // falls to 0 on an ellipse around it.
      const double fx = (x - 5.5) / 6.0, fz = (z - 8.5) / 9.0;
      const double d = 1.0 - fx * fx - fz * fz;
      // At level 4 the middle rises to about 14 voxels, under the model's 15, and the corners stay
      // at 9; level 2 halves both.
      const double base = d > 0.0 ? (9.0 + 5.0 * d) * s : 9.0 * s;
      // A hash of the column instead of a random number, so the same level gives the same heap
      // each time. Unsigned arithmetic lets the products wrap.
      const uint32_t h = (73856093u * static_cast<uint32_t>(x)) ^ (19349663u * static_cast<uint32_t>(z));
      // Roughens the surface by -0.7, 0 or 0.7 voxels: a base of 4.5 ends, once truncated, at 3, 4
      // or 5.
      const double lift = static_cast<double>(static_cast<int32_t>((h >> 5) % 3u) - 1) * 0.7;
      const int32_t top = static_cast<int32_t>(base + lift);
      auto bit = [h](int32_t y) {
        return static_cast<uint8_t>(((h ^ (83492791u * static_cast<uint32_t>(y))) >> 9) & 1u);
      };
      if (top > 15) {
        for (int32_t y = 0; y < kCargoHeapY; ++y) m.Set(x, y, z, static_cast<uint8_t>(1 + bit(y)));
      } else if (top > 0) {
        // The top voxel takes grey 2 or 3 and those below it 1 or 2, so the surface looks lighter
        // than the inside.
        for (int32_t y = 0; y < top; ++y) m.Set(x, y, z, static_cast<uint8_t>((y == top - 1 ? 2 : 1) + bit(y)));
      }
    }
  }
  return m;
}

}  // namespace game

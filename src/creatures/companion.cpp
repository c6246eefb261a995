/*
 * Runs an agent that lives off the world by itself: it fells a trunk, turns the log into planks,
 * sticks and a wooden pickaxe, then mines stone, and keeps to the hero when it has no goal. Wake
 * comes first, since Update does nothing to an inactive agent. Each Update refreshes the nearby
 * trunk and stone on a timer, then runs the handler of the current state; handlers pass control on
 * by writing the state, often through ChooseGoal, which reads the bag. After Wake only Steer moves
 * the agent. The world is only read here: block changes, drops, sounds and items gained go out
 * through the AgentOutlets callbacks, each tested before use.
 */
#include "creatures/companion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "audio/sound_ids.h"
#include "content/items/item_registry.h"
#include "core/vector_math.h"
#include "world/block_names.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

// The timer matters because one scan can visit 37 * 37 columns at 7 heights, 9583 cells.
constexpr float kScanSeconds = 0.35f;
constexpr int32_t kScanReach = 18;
constexpr int32_t kScanHeight = 4;
constexpr float kTurnWalking = 0.15351826f;   // 1 - e^(-10/60)
constexpr float kTurnStanding = 0.12482667f;  // 1 - e^(-8/60)
constexpr float kLineSeconds = 4.5f;
using audio::kSoundBlockBreak;
constexpr uint16_t kSoundPickup = audio::SoundIdOf("item_pickup");
constexpr uint16_t kSoundCraft = audio::SoundIdOf("craft_success");

constexpr std::string_view kTrunkBlocks[] = {"wood",      "birch_wood",    "birch_mark",      "pine_wood",
                                             "cactus",    "acacia_wood",   "jungle_wood",     "maple_wood",
                                             "bamboo",    "mangrove_wood", "mushroom_stem",   "dark_wood",
                                             "palm_wood", "charred_wood",  "primordial_wood", "celestial_wood"};
constexpr std::string_view kStoneBlocks[] = {"stone", "dark_stone", "cobblestone"};
constexpr std::string_view kLogItems[] = {"wood_log", "pine_log", "acacia_log", "jungle_log"};

// Looks the names up on each call, so the lists need no fixed block ids; a name the lookup does
// not know is passed over.
template <size_t N>
bool BlockNamed(uint8_t id, const std::string_view (&names)[N]) {
  for (std::string_view n : names) {
    uint8_t b = 0;
    if (BlockIdFromName(n, b) && b == id) return true;
  }
  return false;
}

// 65535 stands for "no item" throughout this file, so an id that is not found, or does not fit
// below it, comes back as 65535.
uint16_t ItemNamed(const ItemRegistry& items, std::string_view id) {
  const uint32_t found = items.FindById(id);
  return found < 65535u ? static_cast<uint16_t>(found) : 65535;
}

// Replaces the line being said, if there is one. Update counts speechLeft down while speechSeconds
// keeps the full length; callers that must not cut a line short test speechLeft first.
void Say(AgentNpc& a, const char* line, float seconds) {
  a.speech = line;
  a.speechLeft = seconds;
  a.speechSeconds = seconds;
}

// Brings an angle into -pi..pi so that a turn takes the short way round: from yaw 3.0 to -3.0 the
// difference is -6.0, which becomes about +0.28.
float WrapTurn(float a) {
  constexpr float kPi = std::numbers::pi_v<float>;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// Covers a share of the angle still left on each call, so the turn starts fast and eases in
// without overshooting.
void TurnToward(AgentNpc& a, float yaw, float share) { a.yaw += WrapTurn(yaw - a.yaw) * share; }

float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// The position is the middle of the agent's underside: x and z are centred, y is the feet.
bool Free(const AgentNpc& a, const World& w, float x, float y, float z) {
  return !BoxBlocked(w, a.width, a.height, x, y, z);
}

// What the bag holds of the crafting chain.
struct Stock {
  // The kinds of log are counted together, but an item is taken from the bag by its id, so
  // firstLog keeps the kind met first for Craft to use up.
  uint32_t logs = 0, planks = 0, sticks = 0, pickaxes = 0;
  uint16_t firstLog = 65535;
};

Stock CountStock(const AgentNpc& a, const ItemRegistry& items) {
  Stock s;
  const uint16_t planks = ItemNamed(items, "planks"), sticks = ItemNamed(items, "stick");
  const uint16_t pickaxe = ItemNamed(items, "wooden_pickaxe");
  // Only the main slots count, the same range ConsumeItems takes from, so whatever is counted here
  // can also be spent.
  for (uint32_t i = 0; i < kMainSlots; ++i) {
    const ItemStack& st = a.bag.slots[i];
    if (st.IsEmpty()) continue;
    const ItemDef* def = items.Get(st.id);
    bool log = false;
    for (std::string_view n : kLogItems) log = log || (def != nullptr && def->id == n);
    if (log) {
      s.logs += st.count;
      if (s.firstLog == 65535) s.firstLog = st.id;
    }
    if (st.id == planks) s.planks += st.count;
    if (st.id == sticks) s.sticks += st.count;
    if (st.id == pickaxe) s.pickaxes += st.count;
  }
  return s;
}

void Add(AgentNpc& a, const AgentOutlets& o, uint16_t item, uint32_t count) {
  if (item != 65535 && o.addItems) o.addItems(a.bag, item, count);
}

void Play(const AgentOutlets& o, uint16_t sound, const Vector3& at, float volume) {
  if (o.playSound) o.playSound(sound, at, volume);
}

// The nearest trunk and stone around the agent, the first met winning ties.
void Scan(AgentNpc& a, const World& w) {
  const int32_t bx = static_cast<int32_t>(std::floor(a.position.x));
  const int32_t by = static_cast<int32_t>(std::floor(a.position.y));
  const int32_t bz = static_cast<int32_t>(std::floor(a.position.z));
  // Only the flags are cleared; the old trunk and stone points stay, so they mean something only
  // while their flag is set.
  a.trunkFound = a.stoneFound = false;
  int32_t bestTrunk = 0, bestStone = 0;
  auto open = [&w](int32_t x, int32_t y, int32_t z) { return IsPassable(w.GetBlock(x, y, z)); };
  for (int32_t dy = -kScanHeight; dy <= kScanHeight; ++dy) {
    const int32_t y = by + dy;
    if (y < 0 || y > 191) continue;
    for (int32_t dz = -kScanReach; dz <= kScanReach; ++dz) {
      for (int32_t dx = -kScanReach; dx <= kScanReach; ++dx) {
        const int32_t x = bx + dx, z = bz + dz;
        // The layers 3 and 4 above the feet are skipped here, so blocks count from 4 below to 2
        // above. Columns the world does not return are skipped too.
        if (dy > 2 || !w.FindColumn(x, z)) continue;
        const uint8_t b = w.GetBlock(x, y, z);
        // Squared distance is enough for comparing: a block 3 along x scores 9 and loses to one 2
        // along and 2 up, which scores 8.
        const int32_t d2 = dx * dx + dy * dy + dz * dz;
        const Vector3 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(z) + 0.5f};
        if (BlockNamed(b, kTrunkBlocks) &&
            (open(x, y + 1, z) || open(x, y, z + 1) || open(x + 1, y, z) || open(x - 1, y, z)) &&
            (!a.trunkFound || d2 < bestTrunk)) {
          a.trunkFound = true;
          bestTrunk = d2;
          a.trunk = centre;
        } else if (BlockNamed(b, kStoneBlocks) && (open(x, y + 1, z) || open(x, y, z + 1) || open(x + 1, y, z)) &&
                   (!a.stoneFound || d2 < bestStone)) {
          a.stoneFound = true;
          bestStone = d2;
          a.stone = centre;
        }
      }
    }
  }
}

// States 2 and 3: face the block and strike it until it gives way.
void Strike(AgentNpc& a, const World& w, const ItemRegistry& items, const AgentOutlets& o, bool mining) {
  // Reached only once the agent is close enough, and run each step until the block gives way. The
  // target was fixed by ChooseGoal; later scans do not move it.
  float dx = a.target.x - a.position.x, dz = a.target.z - a.position.z;
  float d = std::hypot(dx, dz);
  // Standing right over or under the block leaves no direction to divide by; 1 avoids the division
  // by zero.
  if (d < 0.01f) {
    d = 1.0f;
  }
  // Yaw 0 looks along -z, hence the negated parts; the pitch is taken from 1.2 above the feet.
  a.yaw = std::atan2(-dx / d, -dz / d);
  a.pitch = std::atan2(a.target.y - (a.position.y + 1.2f), d);
  a.aiming = true;
  a.strikeTimer += kSimStep;
  // A trunk takes 3 strikes 0.4 s apart, about 1.2 s; stone takes 4 strikes 0.32 s apart, about
  // 1.28 s.
  if (a.strikeTimer < (mining ? 0.32f : 0.4f)) return;
  const int32_t x = static_cast<int32_t>(std::floor(a.target.x));
  const int32_t y = static_cast<int32_t>(std::floor(a.target.y));
  const int32_t z = static_cast<int32_t>(std::floor(a.target.z));
  // Read before clearBlock runs: the particles and the drop below both need the id the cell had.
  const uint8_t block = w.GetBlock(x, y, z);
  a.strikeTimer = 0.0f;
  ++a.strikes;
  a.swinging = true;
  Play(o, kSoundBlockBreak, a.target, mining ? 0.95f : 0.85f);
  if (o.blockParticles) o.blockParticles(a.target, block, mining ? 5 : 4);
  if (a.strikes < a.strikesNeeded) return;
  if (o.clearBlock) o.clearBlock(x, y, z);
  uint16_t item = items.blockDrops[block];
  // A block whose drop is not a known item still yields something: plain stone when mining, a wood
  // log when felling.
  if (items.Get(item) == nullptr) item = ItemNamed(items, mining ? "stone" : "wood_log");
  if (item != 65535 && o.dropItem) o.dropItem(a.target, item);
  a.pickupItem = item;
  if (mining) {
    ++a.stoneMined;
  } else {
    ++a.trunksFelled;
  }
  a.strikeTimer = 0.0f;
  a.strikes = 0;
  a.pickupTimer = 0.0f;
  a.pickupPoint = Vector3{static_cast<float>(x), a.position.y, static_cast<float>(z)};
  a.pickupPending = true;
  a.target = a.pickupPoint;
  a.state = static_cast<uint8_t>(AgentState::PickUp);
  Say(a,
      mining ? "¡Piedra conseguida! Servira para forjar herramientas de piedra."
             : "¡Listo! Bloque talado, voy a recogerlo.",
      kLineSeconds);
}

// Makes at most one recipe per call, and ChooseGoal keeps the state at Craft while another is due.
// One log is enough for the whole chain: 4 planks, then 1 plank into 4 sticks, then 3 planks and 2
// sticks into the pickaxe, with 2 sticks left over.
void Craft(AgentNpc& a, const ItemRegistry& items, const AgentOutlets& o) {
  const Stock s = CountStock(a, items);
  const uint16_t planks = ItemNamed(items, "planks"), sticks = ItemNamed(items, "stick");
  const uint16_t pickaxe = ItemNamed(items, "wooden_pickaxe");
  const char* line = nullptr;
  // These tests must stay in step with the crafting test in ChooseGoal; if that one let through a
  // bag no branch here accepts, the agent would stay in Craft and make nothing.
  if (s.logs > 0 && s.planks <= 3) {
    AgentNpc::ConsumeItems(a.bag.slots, s.firstLog, 1);
    Add(a, o, planks, 4);
    line = "¡Madera procesada en 4 tablones!";
  } else if (s.planks > 0 && s.sticks < 2) {
    AgentNpc::ConsumeItems(a.bag.slots, planks, 1);
    Add(a, o, sticks, 4);
    line = "¡Palos listos! Ahora forjare un pico de madera.";
  } else if (s.planks >= 3 && s.sticks >= 2 && s.pickaxes == 0) {
    AgentNpc::ConsumeItems(a.bag.slots, planks, 3);
    AgentNpc::ConsumeItems(a.bag.slots, sticks, 2);
    Add(a, o, pickaxe, 1);
    a.inHand = pickaxe;
    line = "¡Miren mi nuevo pico de madera! Ahora a picar piedra.";
  }
  if (line != nullptr) {
    ++a.itemsCrafted;
    Play(o, kSoundCraft, a.position, 1.0f);
    Say(a, line, kLineSeconds);
  }
  AgentNpc::ChooseGoal(a, items);
}

void PickUp(AgentNpc& a, const World& w, const ItemRegistry& items, const AgentOutlets& o) {
  const float d = Horizontal(a.position, a.target);
  if (d > 0.35f) AgentNpc::Steer(a, w, a.target.x, a.target.z, 0.2f);
  a.pickupTimer += kSimStep;
  // Goes on once within 1.8 of the spot, or after 2.5 s in any case, so a drop it cannot walk to
  // does not hold it forever.
  if (d > 1.8f && a.pickupTimer < 2.5f) return;
  const uint16_t item = a.pickupItem != 65535 ? a.pickupItem : ItemNamed(items, "wood_log");
  // What it dropped lies on the ground for anyone: it only gets it when it
  // is still there, so nothing is ever counted twice.
  if (!o.takeItem || o.takeItem(a.pickupPoint, item)) Add(a, o, item, 1);
  a.pickupItem = 65535;
  Play(o, kSoundPickup, a.position, 0.95f);
  a.pickupPending = false;
  a.pickupTimer = 0.0f;
  AgentNpc::ChooseGoal(a, items);
}

// Catching up comes first: beyond 5 from the hero it only walks, and no new goal is chosen until
// it is back in range.
void StayNear(AgentNpc& a, const World& w, const ItemRegistry& items, const Vector3& hero) {
  if (Length(hero - a.position) > 5.0f) {
    AgentNpc::Steer(a, w, hero.x, hero.z, 3.5f);
    return;
  }
  a.velocity.x *= 0.5f;
  a.velocity.z *= 0.5f;
  const float dx = hero.x - a.position.x, dz = hero.z - a.position.z;
  if (std::hypot(dx, dz) > 0.05f) TurnToward(a, std::atan2(-dx, -dz), kTurnStanding);
  // Waits for the current line to end before looking for work again, which is the way out of this
  // state.
  if (a.speechLeft <= 0.0f) AgentNpc::ChooseGoal(a, items);
}

}  // namespace

bool BoxBlocked(const World& world, float width, float height, float x, float y, float z) {
  const float h = width * 0.5f;
  // Strict overlap: a face that only touches a cell leaves it out.
  const int32_t x0 = static_cast<int32_t>(std::floor(x - h)), x1 = static_cast<int32_t>(std::ceil(x + h)) - 1;
  // With width 0.5 and x 0.75 the box spans 0.5 to 1.0: floor gives cell 0, and ceil minus 1 gives
  // cell 0 as well, so the neighbour at 1 is not tested.
  const int32_t y0 = static_cast<int32_t>(std::floor(y)), y1 = static_cast<int32_t>(std::ceil(y + height)) - 1;
  const int32_t z0 = static_cast<int32_t>(std::floor(z - h)), z1 = static_cast<int32_t>(std::ceil(z + h)) - 1;
  // Heights are clamped to 0..191, so nothing below or above that range ever blocks.
  for (int32_t by = std::max(y0, 0); by <= std::min(y1, 191); ++by)
    for (int32_t bz = z0; bz <= z1; ++bz)
      for (int32_t bx = x0; bx <= x1; ++bx)
        if (!IsPassable(world.GetBlock(bx, by, bz))) return true;
  return false;
}

void AgentNpc::Wake(AgentNpc& a, const Vector3& hero, float heroYaw, uint32_t humanType) {
  // Starts from a blank record, so a second Wake also drops the bag, the counters and the goal of
  // the life before.
  a = AgentNpc{};
  a.active = true;
  const Vector3 ahead = DirectionFromYawPitch(heroYaw, 0.0f);
  const float len = std::hypot(ahead.x, ahead.z);
  // Rescales the horizontal part so the distance is 3.5 whatever its length; with no horizontal
  // part it falls back to +z.
  const float fx = len > 0.0001f ? ahead.x / len : 0.0f, fz = len > 0.0001f ? ahead.z / len : 1.0f;
  a.position = Vector3{hero.x + 3.5f * fx, hero.y, hero.z + 3.5f * fz};
  a.typeIndex = humanType;
  Say(a, "¿Donde estoy...? Tengo que buscar madera para sobrevivir.", 5.0f);
}

// All or nothing: the total is checked first, and false means the slots are untouched. A count of
// 0 is refused too.
bool AgentNpc::ConsumeItems(std::array<ItemStack, kInventorySlots>& slots, uint16_t item, uint32_t count) {
  uint32_t held = 0;
  for (uint32_t i = 0; i < kMainSlots; ++i)
    if (!slots[i].IsEmpty() && slots[i].id == item) held += slots[i].count;
  if (held < count || count == 0) return false;
  uint32_t rest = count;
  for (uint32_t i = 0; i < kMainSlots && rest > 0; ++i) {
    ItemStack& st = slots[i];
    if (st.IsEmpty() || st.id != item) continue;
    // Taking 4 from stacks of 3 and 5 empties the first, leaves 1 to take, and cuts the second to
    // 4. A stack that matches the rest exactly takes the other branch, so no slot is left with an
    // item and a count of 0.
    if (st.count > rest) {
      st.count = static_cast<uint16_t>(st.count - rest);
      rest = 0;
    } else {
      rest -= st.count;
      st = ItemStack{};
    }
  }
  return true;
}

// Picks the next state by priority: mining once it owns a pickaxe, then crafting, then a pending
// pickup, then a trunk. Whatever cannot be pursued ends in StayNear. The target is copied from the
// last scan, so it stays put while later scans run.
void AgentNpc::ChooseGoal(AgentNpc& a, const ItemRegistry& items) {
  const Stock s = CountStock(a, items);
  if (s.pickaxes > 0) {
    a.inHand = ItemNamed(items, "wooden_pickaxe");
    if (!a.stoneFound) {
      a.state = static_cast<uint8_t>(AgentState::StayNear);
      return;
    }
    a.state = static_cast<uint8_t>(AgentState::Mine);
    a.target = a.stone;
    if (a.speechLeft <= 0.0f) Say(a, "¡A por piedra con mi pico de madera!", kLineSeconds);
    return;
  }
  // No check for an owned pickaxe is needed in the last case, because that bag has already
  // returned above.
  if ((s.logs > 0 && s.planks <= 3) || (s.planks > 0 && s.sticks <= 1) || (s.planks >= 3 && s.sticks >= 2)) {
    a.state = static_cast<uint8_t>(AgentState::Craft);
    return;
  }
  if (a.pickupPending) {
    a.state = static_cast<uint8_t>(AgentState::PickUp);
    a.target = a.pickupPoint;
    return;
  }
  if (!a.trunkFound) {
    a.state = static_cast<uint8_t>(AgentState::StayNear);
    return;
  }
  a.state = static_cast<uint8_t>(AgentState::WalkToTrunk);
  a.target = a.trunk;
  if (a.speechLeft <= 0.0f) Say(a, "Vi un arbol. Voy a talar madera.", kLineSeconds);
}

// One step of movement toward (tx, tz): heading and speed, a jump if something is in the way, then
// height, x and z in turn, each tested against the world before it is applied. Within `arrive` it
// slows down instead, but gravity and collisions still run.
void AgentNpc::Steer(AgentNpc& a, const World& w, float tx, float tz, float arrive) {
  const float dx = tx - a.position.x, dz = tz - a.position.z;
  const float d = std::hypot(dx, dz);
  bool jumped = false;
  if (d > arrive) {
    const float ux = dx / d, uz = dz / d;
    TurnToward(a, std::atan2(-ux, -uz), kTurnWalking);
    a.velocity.x = ux * a.walkSpeed;
    a.velocity.z = uz * a.walkSpeed;
    // Tries the whole box 0.45 ahead, raised by 0.2 so that the floor it stands on does not count
    // as an obstacle.
    if (a.onGround && !Free(a, w, a.position.x + 0.45f * ux, a.position.y + 0.2f, a.position.z + 0.45f * uz)) {
      a.onGround = false;
      // The 0.135 below is the first step's rise, 8.1 / 60. With 0.4 taken off per step after
      // that, a jump at 60 steps a second peaks about 1.43 up, enough for one block.
      a.velocity.y = 8.1f;
      if (!Free(a, w, a.position.x, a.position.y + 0.135f, a.position.z)) {
        a.velocity.y = 0.0f;
      } else {
        a.position.y += 0.135f;
      }
      jumped = true;
    }
  } else {
    a.velocity.x *= 0.5f;
    a.velocity.z *= 0.5f;
    if (d > 0.05f) TurnToward(a, std::atan2(-dx / d, -dz / d), kTurnWalking);
  }
  // A step that began a jump has already had its rise, so gravity starts with the next one.
  if (!jumped) {
    a.velocity.y -= 0.4f;
    if (a.velocity.y < -30.0f) {
      // Falling speed is capped here, and the 0.5 below is that cap over one step, 30 / 60.
      a.velocity.y = -30.0f;
      if (!Free(a, w, a.position.x, a.position.y - 0.5f, a.position.z)) {
        a.onGround = true;
        a.velocity.y = 0.0f;
      } else {
        a.position.y -= 0.5f;
        a.onGround = false;
      }
    } else {
      const float y = a.position.y + a.velocity.y * kSimStep;
      if (Free(a, w, a.position.x, y, a.position.z)) {
        a.position.y = y;
        a.onGround = false;
      } else {
        // A blocked fall keeps the old height instead of snapping to the floor; speed restarts
        // from 0 and later steps close the gap. Standing still works the same way: each step's
        // small fall is blocked and sets onGround again. A blocked rise only loses its speed.
        if (a.velocity.y < 0.0f) a.onGround = true;
        a.velocity.y = 0.0f;
      }
    }
  }
  // x and z are moved apart, so a wall across one axis stops only that one and the agent slides
  // along it.
  const float nx = a.position.x + a.velocity.x * kSimStep;
  if (Free(a, w, nx, a.position.y, a.position.z)) {
    a.position.x = nx;
  } else if (a.onGround && Free(a, w, nx, a.position.y + 1.05f, a.position.z)) {
    a.position.x = nx;
    // On the ground a ledge is climbed in one go: the box must fit 1.05 higher, a little more than
    // the 1.0 it rises.
    a.position.y += 1.0f;
  } else {
    a.velocity.x = 0.0f;
  }
  const float nz = a.position.z + a.velocity.z * kSimStep;
  if (Free(a, w, a.position.x, a.position.y, nz)) {
    a.position.z = nz;
  } else if (a.onGround && Free(a, w, a.position.x, a.position.y + 1.05f, nz)) {
    a.position.z = nz;
    a.position.y += 1.0f;
    a.velocity.x *= 0.88f;
    a.velocity.z *= 0.88f;
    // Leaves here because the ground friction was just applied; running on would apply it twice.
    return;
  } else {
    a.velocity.z = 0.0f;
  }
  if (a.onGround) {
    // Matters while slowing down, since walking sets the speed anew each step: inside `arrive` a
    // speed of 4 is halved to 2 for the move and leaves as 1.76.
    a.velocity.x *= 0.88f;
    a.velocity.z *= 0.88f;
  }
}

void AgentNpc::Update(AgentNpc& a, const World& w, const ItemRegistry& items, const Vector3& hero,
                      const AgentOutlets& o) {
  if (!a.active) return;
  a.clock += kSimStep;
  if (a.speechLeft > 0.0f) a.speechLeft -= kSimStep;
  // Both flags hold for a single step; Strike raises them again when they apply.
  a.swinging = a.aiming = false;
  a.scanTimer += kSimStep;
  // Scanning comes before the state runs, so a goal chosen in this step sees the fresh trunk and
  // stone.
  if (a.scanTimer >= kScanSeconds) {
    a.scanTimer = 0.0f;
    Scan(a, w);
  }
  switch (static_cast<AgentState>(a.state)) {
    case AgentState::Decide:
      ChooseGoal(a, items);
      break;
    case AgentState::WalkToTrunk:
      Steer(a, w, a.target.x, a.target.z, 1.8f);
      // The 2.2 is wider than the 1.8 at which Steer begins to slow, so the agent gets in range
      // while still walking at full speed. Mining leaves the same kind of margin, with 2.0.
      if (Horizontal(a.position, a.target) <= 2.2f) {
        a.state = static_cast<uint8_t>(AgentState::Fell);
        a.strikeTimer = 0.0f;
        a.strikes = 0;
        a.strikesNeeded = 3;
        Say(a, "Talaré este tronco con mis propias manos.", kLineSeconds);
      }
      break;
    case AgentState::Fell:
      Strike(a, w, items, o, false);
      break;
    case AgentState::Mine:
      a.inHand = ItemNamed(items, "wooden_pickaxe");
      // Set here because mining has no separate approach state: walking up and striking share this
      // case, chosen by distance on each step.
      a.strikesNeeded = 4;
      if (Horizontal(a.position, a.target) > 2.0f) {
        Steer(a, w, a.target.x, a.target.z, 1.8f);
        break;
      }
      Strike(a, w, items, o, true);
      break;
    case AgentState::Craft:
      Craft(a, items, o);
      break;
    case AgentState::PickUp:
      PickUp(a, w, items, o);
      break;
    case AgentState::StayNear:
      StayNear(a, w, items, hero);
      break;
  }
}

}  // namespace game

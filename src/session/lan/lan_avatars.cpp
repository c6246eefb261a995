/*
 * Carries player looks and effects between the LAN session's inboxes and the model registry, in
 * both directions. Outgoing, the hero's choices, equipment, pet and title are packed into one byte
 * array, which is sent when it differs from the last one or when a timer runs out; sculptures work
 * the same way, and a loose pet's pose goes out on a shorter timer. Incoming records are bounded
 * and stored in the peer record of their slot, while effects are checked against the hero's
 * position and replayed at once. LanAvatarSync holds the send timers and last sent values, and the
 * inboxes are emptied after each pass.
 */
#include "session/lan/lan_avatars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/sound_ids.h"
#include "audio/sound_system.h"
#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "core/vector_math.h"
#include "effects/shots.h"
#include "models/avatar.h"
#include "models/model_registry.h"
#include "models/peer_avatars.h"
#include "session/lan/lan_game.h"
#include "session/session_content.h"
#include "session/session_state.h"

namespace game {

namespace {

// Offsets in an appearance message.
constexpr size_t kChoiceCount = 6;
constexpr size_t kChoices = 7;
constexpr size_t kMaxChoices = 16;
// The fields lie back to back: sixteen choices from 7 end at 23, and eleven worn entries of four
// bytes end at 67, where the held entry starts.
constexpr size_t kWorn = 23;
constexpr size_t kHeld = 67;
constexpr size_t kPetType = 71;
constexpr size_t kPetVariant = 73;
constexpr size_t kPetFlags = 74;
constexpr size_t kPetScale = 75;
constexpr size_t kPetSeat = 79;
constexpr size_t kTitle = 83;
constexpr size_t kTitleRoom = 47;  // bytes of text before the closing NUL

// Unchanged looks and sculptures are repeated at this interval, so a player who joined after the
// last change still gets them.
constexpr float kLooksResendSeconds = 3.0f;
constexpr float kPetStateSeconds = 0.1f;
constexpr float kEffectReach = 256.0f;
constexpr float kEffectLimit = 1'000'000.0f;
constexpr uint8_t kHighestEffect = 23;
constexpr uint8_t kMaxSculptMaterial = 8;
constexpr uint8_t kMaxItemLevel = 20;
constexpr uint8_t kMaxShownRarity = 5;

// Emitters that stand in the world (whirls, novas, storms).
constexpr bool IsPlacedEmitter(uint8_t id) {
  constexpr uint8_t kIds[] = {2, 4, 6, 8, 10, 11, 14, 17, 18, 21, 22, 23};
  return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// Low byte first: the bytes 0x34, 0x12 read as 0x1234. The caller keeps at + 1 inside the message.
uint16_t U16At(const AppearanceBytes& m, size_t at) { return static_cast<uint16_t>(m[at] | m[at + 1] << 8); }
void PutU16(AppearanceBytes& m, size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Copied byte by byte because the float offsets, such as 75, are not multiples of four; the value
// keeps the machine's own byte order.
float F32At(const AppearanceBytes& m, size_t at) {
  float v;
  std::memcpy(&v, m.data() + at, 4);
  return v;
}
void PutF32(AppearanceBytes& m, size_t at, float v) { std::memcpy(m.data() + at, &v, 4); }

// An empty stack writes zero level and rarity whatever it still carries, so leftovers in an empty
// slot cannot make the message differ from the last one sent.
void PutStack(AppearanceBytes& m, size_t at, const ItemStack& stack) {
  const bool none = stack.IsEmpty();
  PutU16(m, at, none ? lan::kNoItemId : stack.id);
  m[at + 2] = none ? 0 : stack.level;
  m[at + 3] = none ? 0 : stack.rarity;
}

// A worn or held entry of a message as a stack of one; nothing for an id
// the registry does not have.
ItemStack StackOfEntry(const AppearanceBytes& m, size_t at, const ItemRegistry& items) {
  ItemStack stack;
  const uint16_t id = U16At(m, at);
  if (id >= items.Count()) return stack;
  const size_t rarities = items.rarityRules ? items.rarityRules->rarities.size() : 0;
  stack.id = id;
  stack.count = 1;
  stack.level = std::min(m[at + 2], kMaxItemLevel);
  // A rarity outside the registry's rules falls back to 0, and one inside them is capped at 5.
  // With four rarities a 3 stays and a 4 becomes 0; with eight, a 7 becomes 5.
  stack.rarity = m[at + 3] < rarities ? std::min(m[at + 3], kMaxShownRarity) : 0;
  return stack;
}

// Compares the half-open range [from, to), so the next field's offset can serve as the end.
bool SameRange(const AppearanceBytes& a, const AppearanceBytes& b, size_t from, size_t to) {
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(from), a.begin() + static_cast<std::ptrdiff_t>(to),
                    b.begin() + static_cast<std::ptrdiff_t>(from));
}

// What the log tells about a player's new looks.
void LogAppearance(NetLogLine& line, const AppearanceBytes& m) {
  uint32_t pieces = 0, level = 0, rarity = 0;
  for (size_t i = 0; i < kEquipPositions; ++i) {
    const size_t at = kWorn + 4 * i;
    if (U16At(m, at) == lan::kNoItemId) continue;
    ++pieces;
    // Level and rarity are separate maxima over the worn pieces and may come from different ones;
    // the held item is not counted.
    level = std::max<uint32_t>(level, m[at + 2]);
    rarity = std::max<uint32_t>(rarity, m[at + 3]);
  }
  const uint8_t flags = m[kPetFlags];
  std::string colours;
  for (size_t i = 0; i < std::min<size_t>(m[kChoiceCount], kMaxChoices); ++i) {
    if (i) colours += ',';
    colours += std::to_string(m[kChoices + i]);
  }
  // The length is bounded by the text room, so a title without a NUL cannot run past its field.
  const std::string title(reinterpret_cast<const char*>(m.data() + kTitle),
                          strnlen(reinterpret_cast<const char*>(m.data() + kTitle), kTitleRoom));
  NetLog(&line, "Aspecto del jugador %u: %u piezas, hasta +%u, rareza hasta %u, título «%s», mascota %s, colores [%s]",
         m[5] + 1u, pieces, level, rarity, title.c_str(),
         flags & 2   ? "montada"
         : flags & 1 ? "suelta"
                     : "ninguna",
         colours.c_str());
}

// To every guest from the host, to the host from a connected guest.
void SendToOthers(LanSession& net, const uint8_t* bytes, size_t n) {
  if (net.role == LanRole::Host) {
    lan::SendToPeers(net, bytes, n, -1);
  } else if (net.role == LanRole::Guest) {
    lan::SendToHost(net, bytes, n);
  }
}

bool FinitePoint(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Within(float v) { return std::isfinite(v) && std::fabs(v) < kEffectLimit; }

void PlayAt(const char* name, const Vector3& at, float gain, float pitch, float near, float far) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.PlayAt(audio::SoundIdOf(name), at, Vector3{}, gain, pitch, near, far);
}

// The kind decides which fields matter: 0 uses both points and the power, 1 the second point, the
// direction and the strength, 2 the first point alone, and 3 the first point, the direction, speed
// and gravity. Unknown kinds do nothing. The record must have passed ReadPeerEffect, which does
// the finite and distance checks.
void ReplayPeerEffect(SessionState& s, const PeerEffect& e) {
  EffectsSystem& fx = s.effects.remote;
  switch (e.kind) {
    case 0:
      if (e.id == 0) return;
      fx.SpawnEffect(e.id, e.a, e.b, &s.creatures, e.power, 0.0f);
      PlayAt("spell_cast", e.a, 0.95f, 1.0f, 2.0f, 45.0f);
      return;
    case 1:
      // A direction too short to normalise drops the effect. Written as a negated comparison, the
      // test would reject a NaN length as well.
      if (!IsPlacedEmitter(e.id) || !(Length(e.c) >= 0.0001f)) return;
      fx.SpawnEmitterEffect(e.id, s.world.world.get(), e.b, Normalize(e.c), e.strength);
      if (e.id == 6) PlayAt("thunder", e.b, 0.95f, 1.05f, 20.0f, 180.0f);
      return;
    case 2:
      fx.SpawnRingBurst(e.a);
      return;
    case 3:
      if (!(Length(e.c) >= 0.0001f)) return;
      // Another player's arrow: seen flying, hurting nobody here.
      AddShot(s.debris.remoteShots, e.a, Normalize(e.c), 1, 0, std::clamp(e.first, 0.0f, kMaxReceivedShotSpeed), 0.0f,
              std::clamp(e.second, 0.0f, kMaxReceivedShotGravity), 0.0f);
      PlayAt("shoot_bow", e.a, 0.9f, 1.0f, 2.0f, 40.0f);
      return;
    default:
      return;
  }
}

// The hero's pet as the appearance tells it.
PetLooks OwnPetLooks(const SessionState& s) {
  PetLooks looks;
  const PetRecord& pet = s.pets.pet;
  if (!pet.present || pet.typeIndex == kNoPetType) return looks;
  looks.out = true;
  looks.ridden = pet.riding != 0;
  looks.type = pet.typeIndex;
  looks.variant = pet.variant;
  // The integer division makes growth go in steps of 50 levels: level 120 with a growth of 0.1
  // gives 2 * 0.1 + 1 = 1.2, and level 49 gives 1.0. A negative level counts as 0.
  looks.scale = static_cast<float>(std::max(pet.level, 0) / 50) * pet.growthPer50 + 1.0f;
  looks.seatHeight = looks.ridden ? s.hero.seatEyeOffset : 0.0f;
  return looks;
}

// The hero's choices travel only while his race is the one they were made
// for.
std::vector<uint8_t> OwnChoices(const SessionState& s) {
  const ModelRegistry* models = s.app.models;
  const CreatureType* race = models ? CreatureTypeAt(*models, s.saving.raceIndex) : nullptr;
  // An unknown race also sends no choices.
  if (!race || race->id != s.saving.hero.race) return {};
  return s.saving.hero.appearance;
}

// Composes the whole message each frame and compares it with the last one sent, so a change in
// equipment, pet, title or choices goes out at once without separate change flags.
void SendAppearance(SessionState& s, LanGame& game, float dt) {
  LanAvatarSync& sync = game.avatars;
  AppearanceBytes m = ComposeAppearance(OwnChoices(s), s.inventory, OwnPetLooks(s), s.saving.hero.title);
  // The slot goes in before the comparison, so a new slot also forces a send. The host uses slot
  // 0.
  m[5] = game.net.role == LanRole::Guest ? game.net.mySlot : 0;
  sync.appearanceTimer -= dt;
  if (sync.appearanceTimer > 0.0f && m == sync.appearanceSent) return;
  SendToOthers(game.net, m.data(), m.size());
  sync.appearanceSent = m;
  sync.appearanceTimer = kLooksResendSeconds;
}

void SendSculpture(SessionState& s, LanGame& game, float dt) {
  LanAvatarSync& sync = game.avatars;
  const ItemStack& held = SelectedStack(s.inventory);
  // The conditional yields a temporary copy of the text, and binding it to this reference keeps it
  // alive to the end of the function.
  const std::string& text = held.IsEmpty() ? std::string() : held.sculpt;
  sync.sculptTimer -= dt;
  // The text is compared before decoding, so an unchanged sculpture costs no decoding between
  // resends. Switching to an item without one changes the text to empty and sends a record of zero
  // voxels, which clears the sculpture on the other side.
  if (text == sync.sculptSentText && sync.sculptTimer > 0.0f) return;
  sync.sculptTimer = kLooksResendSeconds;
  std::vector<SculptVoxel> voxels;
  if (!text.empty()) DecodeSculptVoxels(text, voxels);
  // Voxels beyond the message's entry limit are left out; the buffer is sized for the header and
  // the n entries that remain.
  const size_t n = std::min<size_t>(voxels.size(), lan::kSculptureEntries);
  std::vector<uint8_t> out(sizeof(lan::PlayerSculpture) + 4 * n);
  lan::PlayerSculpture head = lan::Make<lan::PlayerSculpture>();
  head.slot = game.net.role == LanRole::Guest ? game.net.mySlot : 0;
  head.count = static_cast<uint8_t>(n);
  std::memcpy(out.data(), &head, sizeof head);
  for (size_t i = 0; i < n; ++i) {
    const SculptVoxel& v = voxels[i];
    // Negative coordinates travel as their two's complement byte: -1 goes out as 0xFF, and
    // ApplyPeerSculpture turns it back through int8_t.
    const uint8_t bytes[4] = {static_cast<uint8_t>(v.x), static_cast<uint8_t>(v.y), static_cast<uint8_t>(v.z),
                              v.material};
    std::memcpy(out.data() + sizeof head + 4 * i, bytes, 4);
  }
  SendToOthers(game.net, out.data(), out.size());
  sync.sculptSentText = text;
}

void SendPetState(SessionState& s, LanGame& game, float dt) {
  LanAvatarSync& sync = game.avatars;
  const PetRecord& pet = s.pets.pet;
  // The timer also runs down while the pet is absent or ridden, so the first pose after
  // dismounting goes out without delay. A ridden pet sends no pose; its appearance carries the
  // ridden flag and seat height instead.
  sync.petStateTimer -= dt;
  if (!pet.present || pet.riding || sync.petStateTimer > 0.0f) return;
  lan::PetState m = lan::Make<lan::PetState>();
  m.slot = game.net.role == LanRole::Guest ? game.net.mySlot : 0;
  m.state = pet.down ? 1 : 0;  // a knocked-out pet holds its pose
  m.heading = lan::QuantiseI16(pet.yaw, 5000.0f);
  m.x = pet.body.position.x;
  m.y = pet.body.position.y;
  m.z = pet.body.position.z;
  SendToOthers(game.net, lan::BytesOf(m), sizeof m);
  sync.petStateTimer = kPetStateSeconds;
}

}  // namespace

// Starts from an array of zeros, so unused choices, the fields of an absent pet and the rest of
// the title are the same each time. SendAppearance relies on this when it compares whole messages.
// The sender's slot at byte 5 is left for the caller to fill in.
AppearanceBytes ComposeAppearance(const std::vector<uint8_t>& choices, const Inventory& inventory, const PetLooks& pet,
                                  std::string_view title) {
  AppearanceBytes m{};
  const lan::PlayerAppearance head = lan::Make<lan::PlayerAppearance>();
  std::memcpy(m.data(), &head, lan::kHeaderBytes);
  const size_t n = std::min(choices.size(), kMaxChoices);
  m[kChoiceCount] = static_cast<uint8_t>(n);
  std::copy_n(choices.begin(), n, m.begin() + kChoices);
  for (size_t i = 0; i < kEquipPositions; ++i) PutStack(m, kWorn + 4 * i, inventory.equipment[i]);
  // The remainder keeps the index inside the hotbar whatever the selected slot holds.
  PutStack(m, kHeld, inventory.slots[inventory.selectedSlot % kHotbarSlots]);
  // Capped before narrowing, because a larger index would wrap to another pet's number: 65536
  // would become 0.
  PutU16(m, kPetType, pet.out ? static_cast<uint16_t>(std::min<uint32_t>(pet.type, 65534)) : lan::kNoItemId);
  if (pet.out) {
    m[kPetVariant] = static_cast<uint8_t>(std::min<uint32_t>(pet.variant, 255));
    // 1 means the pet is out, and 2 is added while it is ridden.
    m[kPetFlags] = pet.ridden ? 3 : 1;
    PutF32(m, kPetScale, pet.scale);
    PutF32(m, kPetSeat, pet.ridden ? pet.seatHeight : 0.0f);
  }
  // At most 47 bytes are copied into the 48-byte field, so its last byte stays the zero that ends
  // the title.
  std::copy_n(title.begin(), Utf8CutLength(title.data(), title.size(), kTitleRoom), m.begin() + kTitle);
  return m;
}

// Bounds the message, compares it with the one stored for that slot, then overwrites the stored
// one and rebuilds the equipment appearance from it. A slot out of range is dropped before it can
// index the peers.
void ApplyPeerAppearance(ModelRegistry& models, const ItemRegistry& items, LanAvatarSync& sync,
                         const AppearanceBytes& message) {
  const uint8_t slot = message[5];
  if (slot >= kPeerSlots) return;
  PeerAvatar& peer = models.peers[slot];
  AppearanceBytes m = message;
  // The count sets how many bytes are copied into the options below, so it must not reach past the
  // sixteen choices into the worn items.
  m[kChoiceCount] = static_cast<uint8_t>(std::min<size_t>(m[kChoiceCount], kMaxChoices));
  // The last byte belongs to the title, so this guarantees that the stored text ends.
  m.back() = 0;
  // This is a reference into the peer record, not a copy: the comparisons with it must come before
  // the new message is stored, or they would find no change.
  const AppearanceBytes& old = peer.appearanceMessage;
  // The held item, pet type, variant, scale and seat height are left out, so switching hotbar
  // slots does not count as new looks for the log.
  const bool same = peer.appearanceReceived && SameRange(m, old, kWorn, kHeld) && SameRange(m, old, kTitle, m.size()) &&
                    m[kPetFlags] == old[kPetFlags] && SameRange(m, old, kChoiceCount, kWorn);
  if (!same) LogAppearance(sync.looksLog, m);

  // The equipment builder takes an inventory, so the message is unpacked into a temporary one with
  // the held item in its selected slot.
  Inventory worn;
  for (size_t i = 0; i < kEquipPositions; ++i) worn.equipment[i] = StackOfEntry(m, kWorn + 4 * i, items);
  worn.selectedSlot = 0;
  worn.slots[0] = StackOfEntry(m, kHeld, items);

  const bool sameChoices = SameRange(m, old, kChoices, kChoices + kMaxChoices);
  // Only a first message or changed choices ask for a rebuild; new equipment alone does not.
  if (!peer.appearanceReceived || old[kChoiceCount] != m[kChoiceCount] || !sameChoices) peer.rebuildVariant = 1;
  peer.appearanceMessage = m;
  peer.options.assign(m.begin() + kChoices, m.begin() + kChoices + m[kChoiceCount]);
  peer.appearanceHeldItem = U16At(m, kHeld);
  peer.pet.type = U16At(m, kPetType);
  peer.pet.variant = m[kPetVariant];
  peer.pet.flags = m[kPetFlags];
  peer.pet.scale = F32At(m, kPetScale);
  peer.pet.rideHeight = F32At(m, kPetSeat);
  if (!std::isfinite(peer.pet.rideHeight)) peer.pet.rideHeight = 0.0f;
  peer.appearance = BuildEquipmentAppearance(models, worn, items);
  peer.appearanceReceived = 1;
}

// Replaces the slot's whole sculpture, so a record without entries clears it.
void ApplyPeerSculpture(ModelRegistry& models, LanAvatarSync& sync, const lan::SculptureRecord& record) {
  if (record.slot >= kPeerSlots) return;
  const size_t n = std::min<size_t>(record.entries.size(), lan::kSculptureEntries);
  // Each entry is a voxel as its sender keeps it: x, y, z, material from
  // the lowest byte up.
  std::vector<SculptVoxel> voxels(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t e = record.entries[i];
    voxels[i] =
        SculptVoxel{static_cast<int8_t>(e & 0xFF), static_cast<int8_t>(e >> 8 & 0xFF),
                    static_cast<int8_t>(e >> 16 & 0xFF), std::min(static_cast<uint8_t>(e >> 24), kMaxSculptMaterial)};
  }
  // Compares counts alone: a reshaped sculpture with as many voxels logs nothing, and neither does
  // an empty first one, since the counts start at 0.
  if (sync.sculptLoggedCount[record.slot] != n) {
    sync.sculptLoggedCount[record.slot] = static_cast<uint32_t>(n);
    NetLog(&sync.sculptureLog, "Escultura del jugador %u: %u cubitos", record.slot, static_cast<uint32_t>(n));
  }
  models.peers[record.slot].sculpt = std::move(voxels);
}

void ApplyPeerPetState(ModelRegistry& models, const lan::PetState& state) {
  if (state.slot >= kPeerSlots) return;
  PeerAvatar& peer = models.peers[state.slot];
  peer.petPose.flags = state.state;
  peer.petPose.yaw = state.heading;
  peer.petPose.position = Vector3{state.x, state.y, state.z};
  // A position that is not finite marks the pose as not received, which also cancels an earlier
  // valid one.
  peer.petPoseReceived = FinitePoint(peer.petPose.position) ? 1 : 0;
}

// Checks the numbers first, so the distance and the clamps below work on finite values. The output
// may be partly written when this returns false, so the caller must use it only on true.
bool ReadPeerEffect(const lan::PlayerEffect& r, const Vector3& hero, PeerEffect& out) {
  const float values[] = {r.x,      r.y,      r.z,      r.secondX, r.secondY, r.secondZ,
                          r.thirdX, r.thirdY, r.thirdZ, r.valueA,  r.valueB};
  if (!std::all_of(std::begin(values), std::end(values), Within)) return false;
  out.a = Vector3{r.x, r.y, r.z};
  if (Length(out.a - hero) > kEffectReach || r.effect > kHighestEffect) return false;
  out.kind = r.kind;
  out.id = r.effect;
  out.b = Vector3{r.secondX, r.secondY, r.secondZ};
  out.c = Vector3{r.thirdX, r.thirdY, r.thirdZ};
  // Index 8 is the third point's z and index 10 the second value, so these two share their source
  // with c.z and second. A second value of 2.5 gives a strength of 1 while second keeps 2.5.
  out.power = std::clamp(values[8], 0.0f, 300.0f);
  out.strength = std::clamp(values[10], 0.0f, 1.0f);
  out.first = r.valueA;
  out.second = r.valueB;
  return true;
}

void ReceivePeerLooks(SessionState& s, LanGame& game) {
  LanInboxes& inbox = game.net.inbox;
  if (ModelRegistry* models = s.app.models) {
    for (const lan::SculptureRecord& r : inbox.sculptures) ApplyPeerSculpture(*models, game.avatars, r);
    const ItemRegistry& items = SessionItems(s);
    for (const lan::PlayerAppearance& a : inbox.appearances) {
      AppearanceBytes m;
      std::memcpy(m.data(), &a, m.size());
      ApplyPeerAppearance(*models, items, game.avatars, m);
    }
    for (const lan::PetState& p : inbox.petStates) ApplyPeerPetState(*models, p);
  }
  // Emptied even without a model registry, so records cannot pile up while nothing can take them.
  inbox.sculptures.clear();
  inbox.appearances.clear();
  inbox.petStates.clear();
}

void ReceivePeerEffects(SessionState& s, LanGame& game) {
  LanInboxes& inbox = game.net.inbox;
  // Without started effects or a world the records are dropped below, not kept for later.
  if (s.effects.started && s.world.world) {
    for (const lan::PlayerEffect& r : inbox.playerEffects) {
      PeerEffect e;
      if (ReadPeerEffect(r, s.hero.body.position, e)) ReplayPeerEffect(s, e);
    }
  }
  // The host's meteors fall here as they fall there; their craters come as
  // block changes.
  if (game.net.role == LanRole::Guest) {
    for (const lan::ExplosionEffect& m : inbox.explosions) {
      const float radius = m.radius, fall = m.strength;
      s.debris.meteors.Spawn(Vector3{m.x, m.y, m.z}, radius, fall);
    }
  }
  inbox.playerEffects.clear();
  inbox.explosions.clear();
}

void SendOwnLooks(SessionState& s, LanGame& game) {
  if (ModelRegistry* models = s.app.models) {
    // Runs before the role check, so slots are also reset when no LAN game is on. Looks left by a
    // player who went away must not pass to the next one in that slot.
    for (uint32_t slot = 0; slot < kPeerSlots; ++slot)
      if (!game.net.players[slot].inUse) ResetPeerAvatar(*models, slot, s.platform.device);
  }
  // A dedicated server has no hero to show.
  if (game.net.role == LanRole::None || s.app.server != nullptr) return;
  const float dt = static_cast<float>(s.time.frameDt);
  SendAppearance(s, game, dt);
  SendSculpture(s, game, dt);
  SendPetState(s, game, dt);
}

}  // namespace game

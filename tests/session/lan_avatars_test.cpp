// The other players' looks and effects over the LAN: the appearance message
// as it is laid out, what a receiver keeps and logs of it, sculptures and
// pet states, the checks on replayed effects, and a guest's looks reaching
// its host over real loopback sockets.

#include "session/lan/lan_avatars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "hand_fixture.h"
#include "core/log.h"
#include "core/vector_math.h"
#include "models/model_registry.h"
#include "models/peer_avatars.h"
#include "net/lan_fixture.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/world/effects_step.h"

namespace game {
namespace {

// Little-endian reads at the message's own offsets, written out here so
// that the layout is checked against numbers, not against the composer.
uint16_t U16(const AppearanceBytes& m, size_t at) { return static_cast<uint16_t>(m[at] | m[at + 1] << 8); }
// Copied with memcpy because the offsets 75 and 79 are not multiples of four, where a float should
// not be read through a cast pointer.
float F32(const AppearanceBytes& m, size_t at) {
  float v;
  std::memcpy(&v, &m[at], 4);
  return v;
}

// Counts the recent lines that contain the text anywhere, not just at their start. The log is
// shared by the tests of the process, so the checks on repeated lines take a count before acting
// and compare with it afterwards.
size_t CountLog(const std::string& start) {
  const std::vector<std::string> lines = RecentLogLines();
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                           [&](const std::string& l) { return l.find(start) != std::string::npos; }));
}

ItemStack Stack(uint16_t id, uint8_t level, uint8_t rarity) {
  ItemStack s;
  s.id = id;
  s.count = 1;
  s.level = level;
  s.rarity = rarity;
  return s;
}

// Bytes 0 to 3 are the mark, 5 is the slot, 6 the number of choices and 7 to 22 the choices. From
// 23 to 66 come eleven worn items of four bytes, the id in two, then level and rarity, so the
// belt, entry 10, is at 23 + 40 = 63. The held item is at 67, the pet from 71 to 82, and the title
// from 83 to 130.
TEST(LanAvatars, TheAppearanceMessageIsLaidOutByteByByte) {
  Inventory inv;
  inv.equipment[0] = Stack(3, 7, 2);   // helmet
  inv.equipment[10] = Stack(9, 1, 0);  // belt
  inv.equipment[4] = Stack(4, 2, 1);
  inv.equipment[4].count = 0;  // a count of 0 is no item
  inv.selectedSlot = 2;
  inv.slots[2] = Stack(5, 1, 4);
  const std::vector<uint8_t> choices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  PetLooks pet;
  pet.out = true;
  pet.ridden = true;
  // Values too large for their fields stop at the largest allowed: the type at 65534, because
  // 65535 says there is no pet, and the variant at 255. Wrapped round they would arrive as 4464
  // and 44, which name another pet.
  pet.type = 70000;
  pet.variant = 300;
  pet.scale = 1.1f;
  pet.seatHeight = 1.25f;
  const AppearanceBytes m = ComposeAppearance(choices, inv, pet, "Campeón");
  EXPECT_EQ(std::string(m.begin(), m.begin() + 4), "GLMH");
  EXPECT_EQ(m[4], 41);
  EXPECT_EQ(m[6], 16);  // at most sixteen choices travel
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(m[7 + i], i + 1);
  EXPECT_EQ(U16(m, 23), 3);
  EXPECT_EQ(m[25], 7);
  EXPECT_EQ(m[26], 2);
  EXPECT_EQ(U16(m, 23 + 4 * 4), 65535);  // the amulet with a count of 0
  EXPECT_EQ(m[23 + 4 * 4 + 2], 0);
  EXPECT_EQ(U16(m, 23 + 4 * 10), 9);
  EXPECT_EQ(U16(m, 67), 5);
  EXPECT_EQ(m[70], 4);
  EXPECT_EQ(U16(m, 71), 65534);
  EXPECT_EQ(m[73], 255);
  EXPECT_EQ(m[74], 3);
  EXPECT_FLOAT_EQ(F32(m, 75), 1.1f);
  EXPECT_FLOAT_EQ(F32(m, 79), 1.25f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[83])), "Campeón");
  EXPECT_EQ(m[130], 0);

  // A loose pet has no seat; no pet at all is type 65535 and zeros.
  pet.ridden = false;
  const AppearanceBytes loose = ComposeAppearance({}, inv, pet, "");
  EXPECT_EQ(loose[74], 1);
  EXPECT_EQ(F32(loose, 79), 0.0f);
  EXPECT_EQ(loose[6], 0);
  const AppearanceBytes none = ComposeAppearance({}, inv, PetLooks{}, "");
  EXPECT_EQ(U16(none, 71), 65535);
  EXPECT_EQ(none[73], 0);
  EXPECT_EQ(none[74], 0);
  EXPECT_EQ(F32(none, 75), 0.0f);
}

TEST(LanAvatars, TitlesAreCutToFortySevenBytesOnACharacter) {
  struct Case {
    std::string title;
    size_t kept;
  };
  const std::string a46(46, 'a'), a45(45, 'a');
  const Case kCases[] = {
      {"", 0},
      {"Héroe", 6},
      {std::string(47, 'x'), 47},
      {std::string(60, 'x'), 47},
      {a46 + "é", 46},                   // its second byte would be the 48th
      {std::string(47, 'a') + "é", 47},  // the 48th byte starts it: cut before
      {a45 + "€", 45},                   // three bytes from the 46th
      {a45 + "é", 47},                   // fits whole
  };
  // The title's field has 48 bytes and the last is its ending zero. A cut that would fall inside a
  // character moves back to that character's first byte: 46 letters and a two-byte é make 48
  // bytes, and 46 are kept. The rest of the field must be zeros, so no half character is left
  // behind the end.
  for (const Case& c : kCases) {
    const AppearanceBytes m = ComposeAppearance({}, Inventory{}, PetLooks{}, c.title);
    const std::string sent(reinterpret_cast<const char*>(&m[83]));
    EXPECT_EQ(sent, c.title.substr(0, c.kept)) << c.title;
    for (size_t i = 83 + c.kept; i < m.size(); ++i) ASSERT_EQ(m[i], 0) << c.title << " byte " << i;
  }
}

// A registry of items and models as the drawing reads them.
struct LooksRig {
  ModelRegistry models;
  ItemRegistry items;
  LanAvatarSync sync;
  uint16_t helmetModel = kNoModelId;
  LooksRig() {
    // The items get the ids 0, 1 and 2 in this order, and the tests use those numbers directly: 1
    // is the held sword, 2 the helmet, both in itemModels below and as the default in Message(). A
    // new item has to go at the end.
    for (const char* id : {"stone", "sword", "helmet"}) {
      ItemDef d;
      d.id = id;
      d.name = id;
      if (std::string(id) == "helmet") d.model = "items/helmet";
      items.Add(std::move(d));
    }
    VoxelModel m;
    m.Init(1, 1, 1);
    m.voxels[0] = 1;
    m.palette[1] = 0xFFFFFFFFu;
    helmetModel = models.AddVariantFromModel("helmet", m);
    models.itemModels.resize(items.Count());
    models.itemModels[2].modelId = helmetModel;
  }
};

// Builds what a peer would send: a helmet at +7, a ridden pet and the given held item.
// ComposeAppearance takes no slot, so byte 5 is written afterwards, and the receiver files the
// looks under it.
AppearanceBytes Message(uint8_t slot, uint16_t held, std::vector<uint8_t> choices, uint16_t helmet = 2) {
  Inventory inv;
  inv.equipment[0] = Stack(helmet, 7, 0);
  inv.slots[0] = Stack(held, 0, 0);
  PetLooks pet;
  pet.out = true;
  pet.ridden = true;
  pet.seatHeight = 1.5f;
  AppearanceBytes m = ComposeAppearance(choices, inv, pet, "Campeón");
  m[5] = slot;
  return m;
}

TEST(LanAvatars, TheSameLooksLogOnceAndTheHeldItemAloneLogsNothing) {
  LooksRig r;
  // Slot 3 reads as player 4 in this line. The helmet is the one worn piece and gives the first
  // three figures. The held item is not among the words, so a change of it alone has nothing new
  // to log.
  const std::string line =
      "Aspecto del jugador 4: 1 piezas, hasta +7, rareza hasta 0, título «Campeón», "
      "mascota montada, colores [1,2]";
  const size_t before = CountLog(line);
  ApplyPeerAppearance(r.models, r.items, r.sync, Message(3, 1, {1, 2}));
  ApplyPeerAppearance(r.models, r.items, r.sync, Message(3, 1, {1, 2}));
  EXPECT_EQ(CountLog(line), before + 1);
  const PeerAvatar& peer = r.models.peers[3];
  EXPECT_EQ(peer.appearanceReceived, 1);
  EXPECT_EQ(peer.appearance.helmetModel, r.helmetModel);
  EXPECT_EQ(peer.appearanceHeldItem, 1);
  EXPECT_EQ(peer.pet.flags, 3);
  EXPECT_FLOAT_EQ(peer.pet.rideHeight, 1.5f);
  EXPECT_EQ(peer.options, (std::vector<uint8_t>{1, 2}));

  // Another held item: kept, not logged, no new colours.
  r.models.peers[3].rebuildVariant = 0;
  ApplyPeerAppearance(r.models, r.items, r.sync, Message(3, 0, {1, 2}));
  EXPECT_EQ(CountLog(line), before + 1);
  EXPECT_EQ(peer.appearanceHeldItem, 0);
  EXPECT_EQ(peer.rebuildVariant, 0);

  // New colours after a quiet spell: logged, and the variant is rebuilt.
  LogHeldBackLines(r.sync.looksLog, kNetLogSeconds);
  ApplyPeerAppearance(r.models, r.items, r.sync, Message(3, 0, {1, 3}));
  EXPECT_EQ(CountLog("colores [1,3]"), 1u);
  EXPECT_EQ(peer.rebuildVariant, 1);

  // An item the registry does not have shows nothing in its place.
  ApplyPeerAppearance(r.models, r.items, r.sync, Message(3, 0, {1, 3}, 500));
  // Id 500 is past the three items, so it has to be checked before it is used as an index into
  // itemModels. The model of the earlier helmet is cleared, not kept.
  EXPECT_EQ(peer.appearance.helmetModel, kNoModelId);
}

TEST(LanAvatars, ALongChoiceCountAndAnUnendedTitleAreKeptInBounds) {
  LooksRig r;
  AppearanceBytes m = Message(2, 1, {});
  // The count claims 200 choices where the message has room for 16, and the title runs to the last
  // byte with no zero. The kept copy is corrected itself: byte 6 becomes 16 and byte 130 becomes
  // 0, so later readers of appearanceMessage can take the title as a C string.
  m[6] = 200;
  std::fill(m.begin() + 83, m.end(), 'z');
  ApplyPeerAppearance(r.models, r.items, r.sync, m);
  const PeerAvatar& peer = r.models.peers[2];
  EXPECT_EQ(peer.appearanceMessage[6], 16);
  EXPECT_EQ(peer.options.size(), 16u);
  EXPECT_EQ(peer.appearanceMessage[130], 0);
  m[5] = 8;  // no such slot
  ApplyPeerAppearance(r.models, r.items, r.sync, m);
}

TEST(LanAvatars, SculptureVoxelsKeepTheirSignAndTheirMaterialStopsAtEight) {
  LooksRig r;
  LanAvatarSync sync;
  // An entry is packed as material, z, y, x from the top byte down. In 0x0C7F04FD the x byte FD is
  // -3, since the coordinates are signed bytes, and material 0C, 12, is lowered to 8. The second
  // entry is 0x05018000, whose y byte 80 is -128.
  lan::SculptureRecord rec;
  rec.slot = 2;
  // x -3, y 4, z 127, material 12; x 0, y -128, z 1, material 5.
  rec.entries = {0x0C7F04FDu, 0x050180 << 8 | 0x00u};
  const size_t before = CountLog("Escultura del jugador 2: 2 cubitos");
  ApplyPeerSculpture(r.models, sync, rec);
  ApplyPeerSculpture(r.models, sync, rec);
  EXPECT_EQ(CountLog("Escultura del jugador 2: 2 cubitos"), before + 1);
  const std::vector<SculptVoxel>& v = r.models.peers[2].sculpt;
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], (SculptVoxel{-3, 4, 127, 8}));
  EXPECT_EQ(v[1], (SculptVoxel{0, -128, 1, 5}));
  rec.entries.assign(80, 0x01000000u);  // more than 64: the first 64
  ApplyPeerSculpture(r.models, sync, rec);
  EXPECT_EQ(r.models.peers[2].sculpt.size(), 64u);
}

TEST(LanAvatars, PetStatesAreKeptByTheirSlot) {
  LooksRig r;
  lan::PetState p = lan::Make<lan::PetState>();
  p.slot = 5;
  p.state = 1;
  p.heading = -7854;
  p.x = 1, p.y = 2, p.z = 3;
  ApplyPeerPetState(r.models, p);
  const PeerAvatar& peer = r.models.peers[5];
  EXPECT_EQ(peer.petPoseReceived, 1);
  EXPECT_EQ(peer.petPose.flags, 1);
  EXPECT_EQ(peer.petPose.yaw, -7854);
  EXPECT_FLOAT_EQ(peer.petPose.position.z, 3.0f);
  p.slot = 9;
  ApplyPeerPetState(r.models, p);  // beyond the slots: nothing
  p.slot = 6;
  // One coordinate that is not a number drops the whole state, so slot 6 stays as not received
  // though its y and z are good.
  p.x = std::numeric_limits<float>::quiet_NaN();
  ApplyPeerPetState(r.models, p);
  EXPECT_EQ(r.models.peers[6].petPoseReceived, 0);
}

lan::PlayerEffect Effect(uint8_t kind, uint8_t id, Vector3 a, Vector3 c, float first = 0, float second = 0) {
  lan::PlayerEffect e = lan::Make<lan::PlayerEffect>();
  e.kind = kind;
  e.effect = id;
  e.x = a.x, e.y = a.y, e.z = a.z;
  e.secondX = a.x + 1, e.secondY = a.y, e.secondZ = a.z;
  e.thirdX = c.x, e.thirdY = c.y, e.thirdZ = c.z;
  e.valueA = first;
  e.valueB = second;
  return e;
}

TEST(LanAvatars, EffectsFarOffNotFiniteOrUnknownAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vector3 hero{10, 64, 10};
  struct Case {
    const char* what;
    lan::PlayerEffect e;
    bool taken;
  };
  lan::PlayerEffect nanValue = Effect(0, 1, {10, 64, 10}, {0, 0, 5});
  nanValue.valueA = nan;
  lan::PlayerEffect infSecond = Effect(0, 1, {10, 64, 10}, {0, 0, 5});
  infSecond.secondY = inf;
  lan::PlayerEffect huge = Effect(0, 1, {10, 64, 10}, {0, 0, 5});
  huge.zero = 0;
  huge.thirdX = 1'000'000.0f;
  // The distance is measured from the first point: in the case at 256 blocks the second point lies
  // 257 away and the effect is still taken. The limit itself is allowed, 266 - 10 = 256. The third
  // point has a check of its own, as a million in it drops an effect that starts on the hero.
  const Case kCases[] = {
      {"near", Effect(0, 1, {10, 64, 10}, {0, 0, 5}), true},
      {"256 blocks", Effect(0, 1, {266, 64, 10}, {0, 0, 5}), true},
      {"256.1 blocks", Effect(0, 1, {266.1f, 64, 10}, {0, 0, 5}), false},
      {"id 23", Effect(1, 23, {10, 64, 10}, {0, 1, 0}), true},
      {"id 24", Effect(1, 24, {10, 64, 10}, {0, 1, 0}), false},
      {"not a number", nanValue, false},
      {"infinite", infSecond, false},
      {"a million", huge, false},
  };
  for (const Case& c : kCases) {
    PeerEffect out;
    EXPECT_EQ(ReadPeerEffect(c.e, hero, out), c.taken) << c.what;
  }
  PeerEffect out;
  // Here the power is the third point's z kept within 0 to 300, and the strength the second value
  // kept within 0 to 1: 900 gives 300 and 7 gives 1. The power is not that point's length, or the
  // -4 below would give 4 and not 0.
  ASSERT_TRUE(ReadPeerEffect(Effect(0, 1, {10, 64, 10}, {0, 0, 900}, 0, 7), hero, out));
  EXPECT_FLOAT_EQ(out.power, 300.0f);
  EXPECT_FLOAT_EQ(out.strength, 1.0f);
  ASSERT_TRUE(ReadPeerEffect(Effect(0, 1, {10, 64, 10}, {0, 0, -4}, 0, -2), hero, out));
  EXPECT_FLOAT_EQ(out.power, 0.0f);
  EXPECT_FLOAT_EQ(out.strength, 0.0f);
}

struct EffectsRig {
  test::HandRig rig;
  EffectsRig() {
    StartEffects(rig.S());
    MakeLanGame(rig.S());
  }
  ~EffectsRig() { ReleaseEffects(rig.S()); }
  // Puts the effect straight into the inbox, where the network would leave it, so no socket is
  // needed. ReceivePeerEffects empties the inbox, dropped effects included, so a call is not given
  // the effects of the one before.
  void Receive(const lan::PlayerEffect& e) {
    rig.S().lanGame->net.inbox.playerEffects.push_back(e);
    ReceivePeerEffects(rig.S(), *rig.S().lanGame);
  }
};

TEST(LanAvatars, ReplayedEffectsGoToTheSecondEffectsSystem) {
  EffectsRig r;
  SessionState& s = r.rig.S();
  const Vector3 at = s.hero.body.position + Vector3{3, 1, 0};
  r.Receive(Effect(0, 0, at, {0, 0, 20}));  // a spell of id 0 is nothing
  EXPECT_TRUE(s.effects.remote.movingEffects.empty());
  r.Receive(Effect(0, 1, at, {0, 0, 20}));
  EXPECT_EQ(s.effects.remote.movingEffects.size(), 1u);
  EXPECT_TRUE(s.effects.local.movingEffects.empty());
  // A shot: its speed and gravity from the two values, hurting nobody.
  r.Receive(Effect(3, 0, at, {1, 0, 0}, 500.0f, 250.0f));
  ASSERT_EQ(s.debris.remoteShots.shots.size(), 1u);
  // The sent speed of 500 is held to 300 and the gravity of 250 to 100, so a peer's values cannot
  // go past these limits.
  EXPECT_FLOAT_EQ(Length(s.debris.remoteShots.shots[0].velocity), 300.0f);
  EXPECT_FLOAT_EQ(s.debris.remoteShots.shots[0].gravity, 100.0f);
  EXPECT_FLOAT_EQ(s.debris.remoteShots.shots[0].damage, 0.0f);
  r.Receive(Effect(3, 0, at, {0, 0, 0}, 50.0f, 10.0f));  // no direction: nothing
  EXPECT_EQ(s.debris.remoteShots.shots.size(), 1u);
  EXPECT_TRUE(s.lanGame->net.inbox.playerEffects.empty());
}

// Two sessions of this process, the host and a guest on loopback.
struct TwoPlayers {
  // Each side has its own models, as two machines would, but both share one list of races. The
  // registries and the rigs keep pointers to these members, so a TwoPlayers must not be copied or
  // moved.
  test::HandRig hostRig, guestRig;
  ModelRegistry hostModels, guestModels;
  std::vector<CreatureType> races;
  TwoPlayers() {
    CreatureType race;
    race.id = "human";
    races.push_back(race);
    for (ModelRegistry* m : {&hostModels, &guestModels}) m->races = &races;
    hostRig.app.models = &hostModels;
    guestRig.app.models = &guestModels;
    MakeLanGame(hostRig.S());
    MakeLanGame(guestRig.S());
    test::Host(Host().net);
    test::Join(Guest().net, test::HostAddress(Host().net));
    test::TickUntil(Host().net, {&Guest().net}, [&] { return test::Connected(Guest().net); });
  }
  LanGame& Host() { return *hostRig.S().lanGame; }
  LanGame& Guest() { return *guestRig.S().lanGame; }
  // One frame of the looks on both sides.
  void Frame() {
    for (test::HandRig* r : {&hostRig, &guestRig}) {
      r->S().time.frameDt = 1.0 / 60.0;
      SendOwnLooks(r->S(), *r->S().lanGame);
    }
    // The host is ticked before and after the guest: the guest can take what the host sent and
    // send its own looks, and the second host tick can receive those. This gives both directions a
    // chance to cross within one frame.
    test::TickHost(Host().net);
    test::TickGuest(Guest().net);
    test::TickHost(Host().net);
    for (test::HandRig* r : {&hostRig, &guestRig}) ReceivePeerLooks(r->S(), *r->S().lanGame);
  }
};

TEST(LanAvatars, AGuestsLooksSculptureAndPetReachItsHost) {
  TwoPlayers p;
  ASSERT_TRUE(test::Connected(p.Guest().net));
  const uint8_t slot = p.Guest().net.mySlot;
  SessionState& g = p.guestRig.S();
  const uint16_t sword = p.guestRig.AddItem("sword");
  p.guestRig.Hold(sword);
  std::vector<SculptVoxel> voxels = {{1, 2, 3, 4}, {-1, 0, 0, 8}};
  g.inventory.slots[g.inventory.selectedSlot].sculpt = EncodeSculptVoxels(voxels);
  g.saving.hero.race = "human";
  g.saving.hero.appearance = {2, 1};
  g.saving.hero.title = "Campeón";
  g.pets.pet.present = 1;
  g.pets.pet.typeIndex = 4;
  // Growth counts full fifties of level: 120 / 50 gives 2, so the scale is 1 + 2 * 0.1 = 1.2. In
  // proportion to the level it would be 1.24.
  g.pets.pet.level = 120;
  g.pets.pet.growthPer50 = 0.1f;
  g.pets.pet.body.position = Vector3{7, 65, 8};
  // Looks and pose arrive separately, so the loop waits for both, for up to 20 frames. It does not
  // wait for the sculpture, which the checks below expect to have come by then too.
  for (int i = 0; i < 20 && !(p.hostModels.peers[slot].appearanceReceived && p.hostModels.peers[slot].petPoseReceived);
       ++i)
    p.Frame();
  const PeerAvatar& seen = p.hostModels.peers[slot];
  ASSERT_EQ(seen.appearanceReceived, 1);
  EXPECT_EQ(seen.appearanceHeldItem, sword);
  EXPECT_EQ(seen.options, (std::vector<uint8_t>{2, 1}));
  EXPECT_EQ(seen.pet.type, 4);
  EXPECT_EQ(seen.pet.flags, 1);
  EXPECT_FLOAT_EQ(seen.pet.scale, 1.2f);  // two full fifties of growth
  EXPECT_EQ(seen.sculpt, voxels);
  EXPECT_EQ(seen.petPoseReceived, 1);
  EXPECT_FLOAT_EQ(seen.petPose.position.z, 8.0f);
  EXPECT_STREQ(reinterpret_cast<const char*>(&seen.appearanceMessage[83]), "Campeón");
  // The host's own looks reach the guest in slot 0.
  EXPECT_EQ(p.guestModels.peers[0].appearanceReceived, 1);

  // A hero of another race than his choices were made for sends none.
  g.saving.hero.race = "elf";
  // The flag for received looks is still set from before and cannot tell when the new message has
  // come, so a fixed five frames are run instead.
  for (int i = 0; i < 5; ++i) p.Frame();
  EXPECT_TRUE(p.hostModels.peers[slot].options.empty());

  // The guest leaves: everything the host kept of him is forgotten.
  lan::Leave(p.Guest().net);
  for (int i = 0; i < 400 && p.Host().net.players[slot].inUse; ++i) test::TickHost(p.Host().net);
  p.hostRig.S().time.frameDt = 1.0 / 60.0;
  // The ticks above are given just the network side, while the kept looks are in the session's
  // models. This call reaches both, and the checks follow it directly, so the peer whose slot is
  // no longer in use has to be forgotten here.
  SendOwnLooks(p.hostRig.S(), p.Host());
  EXPECT_EQ(p.hostModels.peers[slot].appearanceReceived, 0);
  EXPECT_TRUE(p.hostModels.peers[slot].sculpt.empty());
  EXPECT_EQ(p.hostModels.peers[slot].petPoseReceived, 0);
}

}  // namespace
}  // namespace game

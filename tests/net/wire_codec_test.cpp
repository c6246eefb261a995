// Every message of the LAN game against an independent codec written with
// Python's struct module from the protocol's tables (lan_codec.py): the
// game's records, filled field by field from the values Python drew, make
// Python's bytes; Python's bytes, read into the game's records, give back
// Python's values; the records the game reads go back to Python, which
// checks them. Short datagrams, a wrong magic and counts the length does
// not hold are refused by the readers the ticks use.

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/json.h"
#include "net/admission.h"
#include "net/inbox_records.h"
#include "net/messages.h"

namespace game {
namespace {

using namespace lan;

// Where one member lies and how its bytes are read. The offset counts from the start of the struct
// that holds it, so for a list record the caller must add the header and the records before it.
struct Field {
  const char* name;
  size_t offset;
  size_t size;
  char kind;  // 'u' unsigned, 'i' signed, 'f' float, 'b' bytes
};

// Picks the letter from the member's type at compile time. The order of the tests matters:
// std::is_signed is true for float as well, so floating point has to be asked first. An enum does
// not count as signed for that trait and gets 'u', whatever its underlying type.
template <typename M>
constexpr char KindOf() {
  if constexpr (std::is_array_v<M> || std::is_class_v<M>) {
    return 'b';
  } else if constexpr (std::is_floating_point_v<M>) {
    return 'f';
  } else if constexpr (std::is_signed_v<M>) {
    return 'i';
  } else {
    return 'u';
  }
}

// The member's own name becomes the key looked up in Python's JSON, so renaming a member here
// needs the same change in the script. Offset and size come from the compiler, so a moved or
// resized member shows up as differing bytes.
#define FIELD(T, m) \
  Field { #m, offsetof(T, m), sizeof(T::m), KindOf < std::remove_cvref_t < decltype(T::m)>>() }
// FIELD would treat a nested stack as one run of bytes. This reaches inside it, so that a mismatch
// names the member at fault. The argument "at" is the stack's offset in the outer struct, and the
// name gets a prefix, as in "stack.id".
#define STACK_FIELD(T, at, m)                                                   \
  Field {                                                                       \
    "stack." #m, at + offsetof(PackedItemStack, m), sizeof(PackedItemStack::m), \
        KindOf<std::remove_cvref_t<decltype(PackedItemStack::m)>>()             \
  }
#define STACK_FIELDS(T, at)                                                                                 \
  STACK_FIELD(T, at, id), STACK_FIELD(T, at, count), STACK_FIELD(T, at, level), STACK_FIELD(T, at, rarity), \
      STACK_FIELD(T, at, affix), STACK_FIELD(T, at, roll)

// The shape of one message: a fixed header, then as many equal records as the case holds. The
// magic and the type, bytes 0 to 4, are not in the field list because the test writes them itself.
struct Layout {
  uint8_t type = 0;
  size_t headerSize = 0;
  std::vector<Field> header;
  size_t recordSize = 0;  // 0: no list
  std::vector<Field> record;

  // The map's operator[] creates an empty Layout before the assignment fills it, so this
  // constructor is needed beside the other.
  Layout() = default;
  Layout(uint8_t t, size_t size, std::vector<Field> fields, size_t entrySize = 0, std::vector<Field> entry = {})
      : type(t), headerSize(size), header(std::move(fields)), recordSize(entrySize), record(std::move(entry)) {}
};

// Builds the table of layouts, keyed by the names the script gives its cases. A new message needs
// an entry here and a case in the script, because the test compares the two counts.
std::map<std::string, Layout> Layouts() {
  std::map<std::string, Layout> m;
  m["ServerInfo"] = {kServerInfo,
                     sizeof(ServerInfo),
                     {FIELD(ServerInfo, version), FIELD(ServerInfo, gamePort), FIELD(ServerInfo, seed),
                      FIELD(ServerInfo, players), FIELD(ServerInfo, maxPlayers), FIELD(ServerInfo, gameName),
                      FIELD(ServerInfo, modsHash), FIELD(ServerInfo, modelsHash), FIELD(ServerInfo, difficulty),
                      FIELD(ServerInfo, modCount), FIELD(ServerInfo, mods)}};
  m["JoinRequest"] = {kJoinRequest,
                      sizeof(JoinRequest),
                      {FIELD(JoinRequest, version), FIELD(JoinRequest, playerName), FIELD(JoinRequest, modsHash),
                       FIELD(JoinRequest, modelsHash), FIELD(JoinRequest, password)}};
  m["JoinAccepted"] = {kJoinAccepted,
                       sizeof(JoinAccepted),
                       {FIELD(JoinAccepted, version), FIELD(JoinAccepted, seed), FIELD(JoinAccepted, slot),
                        FIELD(JoinAccepted, difficulty), FIELD(JoinAccepted, modelsDiffer)}};
  m["JoinRefused"] = {kJoinRefused, sizeof(JoinRefused), {FIELD(JoinRefused, reason)}};
  // Carries the same type byte as JoinRefused and adds a nonce to the reason. Two entries can
  // share a type because the table is keyed by name.
  m["PasswordChallenge"] = {
      kJoinRefused, sizeof(PasswordChallenge), {FIELD(PasswordChallenge, reason), FIELD(PasswordChallenge, nonce)}};
  m["DiscoveryProbe"] = {kDiscoveryProbe, sizeof(DiscoveryProbe), {FIELD(DiscoveryProbe, padding)}};
  m["GuestPose"] = {kGuestPose,
                    sizeof(GuestPose),
                    {FIELD(GuestPose, sequence), FIELD(GuestPose, x), FIELD(GuestPose, y), FIELD(GuestPose, z),
                     FIELD(GuestPose, pitch), FIELD(GuestPose, yaw), FIELD(GuestPose, actionFlags),
                     FIELD(GuestPose, raceIndex), FIELD(GuestPose, heldItem)}};
  m["PlayerPoses"] = {kPlayerPoses,
                      sizeof(PlayerPoses),
                      {FIELD(PlayerPoses, sequence), FIELD(PlayerPoses, timeOfDay), FIELD(PlayerPoses, dayCount),
                       FIELD(PlayerPoses, weather), FIELD(PlayerPoses, count)},
                      sizeof(PoseRecord),
                      {FIELD(PoseRecord, slot), FIELD(PoseRecord, actionFlags), FIELD(PoseRecord, pitch),
                       FIELD(PoseRecord, yaw), FIELD(PoseRecord, x), FIELD(PoseRecord, y), FIELD(PoseRecord, z),
                       FIELD(PoseRecord, raceIndex), FIELD(PoseRecord, heldItem)}};
  using CR = CreatureSnapshotRecord;
  m["CreatureSnapshot"] = {kCreatureSnapshot,
                           sizeof(CreatureSnapshot),
                           {FIELD(CreatureSnapshot, poseSequence), FIELD(CreatureSnapshot, count)},
                           sizeof(CR),
                           {FIELD(CR, id), FIELD(CR, typeIndex), FIELD(CR, variant), FIELD(CR, health),
                            FIELD(CR, flags), FIELD(CR, x), FIELD(CR, y), FIELD(CR, z), FIELD(CR, yaw),
                            FIELD(CR, pitch), FIELD(CR, animationRate), FIELD(CR, level), FIELD(CR, rank)}};
  m["HitReport"] = {
      kHitReport,
      sizeof(HitReport),
      {FIELD(HitReport, target), FIELD(HitReport, amount), FIELD(HitReport, x), FIELD(HitReport, y),
       FIELD(HitReport, z), FIELD(HitReport, lookX), FIELD(HitReport, lookY), FIELD(HitReport, lookZ),
       FIELD(HitReport, attackerLevel), FIELD(HitReport, kind), FIELD(HitReport, slot), FIELD(HitReport, extra)}};
  m["GuestHit"] = {
      kGuestHit,
      sizeof(GuestHit),
      {FIELD(GuestHit, slot), FIELD(GuestHit, damage), FIELD(GuestHit, x), FIELD(GuestHit, y), FIELD(GuestHit, z)}};
  m["StatusEffectReport"] = {kStatusEffectReport,
                             sizeof(StatusEffectReport),
                             {FIELD(StatusEffectReport, target), FIELD(StatusEffectReport, status),
                              FIELD(StatusEffectReport, first), FIELD(StatusEffectReport, second)}};
  m["BlockChange"] = {kBlockChange,
                      sizeof(BlockChange),
                      {FIELD(BlockChange, x), FIELD(BlockChange, y), FIELD(BlockChange, z), FIELD(BlockChange, block),
                       FIELD(BlockChange, radiusTenths)}};
  m["BlockChangeFacing"] = {kBlockChangeFacing,
                            sizeof(BlockChangeFacing),
                            {FIELD(BlockChangeFacing, x), FIELD(BlockChangeFacing, y), FIELD(BlockChangeFacing, z),
                             FIELD(BlockChangeFacing, item), FIELD(BlockChangeFacing, facing)}};
  // One field list serves both crop messages, with offsets taken from CropChange. That holds only
  // while planting and harvesting keep the same layout and differ in their type byte.
  const std::vector<Field> crop = {FIELD(CropChange, x), FIELD(CropChange, y), FIELD(CropChange, z),
                                   FIELD(CropChange, crop), FIELD(CropChange, stage)};
  m["CropPlanted"] = {kCropPlanted, sizeof(CropPlanted), crop};
  m["CropHarvested"] = {kCropHarvested, sizeof(CropHarvested), crop};
  // For messages whose tail is a run of raw bytes: each byte is a record of its own at offset 0,
  // so the general record loops need no special case.
  const Field byte{"byte", 0, 1, 'u'};
  m["WorldChunk"] = {kWorldChunk,
                     sizeof(WorldChunk),
                     {FIELD(WorldChunk, total), FIELD(WorldChunk, offset), FIELD(WorldChunk, count)},
                     1,
                     {byte}};
  m["WorldChunkAck"] = {kWorldChunkAck, sizeof(WorldChunkAck), {FIELD(WorldChunkAck, received)}};
  // The record is the stack itself, hence the offset 0, yet its members are still named with the
  // "stack." prefix.
  m["ContainerContents"] = {kContainerContents,
                            sizeof(ContainerContents),
                            {FIELD(ContainerContents, x), FIELD(ContainerContents, y), FIELD(ContainerContents, z),
                             FIELD(ContainerContents, count)},
                            sizeof(PackedItemStack),
                            {STACK_FIELDS(PackedItemStack, 0)}};
  // The stack sits inside a larger entry here, so its offset there is added to each of its
  // members.
  m["StallListing"] = {kStallListing,
                       sizeof(StallListing),
                       {FIELD(StallListing, slot), FIELD(StallListing, count)},
                       sizeof(StallEntry),
                       {STACK_FIELDS(StallEntry, offsetof(StallEntry, stack)), FIELD(StallEntry, price)}};
  m["StallTrade"] = {
      kStallTrade,
      sizeof(StallTrade),
      {FIELD(StallTrade, result), FIELD(StallTrade, buyer), FIELD(StallTrade, seller), FIELD(StallTrade, listing),
       FIELD(StallTrade, price), STACK_FIELDS(StallTrade, offsetof(StallTrade, stack))}};
  m["PlayerAppearance"] = {
      kPlayerAppearance,
      sizeof(PlayerAppearance),
      {FIELD(PlayerAppearance, slot), FIELD(PlayerAppearance, appearance), FIELD(PlayerAppearance, end)}};
  m["PetState"] = {kPetState,
                   sizeof(PetState),
                   {FIELD(PetState, slot), FIELD(PetState, state), FIELD(PetState, heading), FIELD(PetState, x),
                    FIELD(PetState, y), FIELD(PetState, z)}};
  m["EntityState"] = {
      kEntityState,
      sizeof(EntityState),
      {FIELD(EntityState, netId), FIELD(EntityState, definition), FIELD(EntityState, flags), FIELD(EntityState, slot),
       FIELD(EntityState, x), FIELD(EntityState, y), FIELD(EntityState, z), FIELD(EntityState, vx),
       FIELD(EntityState, vy), FIELD(EntityState, vz), FIELD(EntityState, yaw), FIELD(EntityState, pitch)}};
  m["SharedObject"] = {kSharedObject,
                       sizeof(SharedObject),
                       {FIELD(SharedObject, action), FIELD(SharedObject, slot), FIELD(SharedObject, id),
                        FIELD(SharedObject, x), FIELD(SharedObject, y), FIELD(SharedObject, z), FIELD(SharedObject, vx),
                        FIELD(SharedObject, vy), FIELD(SharedObject, vz), FIELD(SharedObject, life),
                        FIELD(SharedObject, pickupDelay), STACK_FIELDS(SharedObject, offsetof(SharedObject, stack))}};
  m["UniqueDefeated"] = {kUniqueDefeated,
                         sizeof(UniqueDefeated),
                         {FIELD(UniqueDefeated, first), FIELD(UniqueDefeated, second), FIELD(UniqueDefeated, kind),
                          FIELD(UniqueDefeated, level), FIELD(UniqueDefeated, id), FIELD(UniqueDefeated, x),
                          FIELD(UniqueDefeated, y), FIELD(UniqueDefeated, z)}};
  m["PlayerEffect"] = {kPlayerEffect,
                       sizeof(PlayerEffect),
                       {FIELD(PlayerEffect, slot), FIELD(PlayerEffect, kind), FIELD(PlayerEffect, effect),
                        FIELD(PlayerEffect, zero), FIELD(PlayerEffect, x), FIELD(PlayerEffect, y),
                        FIELD(PlayerEffect, z), FIELD(PlayerEffect, secondX), FIELD(PlayerEffect, secondY),
                        FIELD(PlayerEffect, secondZ), FIELD(PlayerEffect, thirdX), FIELD(PlayerEffect, thirdY),
                        FIELD(PlayerEffect, thirdZ), FIELD(PlayerEffect, valueA), FIELD(PlayerEffect, valueB)}};
  m["ReliableWrapper"] = {kReliableWrapper,
                          sizeof(ReliableWrapper),
                          {FIELD(ReliableWrapper, sequence), FIELD(ReliableWrapper, count)},
                          1,
                          {byte}};
  // Nothing follows the type, so the field list is empty and the whole message is magic and type.
  m["Leave"] = {kLeave, sizeof(Bare), {}};
  m["KeepAlive"] = {kKeepAlive, sizeof(Bare), {}};
  m["ReliableAck"] = {kReliableAck, sizeof(ReliableAck), {FIELD(ReliableAck, delivered)}};
  m["BlockUse"] = {
      kBlockUse,
      sizeof(BlockUse),
      {FIELD(BlockUse, action), FIELD(BlockUse, slot), FIELD(BlockUse, x), FIELD(BlockUse, y), FIELD(BlockUse, z)}};
  using HE = HordeSnapshotEntry;
  m["HordeSnapshot"] = {
      kHordeSnapshot,
      sizeof(HordeSnapshot),
      {FIELD(HordeSnapshot, count)},
      sizeof(HE),
      {FIELD(HE, id), FIELD(HE, typeIndex), FIELD(HE, level), FIELD(HE, variantSeed), FIELD(HE, flags),
       FIELD(HE, health), FIELD(HE, yaw), FIELD(HE, scale), FIELD(HE, rank), FIELD(HE, x), FIELD(HE, y), FIELD(HE, z)}};
  m["AltarOffering"] = {kAltarOffering,
                        sizeof(AltarOffering),
                        {FIELD(AltarOffering, phase), FIELD(AltarOffering, slot), FIELD(AltarOffering, result),
                         FIELD(AltarOffering, zero), FIELD(AltarOffering, item), FIELD(AltarOffering, uniqueType),
                         FIELD(AltarOffering, x), FIELD(AltarOffering, y), FIELD(AltarOffering, z)}};
  m["ExplosionEffect"] = {kExplosionEffect,
                          sizeof(ExplosionEffect),
                          {FIELD(ExplosionEffect, x), FIELD(ExplosionEffect, y), FIELD(ExplosionEffect, z),
                           FIELD(ExplosionEffect, radius), FIELD(ExplosionEffect, strength)}};
  // Each entry is compared as one four-byte unsigned number, whatever parts it may be made of.
  m["PlayerSculpture"] = {kPlayerSculpture,
                          sizeof(PlayerSculpture),
                          {FIELD(PlayerSculpture, slot), FIELD(PlayerSculpture, count)},
                          4,
                          {Field{"entry", 0, 4, 'u'}}};
  m["ChatLine"] = {kChatLine,
                   sizeof(ChatLine),
                   {FIELD(ChatLine, kind), FIELD(ChatLine, slot), FIELD(ChatLine, zero), FIELD(ChatLine, name),
                    FIELD(ChatLine, text)}};
  return m;
}

// Two digits make a byte: "47ff" gives 0x47 and 0xff. An odd last digit would be dropped, and
// std::stoi throws on a pair that does not start with a hex digit.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

// Writes the high half of each byte first, in lower case. The case matters: byte fields are
// compared as text with the hex that Python wrote.
std::string ToHex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// A JSON value as the bytes of a field.
void Put(const Field& f, const data::JsonValue& v, uint8_t* at) {
  if (f.kind == 'b') {
    const std::vector<uint8_t> b = FromHex(v.text);
    // Guards the copy below, which would otherwise write past the field or read past the bytes.
    // ASSERT_EQ returns from this function only, which must therefore be void; the test itself
    // goes on.
    ASSERT_EQ(b.size(), f.size) << f.name;
    std::memcpy(at, b.data(), f.size);
  } else if (f.kind == 'f') {
    // JSON numbers arrive as doubles. Narrowing first gives the four bytes that belong on the
    // wire; copying from the double would take half of a different format.
    const float x = static_cast<float>(v.number);
    std::memcpy(at, &x, 4);
  } else if (v.IsString()) {  // a 64-bit value past a double's precision
    // A double is exact for whole numbers only up to 2 to the 53rd, so larger values come as
    // decimal text and are parsed as integers, without rounding.
    uint64_t x = 0;
    std::from_chars(v.text.data(), v.text.data() + v.text.size(), x);
    std::memcpy(at, &x, f.size);
  } else if (f.kind == 'i') {
    const int64_t x = static_cast<int64_t>(v.number);
    // Takes the low bytes of the wide value, which come first on a little-endian machine: -2 in a
    // two-byte field becomes FE FF.
    std::memcpy(at, &x, f.size);
  } else {
    // Kept apart from the signed case because converting a negative double to an unsigned type is
    // undefined.
    const uint64_t x = static_cast<uint64_t>(v.number);
    std::memcpy(at, &x, f.size);
  }
}

// The field's bytes read as the JSON value would say it.
std::string Read(const Field& f, const uint8_t* at) {
  if (f.kind == 'b') return ToHex(at, f.size);
  if (f.kind == 'f') {
    float x;
    std::memcpy(&x, at, 4);
    char text[64];
    // Nine significant digits are enough to tell any two floats apart, so equal text means equal
    // values.
    std::snprintf(text, sizeof text, "%.9g", double(x));
    return text;
  }
  if (f.kind == 'i') {
    int64_t x = 0;
    std::memcpy(&x, at, f.size);
    // Copies the sign upwards. FE FF loads as 65534; shifted left by 48 its top bit becomes the
    // sign, and shifting back by 48 fills with ones and gives -2.
    if (f.size < 8) x = (x << (64 - 8 * f.size)) >> (64 - 8 * f.size);
    return std::to_string(x);
  }
  // Starting from zero matters, as a short field fills only the low bytes.
  uint64_t x = 0;
  std::memcpy(&x, at, f.size);
  return std::to_string(x);
}

// The counterpart of Read: it must produce the same text from the JSON value that Read produces
// from the bytes, so the formats in the two functions have to change together.
std::string Expected(const Field& f, const data::JsonValue& v) {
  // Byte fields are already hex and large integers already decimal, the same forms Read returns.
  if (f.kind == 'b' || v.IsString()) return v.text;
  if (f.kind == 'f') {
    char text[64];
    // Rounded to float before printing, as the wire does. Printed straight from the double, 0.1
    // would read "0.1", while the float's bytes read back as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", double(static_cast<float>(v.number)));
    return text;
  }
  if (f.kind == 'i') return std::to_string(static_cast<int64_t>(v.number));
  return std::to_string(static_cast<uint64_t>(v.number));
}

// The readers the ticks use, by message: true when they take the datagram.
bool TakenByItsReader(const std::string& name, const std::vector<uint8_t>& d) {
  // Comes before the choice by name, so a wrong magic is refused for the messages without a branch
  // below as well.
  if (!HasMagic(d.data(), d.size())) return false;
  size_t size = 0;
  // One decoder takes all four kinds of edit. The size it reports is not looked at here; only the
  // verdict counts.
  if (name == "BlockChange" || name == "BlockChangeFacing" || name == "CropPlanted" || name == "CropHarvested") {
    EditRecord e;
    return DecodeEdit(d.data(), d.size(), e, size);
  }
  if (name == "ContainerContents") {
    ContainerRecord r;
    return DecodeContainer(d.data(), d.size(), r, size);
  }
  if (name == "StallListing") {
    StallListingRecord r;
    return DecodeStallListing(d.data(), d.size(), r, size);
  }
  if (name == "PlayerSculpture") {
    SculptureRecord r;
    return DecodeSculpture(d.data(), d.size(), r, size);
  }
  if (name == "PlayerPoses") {
    PlayerPoses head;
    // Room for one pose per slot, filled by the decoder from the datagram's list.
    PoseRecord records[kSlots];
    return DecodePlayerPoses(d.data(), d.size(), head, records);
  }
  if (name == "ServerInfo") {
    ServerEntry entry;
    return ReadServerInfo(d.data(), d.size(), LanAddress{}, entry);
  }
  return true;  // fixed-size messages: checked through their layout below
}

// The process id keeps test runs going on at the same time from overwriting each other's files.
std::string Temp(const char* name) {
  return std::string(::testing::TempDir()) + "/lan_codec_" + std::to_string(getpid()) + "_" + name;
}

// Runs the script twice. First it writes its cases; each is then built from the values, compared
// byte for byte, read back and passed to the game's reader. Last, the bytes built here go back to
// the script, which checks them with its own decoder.
TEST(WireCodec, EveryMessageAgreesWithTheIndependentCodec) {
  // Without python3 there is nothing to compare with, so the test is skipped rather than failed.
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 no está instalado";
  const std::string script = std::string(GH_SOURCE_DIR) + "/tests/net/lan_codec.py";
  const std::string written = Temp("cases.json"), built = Temp("built.json");
  // Removes both files when the test ends, also when an ASSERT returns early. Removing a file that
  // was not yet written just fails quietly.
  struct Cleanup {
    std::string a, b;
    ~Cleanup() {
      std::remove(a.c_str());
      std::remove(b.c_str());
    }
  } cleanup{written, built};
  // The quotes keep a path with spaces in one piece for the shell.
  ASSERT_EQ(std::system(("python3 '" + script + "' write '" + written + "'").c_str()), 0);
  std::ifstream in(written);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  data::JsonValue cases;
  data::JsonError error;
  ASSERT_TRUE(data::ParseJson(text, cases, error));
  const std::map<std::string, Layout> layouts = Layouts();
  // Together with the lookup by name below, this catches a message known to one side only, as long
  // as the script repeats no name.
  ASSERT_EQ(cases.items.size(), layouts.size());

  std::string out = "[";
  for (const data::JsonValue& c : cases.items) {
    const std::string name(c.GetString("name", ""));
    // Adds the message's name to any failure inside the loop, since most checks there name only
    // the field or nothing.
    SCOPED_TRACE(name);
    ASSERT_EQ(layouts.count(name), 1u);
    const Layout& layout = layouts.at(name);
    const std::vector<uint8_t> python = FromHex(std::string(c.GetString("hex", "")));
    const data::JsonValue& fields = *c.Find("fields");
    const data::JsonValue& records = *c.Find("records");
    EXPECT_EQ(layout.type, static_cast<uint8_t>(c.GetNumber("type", 0)));

    // Fill the game's records from Python's values: the same bytes.
    std::vector<uint8_t> game(layout.headerSize + records.items.size() * layout.recordSize, 0);
    // Magic and type are set by hand because no Field describes them. The buffer began as zeros,
    // so a byte that no field covers stays 0 and differs from Python's if that side has a value
    // there.
    std::memcpy(game.data(), kMagic, 4);
    game[4] = layout.type;
    // The loop below only looks up names from the C++ side; comparing the counts also reveals a
    // header field that only Python has.
    ASSERT_EQ(fields.items.size(), layout.header.size());
    for (const Field& f : layout.header) Put(f, *fields.Find(f.name), game.data() + f.offset);
    for (size_t r = 0; r < records.items.size(); ++r) {
      for (const Field& f : layout.record) {
        // A record starts after the header and the records before it. A creature snapshot has a
        // 10-byte header and 29-byte records, so record 1 starts at byte 39 and record 2 at 68.
        Put(f, *records.items[r].Find(f.name), game.data() + layout.headerSize + r * layout.recordSize + f.offset);
      }
    }
    // Compared as hex so that a failure shows both messages in readable form.
    EXPECT_EQ(ToHex(game.data(), game.size()), ToHex(python.data(), python.size()));

    // Read Python's bytes into the game's records: the same values.
    for (const Field& f : layout.header) {
      EXPECT_EQ(Read(f, python.data() + f.offset), Expected(f, *fields.Find(f.name))) << f.name;
    }
    // The first three records are enough here: they prove the offsets and the stride, and the
    // comparison above has already covered every byte of the list.
    for (size_t r = 0; r < records.items.size() && r < 3; ++r) {
      for (const Field& f : layout.record) {
        EXPECT_EQ(Read(f, python.data() + layout.headerSize + r * layout.recordSize + f.offset),
                  Expected(f, *records.items[r].Find(f.name)))
            << f.name;
      }
    }

    // The readers take it whole, and refuse a list a byte short of its
    // count or any message with another magic (each tick's own test of the
    // fixed sizes is in the host and guest tests).
    EXPECT_TRUE(TakenByItsReader(name, python));
    // The four names left out have no branch in TakenByItsReader, which would accept them at any
    // length once the magic fits. An empty list is left out too, since the missing byte would then
    // come from the header and not from a record.
    if (layout.recordSize != 0 && !records.items.empty() && name != "WorldChunk" && name != "ReliableWrapper" &&
        name != "CreatureSnapshot" && name != "HordeSnapshot") {
      const std::vector<uint8_t> shorter(python.begin(), python.end() - 1);
      EXPECT_FALSE(TakenByItsReader(name, shorter));
    }
    // One changed byte is enough. For messages without a reader of their own, this is the check
    // that exercises HasMagic.
    std::vector<uint8_t> badMagic = python;
    badMagic[0] = 'g';
    EXPECT_FALSE(TakenByItsReader(name, badMagic));

    // The text starts as "[", so a length above 1 means an entry is already there and a comma is
    // due. Names and hex digits contain nothing that JSON would need escaped.
    out += std::string(out.size() > 1 ? "," : "") + "{\"name\":\"" + name + "\",\"hex\":\"" +
           ToHex(game.data(), game.size()) + "\"}";
  }
  out += "]";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // script opens it. A named stream would still be holding its buffer.
  std::ofstream(built) << out;
  // The script reports its verdict through its exit status; anything but 0 fails the test.
  EXPECT_EQ(std::system(("python3 '" + script + "' check '" + built + "'").c_str()), 0);
}

}  // namespace
}  // namespace game

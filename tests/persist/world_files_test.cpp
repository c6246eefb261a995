/*
 * Checks the JSON files kept in a world folder: players, furniture, crops and boats. Each group
 * makes a round trip through the writer and the reader, then feeds the reader hand-written text
 * with wrong types, limits, duplicates or newer format versions. Entries that name missing items
 * or crops are kept apart in KeptWorldEntries, and for furniture and crops the tests pass that
 * object to the next save to get them back. The readers differ on failure: a refused furniture
 * text leaves the index as it was, while a refused boats file empties the list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "persist/boats_file.h"
#include "persist/furniture_file.h"
#include "persist/players_file.h"
#include "world/keys.h"
#include "world/world.h"

namespace {

using game::LoadResult;

// The world folder has to exist already, so the tests call CreateDirectories before this.
bool WorldFilesPut(const std::wstring& path, const std::string& text) {
  return game::WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
}

// The result of the read is not passed on, so callers judge by the text alone. The limit of
// 1048576 is far above what these tests write.
std::string Get(const std::wstring& path) {
  std::string text;
  game::ReadFileText(path, text, 1 << 20);
  return text;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns one. After bad text the test is marked as failed but goes on with whatever v holds.
data::JsonValue Parsed(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text;
  return v;
}

// Items: 0 "chest" (a 1x1x1 container piece), 1 "table" (2x1x1), 2 "gem".
game::ItemRegistry Items() {
  game::ItemRegistry reg;
  // The order of this list fixes the ids, and both Pieces() and the stacks below use them as plain
  // numbers.
  for (const char* id : {"chest", "table", "gem"}) {
    game::ItemDef d;
    d.id = id;
    d.maxStack = 16;
    reg.Add(std::move(d));
  }
  return reg;
}

// Tells the furniture reader which items are pieces and how many cells they take. Ids above 1 are
// no furniture and leave size untouched, so the gem can lie in a chest but cannot be placed.
game::IsFurnitureFn Pieces() {
  return [](uint16_t item, uint8_t size[3]) {
    if (item > 1) return false;
    size[0] = item == 1 ? 2 : 1;
    size[1] = 1;
    size[2] = 1;
    return true;
  };
}

// ---- players.json

TEST(PlayersFile, TheSavingPlayerMovesToTheEnd) {
  TempFolder t;
  const std::wstring world = t / L"mundo";
  game::CreateDirectories(world);
  // A stands between B and C so that its move can be seen. D has only two coordinates and E has no
  // position, so neither can be read as a player.
  ASSERT_TRUE(WorldFilesPut(world + L"\\players.json", R"({"formatVersion": 1, "players": {
    "B": {"position": [1, 2, 3]}, "A": {"position": [0, 0, 0]}, "C": {"position": [4, 5, 6], "yaw": 1},
    "D": {"position": [1, 2]}, "E": {"yaw": 3}}})"));
  game::PlayerWorldState a;
  a.position[0] = 9;
  a.hasBed = true;
  a.bed[0] = -7;
  // Each 64-bit word is written as a hex string, 255 as "ff". A JSON number held as a double could
  // not carry UINT64_MAX exactly.
  a.discovered = {255, 0, UINT64_MAX};
  a.bounties = {{"ogro", 3, 7, true}};
  std::string error;
  ASSERT_TRUE(game::SavePlayersJson(world, "A", a, error)) << error;
  const data::JsonValue root = Parsed(Get(world + L"\\players.json"));
  const data::JsonValue* players = root.Find("players");
  ASSERT_NE(players, nullptr);
  // B and C keep their order, A is taken out of the middle and added last, and the unreadable D
  // and E are not written back.
  EXPECT_EQ(players->keys, (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_NE(Get(world + L"\\players.json").find(R"("discovered": ["ff", "0", "ffffffffffffffff"])"), std::string::npos);
  game::PlayerWorldState back;
  ASSERT_TRUE(game::ReadPlayerEntry(*players->Find("A"), back));
  EXPECT_EQ(back.position[0], 9);
  EXPECT_TRUE(back.hasBed);
  EXPECT_EQ(back.bed[0], -7);
  EXPECT_EQ(back.discovered, a.discovered);
  ASSERT_EQ(back.bounties.size(), 1u);
  EXPECT_TRUE(back.bounties[0].done);
  // Nothing in this test sets pitch, so this pins the value a hero starts with.
  EXPECT_EQ(back.pitch, 0.35f);
}

// A hero named twice is read from his first entry. Another hero's save
// keeps what the reader saw: the first entry, readable or not, and never a
// later one in its place.
TEST(PlayersFile, AHeroNamedTwiceKeepsThePlaceHeWasReadAt) {
  struct Row {
    const char* players;
    bool found;
    float x;
  };
  // In the first row the key is misspelled, so the first B has no position; in the third his yaw
  // is too large for a float. Both make B not found, although a good entry for him follows. The
  // second row has two good entries and must give x 1, not 4.
  const Row rows[] = {
      {R"("B": {"positzon": [1, 2, 3]}, "B": {"position": [4, 5, 6]})", false, 0},
      {R"("B": {"position": [1, 2, 3]}, "B": {"position": [4, 5, 6]})", true, 1},
      {R"("B": {"position": [1, 2, 3], "yaw": 1e300}, "C": {"position": [7, 7, 7]}, "B": {"position": [4, 5, 6]})",
       false, 0},
  };
  for (const Row& row : rows) {
    TempFolder t;
    const std::wstring world = t / L"mundo";
    game::CreateDirectories(world);
    ASSERT_TRUE(WorldFilesPut(world + L"\\players.json",
                              std::string(R"({"formatVersion": 1, "players": {)") + row.players + "}}"));
    // The first pass reads the hand-written file, the second the one that A's save has just
    // rewritten. If that save had kept the later B, the second pass would find him at x 4.
    for (int save = 0; save < 2; ++save) {
      game::PlayerWorldState b;
      std::vector<std::string> problems;
      EXPECT_EQ(game::LoadPlayerState(world, "B", b, problems), row.found) << row.players << " save " << save;
      EXPECT_EQ(b.position[0], row.x) << row.players << " save " << save;
      EXPECT_TRUE(problems.empty());
      std::string error;
      ASSERT_TRUE(game::SavePlayersJson(world, "A", game::PlayerWorldState{}, error)) << error;
    }
  }
}

TEST(PlayersFile, EntryRepairs) {
  struct Case {
    const char* json;
    bool ok;
  };
  // The number 1e300 is valid JSON but does not fit a float, so it spoils the whole entry, in yaw
  // as much as in position. A string in place of a number does the same.
  const Case positions[] = {
      {R"({"position": [1, 2, 3]})", true},
      {R"({"position": [1, 2]})", false},
      {R"({"position": [1, "2", 3]})", false},
      {R"({"position": [1, 1e300, 3]})", false},
      {R"({})", false},
      {R"({"position": [0, 0, 0], "yaw": 1e300})", false},
  };
  for (const Case& c : positions) {
    game::PlayerWorldState s;
    EXPECT_EQ(game::ReadPlayerEntry(Parsed(c.json), s), c.ok) << c.json;
  }
  game::PlayerWorldState s;
  // Past the position, a bad part costs only itself. Of the discovered words, the empty one, the
  // one of 17 digits, "xyz" and the number 5 are dropped, which leaves three. The bed at 1.5 is
  // ignored. The first bounty has level 0 raised to 1 and day -1 raised to 0; the one without
  // "unique" and the bare 7 are left out.
  ASSERT_TRUE(game::ReadPlayerEntry(Parsed(R"({"position": [0, 0, 0],
      "discovered": ["ff", "0", "FFFFFFFFFFFFFFFF", "", "12345678901234567", "xyz", 5],
      "bed": [1.5, 2, 3], "bounties": [{"unique": "a", "level": 0, "day": -1}, {"level": 3}, 7]})"),
                                    s));
  EXPECT_EQ(s.discovered, (std::vector<uint64_t>{255, 0, UINT64_MAX}));
  EXPECT_FALSE(s.hasBed);
  ASSERT_EQ(s.bounties.size(), 1u);
  EXPECT_EQ(s.bounties[0].level, 1);
  EXPECT_EQ(s.bounties[0].day, 0u);
  // The limit lies between 99999999, which is accepted with either sign, and 100000000, which is
  // not.
  const std::pair<const char*, bool> beds[] = {
      {"[99999999, 0, 0]", true}, {"[100000000, 0, 0]", false}, {"[-99999999, 0, 0]", true}, {"[1, 2]", false}};
  for (auto [bed, ok] : beds) {
    game::PlayerWorldState b;
    // A bad bed must not cost the hero his place, so the entry has to be read in every row.
    ASSERT_TRUE(game::ReadPlayerEntry(Parsed(std::string(R"({"position": [0, 0, 0], "bed": )") + bed + "}"), b));
    EXPECT_EQ(b.hasBed, ok) << bed;
  }
}

// A players.json that cannot be read is set aside, not overwritten: the
// places of the other players stay on disk.
TEST(PlayersFile, AnUnreadableFileIsSetAsideAndReported) {
  TempFolder t;
  const std::wstring world = t / L"mundo";
  game::CreateDirectories(world);
  ASSERT_TRUE(WorldFilesPut(world + L"\\players.json", "{\"players\": {\"B\": "));
  game::PlayerWorldState s;
  // A value other than zero, so that a load that fails but still writes to the state would be
  // noticed.
  s.position[1] = 70;
  std::vector<std::string> problems;
  game::LoadPlayerState(world, "A", s, problems);
  ASSERT_EQ(problems.size(), 1u);
  // rfind with start 0 matches only at the beginning, so this means "starts with". The message
  // gives the path with forward slashes, although the test builds it with backslashes.
  EXPECT_EQ(problems[0].rfind(t.native + "/mundo/players.json:", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find("; se ha apartado como players.json.damaged-"), std::string::npos) << problems[0];
  EXPECT_EQ(s.position[1], 70);  // defaults kept
  std::string error;
  ASSERT_TRUE(game::SavePlayersJson(world, "A", s, error));
  // Counts the copies that hold the cut text unchanged; a renamed file with other contents would
  // not count.
  int aside = 0;
  for (const std::wstring& p : game::ListFiles(world, L"players.json.damaged-*")) {
    aside += Get(p) == "{\"players\": {\"B\": ";
  }
  EXPECT_EQ(aside, 1);
  // The same at save time, when the file went bad during the session.
  ASSERT_TRUE(WorldFilesPut(world + L"\\players.json", "[]"));
  // "[]" parses but is not an object, and it is set aside just like broken text. The second copy
  // needs a name of its own: if it replaced the first, only one file would be listed below.
  ASSERT_TRUE(game::SavePlayersJson(world, "A", s, error));
  EXPECT_EQ(game::ListFiles(world, L"players.json.damaged-*").size(), 2u);
}

// A players.json of a newer game is told, read by no one and never written
// over, neither by the session's read nor by a save; a version this game
// writes (or one that is no number) is read as usual.
TEST(PlayersFile, ANewerGamesFileIsToldAndLeftAsItIs) {
  struct Case {
    const char* version;
    const char* formato;  // in the message; null: read as usual
  };
  // A version written as a string is not taken as a number, so "2" in quotes is read as usual. 1.5
  // is above 1 and is refused, though the message shows it cut to 1; 1e300 is shown as the largest
  // 32-bit value, 4294967295.
  const Case kCases[] = {
      {"1", nullptr},       {"\"2\"", nullptr},     {"0", nullptr},
      {"2", "(formato 2)"}, {"1.5", "(formato 1)"}, {"1e300", "(formato 4294967295)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.version);
    TempFolder t;
    const std::wstring world = t / L"mundo";
    game::CreateDirectories(world);
    const std::wstring path = world + L"\\players.json";
    const std::string text = std::string(R"({"formatVersion": )") + c.version +
                             R"(, "players": {"A": {"position": [1, 2, 3]}, "B": {"position": [4, 5, 6]}}})";
    ASSERT_TRUE(WorldFilesPut(path, text));
    game::PlayerWorldState a;
    std::vector<std::string> problems;
    // Starts as true so that the load has to clear it for a file it can read.
    bool keep = true;
    EXPECT_EQ(game::LoadPlayerState(world, "A", a, problems, &keep), c.formato == nullptr);
    EXPECT_EQ(keep, c.formato != nullptr);
    std::string error;
    // The save is not given keep, so it must find the newer version in the file by itself.
    const bool saved = game::SavePlayersJson(world, "A", a, error);
    EXPECT_EQ(saved, c.formato == nullptr);
    if (c.formato == nullptr) {
      EXPECT_TRUE(problems.empty());
      EXPECT_EQ(a.position[0], 1);
      continue;
    }
    const std::string said = t.native + "/mundo/players.json: guardado con una versión más nueva del juego " +
                             c.formato + "; no se escribe encima";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], said);
    EXPECT_EQ(error, said);
    EXPECT_EQ(a.position[0], 0);  // the defaults
    EXPECT_EQ(Get(path), text);
    // Neither a damaged copy nor a temporary file may be left beside a file that was not touched.
    EXPECT_TRUE(game::ListFiles(world, L"players.json.*").empty());
  }
}

// Something put in players.json's place after the start (a FIFO, a link to
// nowhere) is named by the save, which writes nothing and leaves it there.
TEST(PlayersFile, WhatIsNotAFileAtSaveTimeIsNamedAndLeft) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "dangling link");
    TempFolder t;
    const std::wstring world = t / L"mundo";
    game::CreateDirectories(world);
    // mkfifo, symlink and lstat need the path in the system's own form, which is also the form the
    // error message shows.
    const std::string native = game::NativePath(world + L"\\players.json");
    if (fifo) {
      ASSERT_EQ(mkfifo(native.c_str(), 0600), 0);
    } else {
      // The target ending in ".nada" is never created, so the link leads nowhere.
      ASSERT_EQ(symlink((native + ".nada").c_str(), native.c_str()), 0);
    }
    std::string error;
    EXPECT_FALSE(game::SavePlayersJson(world, "A", game::PlayerWorldState{}, error));
    EXPECT_EQ(error, native + ": " + game::kNotAFileText);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and fail, as its target does not exist.
    ASSERT_EQ(lstat(native.c_str(), &st), 0);
    EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    // Staged into a save's batch, the same.
    game::SaveBatch batch;
    EXPECT_FALSE(game::SavePlayersJson(world, "A", game::PlayerWorldState{}, error, &batch));
    EXPECT_EQ(error, native + ": " + game::kNotAFileText);
    EXPECT_TRUE(batch.targets.empty());
    EXPECT_FALSE(game::IsRegularFile(world + L"\\players.json.tmp"));
  }
}

// ---- furniture.json

TEST(FurnitureFile, RoundTripAndRepairs) {
  const game::ItemRegistry items = Items();
  game::ObjectIndex index;
  game::PlacedObject chest;
  chest.x = -5;
  chest.y = 64;
  chest.z = -1;
  chest.item = 0;
  ASSERT_TRUE(game::World::PlaceObject(index, chest));
  game::ItemStack gems;
  gems.id = 2;
  gems.count = 5;
  // Slot 0 is empty on purpose: the gems must come back in slot 1 and not move up to fill the gap.
  index.containers[game::MakeCellKey(-5, 64, -1)] = {game::ItemStack(), gems};
  index.containers[game::MakeCellKey(1, 1, 1)] = {game::ItemStack()};  // all empty: not written
  index.looted.insert(game::MakeCellKey(3, 70, -9));
  const std::string text = game::SaveFurnitureJson(index, items);
  EXPECT_NE(text.find(R"({ "item": "chest", "x": -5, "y": 64, "z": -1, "facing": 0 })"), std::string::npos);
  // Only the empty container at (1, 1, 1) could have written this text.
  EXPECT_EQ(text.find(R"("x": 1,)"), std::string::npos);
  game::ObjectIndex back;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_EQ(game::ReadFurniture(text, "muebles", items, Pieces(), back, warnings, error), LoadResult::Loaded);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(back.byOrigin.size(), 1u);
  // Asserted before indexing, since asking for slot 1 of a container that did not come back would
  // read past its end.
  ASSERT_EQ(back.containers.count(game::MakeCellKey(-5, 64, -1)), 1u);
  EXPECT_EQ(back.containers[game::MakeCellKey(-5, 64, -1)][1].count, 5);
  EXPECT_EQ(back.looted.count(game::MakeCellKey(3, 70, -9)), 1u);

  // Reads into the same index, so the counts below also show that a successful read replaces the
  // old contents. y 70000 and x 9000000 are out of range and dropped with no warning. The chest's
  // facing 7 becomes 0, the table overlaps that chest, and the lamp is unknown. Of the looted
  // cells only the first is kept, with 1.7 cut to 1.
  ASSERT_EQ(game::ReadFurniture(R"({"furniture": [
      {"item": "chest", "x": 0, "y": 70000, "z": 0}, {"item": "chest", "x": 9000000, "y": 1, "z": 0},
      {"item": "chest", "x": 0, "y": 1, "z": 0, "facing": 7}, {"item": "table", "x": 0, "y": 1, "z": 0},
      {"item": "lamp", "x": 5, "y": 1, "z": 5}],
      "looted": [[1.7, 2, 3], [1, "2", 3], ["a", 2, 3], [1, 2]]})",
                                "muebles", items, Pieces(), back, warnings, error),
            LoadResult::Loaded);
  EXPECT_EQ(back.byOrigin.size(), 1u);
  EXPECT_EQ(back.byOrigin.begin()->second.facing, 0);
  EXPECT_EQ(back.looted.size(), 1u);
  EXPECT_EQ(back.looted.count(game::MakeCellKey(1, 2, 3)), 1u);
  const std::vector<std::string> want = {
      "Muebles: 1 ya no existen en los mods; se guardan aparte y sus celdas quedan como bloques vacíos que se pueden "
      "picar",
      "Muebles: 1 solapados con otro; se han saltado"};
  EXPECT_EQ(warnings, want);
}

// The reader takes a looted cell's y from -32768 to 32767; each one read
// stays looted through a save and a second read, so the chest does not
// fill again.
TEST(FurnitureFile, EveryLootedCellReadStaysLootedAfterASave) {
  const game::ItemRegistry items = Items();
  const std::string text = R"({"looted": [[1, -64, 1], [-5, 61, 7], [0, -32768, 0], [0, 32767, 0], [0, -1, 0],
                                          [8000000, 0, -8000000], [2, 0.9, 2], [3, -0.9, 3]]})";
  game::ObjectIndex index;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_EQ(game::ReadFurniture(text, "muebles", items, Pieces(), index, warnings, error), LoadResult::Loaded);
  EXPECT_EQ(index.looted.size(), 8u);  // 0.9 and -0.9 both truncate to 0
  // Written out by hand with the cut values, so [3, -0.9, 3] is looked up at y 0. Rounding down
  // would have put it at y -1.
  const std::array<int32_t, 3> cells[] = {{1, -64, 1}, {-5, 61, 7}, {0, -32768, 0},         {0, 32767, 0},
                                          {0, -1, 0},  {2, 0, 2},   {8000000, 0, -8000000}, {3, 0, 3}};
  for (const auto& [x, y, z] : cells) {
    EXPECT_EQ(index.looted.count(game::MakeCellKey(x, y, z)), 1u) << x << " " << y << " " << z;
  }
  const std::string saved = game::SaveFurnitureJson(index, items);
  EXPECT_NE(saved.find("[1, -64, 1]"), std::string::npos) << saved;
  game::ObjectIndex back;
  ASSERT_EQ(game::ReadFurniture(saved, "muebles", items, Pieces(), back, warnings, error), LoadResult::Loaded);
  EXPECT_EQ(back.looted, index.looted);
}

TEST(FurnitureFile, RefusalsLeaveTheIndexAlone) {
  const game::ItemRegistry items = Items();
  game::ObjectIndex index;
  // A mark to recognise the old index by: each refusal below must leave it as the only looted
  // cell.
  index.looted.insert(7);
  std::vector<std::string> warnings;
  std::string error;
  // The second argument is the name put before the message, so a text that came from a host can be
  // told from a file.
  EXPECT_EQ(game::ReadFurniture("[]", "muebles del anfitrión", items, Pieces(), index, warnings, error),
            LoadResult::Refused);
  EXPECT_EQ(error, "muebles del anfitrión: se esperaba un objeto");
  EXPECT_EQ(game::ReadFurniture("{\"formatVersion\": 3}", "f.json", items, Pieces(), index, warnings, error),
            LoadResult::Refused);
  EXPECT_EQ(error, "f.json: guardado con una versión más nueva del juego (formato 3)");
  EXPECT_EQ(game::ReadFurniture("{", "f.json", items, Pieces(), index, warnings, error), LoadResult::Refused);
  // Only the start is compared, because the rest is the JSON parser's own wording.
  EXPECT_EQ(error.rfind("f.json: ", 0), 0u);
  EXPECT_EQ(index.looted.size(), 1u);
}

// Furniture and chest stacks of a mod that was taken out are written back
// by every save and come back with the mod.
TEST(FurnitureFile, UnknownEntriesAreKeptAndComeBack) {
  game::ItemRegistry items = Items();
  // The throne and the ruby are not in the registry yet. The gem shares its container with the
  // ruby, so one container is split: the gem goes to the index and the ruby to the kept entries.
  const std::string text = R"({"formatVersion": 2,
    "furniture": [{"item": "throne", "x": 4, "y": 60, "z": 4, "facing": 2}],
    "contents": [{"x": -5, "y": 64, "z": -1, "items": [{"slot": 0, "item": "gem", "count": 2},
                                                         {"slot": 1, "item": "ruby", "count": 3}]}]})";
  game::ObjectIndex index;
  game::KeptWorldEntries kept;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_EQ(game::ReadFurniture(text, "f", items, Pieces(), index, warnings, error, &kept), LoadResult::Loaded);
  EXPECT_EQ(kept.furniture.size(), 1u);
  ASSERT_EQ(kept.containerItems.size(), 1u);
  // The throne's warning comes first, at index 0.
  EXPECT_EQ(warnings[1], "Cofres: 1 pilas de objetos que ya no existen se guardan aparte por si vuelven");
  // Two saves later, the mod comes back.
  std::string saved = game::SaveFurnitureJson(index, items, &kept);
  // A new index and a new kept object are used for each read, so whatever survives must have gone
  // through the saved text.
  game::ObjectIndex again;
  game::KeptWorldEntries kept2;
  ASSERT_EQ(game::ReadFurniture(saved, "f", items, Pieces(), again, warnings, error, &kept2), LoadResult::Loaded);
  saved = game::SaveFurnitureJson(again, items, &kept2);
  game::ItemDef throne;
  throne.id = "throne";
  // The two new items get ids that no earlier read has seen. This works because the file names
  // items by their text id, not by number.
  const uint16_t throneId = items.Add(std::move(throne));
  game::ItemDef ruby;
  ruby.id = "ruby";
  const uint16_t rubyId = items.Add(std::move(ruby));
  // Pieces() refuses every id above 1, so the throne needs a test of its own. It still lets only
  // the chest, the table and the throne through.
  auto pieces = [throneId](uint16_t item, uint8_t size[3]) {
    if (item != throneId && item > 1) return false;
    size[0] = size[1] = size[2] = 1;
    return true;
  };
  game::ObjectIndex restored;
  game::KeptWorldEntries none;
  // The reads before this one told of missing items; after the clear, only the last read can fill
  // the list.
  warnings.clear();
  ASSERT_EQ(game::ReadFurniture(saved, "f", items, pieces, restored, warnings, error, &none), LoadResult::Loaded);
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(none.furniture.empty());
  EXPECT_TRUE(none.containerItems.empty());
  ASSERT_EQ(restored.byOrigin.size(), 1u);
  EXPECT_EQ(restored.byOrigin.begin()->second.item, throneId);
  EXPECT_EQ(restored.byOrigin.begin()->second.facing, 2);
  const auto& chest = restored.containers[game::MakeCellKey(-5, 64, -1)];
  // The ruby is back in slot 1 of the same container, beside the gem that was never set apart.
  ASSERT_EQ(chest.size(), 2u);
  EXPECT_EQ(chest[0].id, 2);
  EXPECT_EQ(chest[1].id, rubyId);
  EXPECT_EQ(chest[1].count, 3);
}

// ---- crops.json

TEST(CropsFile, RoundTripAndRepairs) {
  std::vector<game::CropDef> defs(2);
  defs[0].id = "wheat";
  defs[1].id = "carrot";
  game::CropMap crops;
  // The crop is an index into defs, so 1 is the carrot. The time needs more than 32 bits, and 0.75
  // is exact in binary, so both can be compared without a tolerance.
  crops[game::MakeCellKey(-3, 64, 9)] = {1, 0.75f, 12345678901234ull};
  const std::string text = game::SaveCropsJson(crops, game::CropNameByIndex(defs));
  game::CropMap back;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_EQ(game::ReadCrops(text, "c", game::CropIndexByName(defs), back, warnings, error), LoadResult::Loaded);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.begin()->second.crop, 1);
  EXPECT_EQ(back.begin()->second.growth, 0.75f);
  EXPECT_EQ(back.begin()->second.lastUpdate, 12345678901234ull);

  game::KeptWorldEntries kept;
  // A negative growth and one that is no number both become 0, and those plants stay. Only the
  // melon, which has no definition, goes to the kept entries.
  ASSERT_EQ(game::ReadCrops(R"({"crops": [{"crop": "wheat", "x": 1, "y": 2, "z": 3, "growth": -0.5},
      {"crop": "wheat", "x": 1, "y": 2, "z": 4, "growth": "x", "lastUpdate": -1},
      {"crop": "melon", "x": 1, "y": 2, "z": 5}]})",
                            "c", game::CropIndexByName(defs), back, warnings, error, &kept),
            LoadResult::Loaded);
  EXPECT_EQ(back.size(), 2u);
  for (const auto& [cell, crop] : back) EXPECT_EQ(crop.growth, 0.0f);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Cultivos: 1 plantas de cultivos que ya no existen se guardan aparte por si vuelven");
  ASSERT_EQ(kept.crops.size(), 1u);
  // Written back before the live crops, so a crop planted on the same cell
  // since keeps its place.
  crops.clear();
  // Wheat on the very cell where the kept melon stood.
  crops[game::MakeCellKey(1, 2, 5)] = {0, 0.5f, 1};
  const std::string again = game::SaveCropsJson(crops, game::CropNameByIndex(defs), &kept);
  EXPECT_LT(again.find("melon"), again.find("wheat"));
  // Added at the end so that wheat and carrot keep their indexes 0 and 1.
  defs.push_back(game::CropDef());
  defs[2].id = "melon";
  ASSERT_EQ(game::ReadCrops(again, "c", game::CropIndexByName(defs), back, warnings, error), LoadResult::Loaded);
  // Both records are now valid and share a cell. The later one in the text wins, so the wheat (0)
  // stays and the melon (2) does not replace it.
  EXPECT_EQ(back[game::MakeCellKey(1, 2, 5)].crop, 0);
  // Format 2 is already too new for crops, while the furniture reader accepts it.
  EXPECT_EQ(game::ReadCrops("{\"formatVersion\": 2}", "c", game::CropIndexByName(defs), back, warnings, error),
            LoadResult::Refused);
}

// ---- boats.json

TEST(BoatsFile, RoundTripAndRepairs) {
  TempFolder t;
  const std::wstring world = t / L"mundo";
  game::CreateDirectories(world);
  const game::ItemRegistry items = Items();
  // The first boat has three empty slots and the second a gem stack in slot 1. The positions and
  // the yaw are exact in binary, so they can be compared directly after the round trip.
  std::vector<game::BoatRecord> boats(2);
  boats[0].type = "boat";
  boats[0].x = 1.5f;
  boats[0].y = 62;
  boats[0].cargo.resize(3);
  boats[1].type = "raft";
  boats[1].yaw = 1.25f;
  boats[1].cargo = {game::ItemStack(), game::ItemStack()};
  boats[1].cargo[1].id = 2;
  boats[1].cargo[1].count = 4;
  const std::string text = game::WriteBoatsJson(boats, items);
  EXPECT_EQ(text.find("cargo"), text.rfind("cargo"));  // the all-empty cargo is not written
  ASSERT_TRUE(WorldFilesPut(world + L"\\boats.json", text));
  std::vector<game::BoatRecord> back;
  std::vector<std::string> problems;
  ASSERT_EQ(game::LoadBoatsJson(world, items, back, problems), LoadResult::Loaded);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].x, 1.5f);
  EXPECT_EQ(back[1].yaw, 1.25f);
  EXPECT_EQ(back[1].cargo[1].count, 4);
  EXPECT_TRUE(problems.empty());

  struct Case {
    const char* text;
    LoadResult result;
    // Null means that the load must report nothing.
    const char* problem;
  };
  // Text without a "boats" list is refused without a word. A position of three values with a wrong
  // one, such as 1024.5 for y or the string "1", is called impossible, and an empty type counts as
  // missing. Such a boat is left out, but the file still counts as loaded.
  const Case cases[] = {
      {R"({"formatVersion": 3, "boats": []})", LoadResult::Refused,
       "boats.json es de una versión más nueva del juego; las barcas no se cargan"},
      {R"({"formatVersion": 2})", LoadResult::Refused, nullptr},
      {R"({"boats": [{"type": "boat", "position": [0, 1024.5, 0]}]})", LoadResult::Loaded,
       "boats.json: una barca con una posición imposible; se deja fuera"},
      {R"({"boats": [{"type": "", "position": [0, 1, 0]}]})", LoadResult::Loaded,
       "boats.json: una barca sin 'type' o sin 'position' de 3 números; se deja fuera"},
      {R"({"boats": [{"type": "boat", "position": [0, "1", 0]}]})", LoadResult::Loaded,
       "boats.json: una barca con una posición imposible; se deja fuera"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WorldFilesPut(world + L"\\boats.json", c.text));
    // Cleared for each case so that the comparison below sees this case's message alone.
    problems.clear();
    EXPECT_EQ(game::LoadBoatsJson(world, items, back, problems), c.result) << c.text;
    // The first case starts with the two boats of the round trip still in the list, so even a
    // refused file has to empty it.
    EXPECT_TRUE(back.empty());
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty());
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
  }
  // The folder is never created; a missing file has its own result and is not mixed up with a
  // refusal.
  EXPECT_EQ(game::LoadBoatsJson(t / L"nada", items, back, problems), LoadResult::NoFile);
  // Cargo of items that no longer exist: the file is copied aside before
  // the first save.
  ASSERT_TRUE(WorldFilesPut(
      world + L"\\boats.json",
      R"({"boats": [{"type": "boat", "position": [0, 1, 0], "cargo": [{"slot": 0, "item": "x", "count": 1}]}]})"));
  game::KeptWorldEntries kept;
  problems.clear();
  // The unknown item does not make the load fail: the result is still Loaded, with one problem
  // told and the flag raised for the coming save.
  ASSERT_EQ(game::LoadBoatsJson(world, items, back, problems, &kept), LoadResult::Loaded);
  EXPECT_TRUE(kept.copyBoatsBeforeSave);
  EXPECT_EQ(problems.size(), 1u);
}

}  // namespace

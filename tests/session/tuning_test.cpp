/*
 * Checks how tuning JSON is turned into settings, and what the player is told when a value is
 * wrong. The loaders take a mods folder or the path of one file, fill a settings struct and add
 * their messages to a list that the caller owns. A refused number leaves a default in place, and
 * the rest of the file is still read. The tests compare both the resulting values and the
 * messages, in order, so changing a limit, a default or a wording shows up here. Most write their
 * own small files; one loads the files kept in the source tree.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "session/support/session_tuning.h"
#include "session/support/tuning_fields.h"
#include "session/support/world_tuning.h"
#include "world/block_names.h"

namespace {

// Uses EXPECT because gtest's ASSERT can't be used in a function that returns a value; text that
// doesn't parse marks the test as failed, and the test goes on.
data::JsonValue Parsed(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << text;
  return v;
}

// A mods folder of one test, with the files it writes.
struct Mods {
  TempFolder t;
  // Creates the parent folders first, since an output stream doesn't make them. The stream is a
  // temporary, so the file is closed and complete when Put returns.
  void Put(const std::string& relative, const std::string& text) {
    std::string path = t.native + "/" + relative;
    game::CreateDirectories(game::ParentDirectory(game::Utf8ToWide(path)));
    std::ofstream(path, std::ios::binary) << text;
  }
  // Joins the texts as they are, so the relative path must begin with its own separator.
  std::wstring Path(const wchar_t* relative) const { return t.wide + relative; }
};

// Calls each reader directly on one parsed object, with starting values that differ from the input
// so that a refused value can be told from an accepted one.
TEST(TuningFields, EveryReaderAndItsMessage) {
  std::vector<std::string> problems;
  const data::JsonValue o = Parsed(R"({"b": 1, "n": 0.31, "edge": 0.3, "s": "x", "fare": 15.9, "neg": -1,
                                      "big": 1000001, "list": ["a", 2], "text": "a"})");
  const game::TuningContext c{&o, &problems};
  bool flag = true;
  // 1 isn't a JSON bool, so the flag stays true and a message is added; the absent key after it
  // changes nothing and says nothing.
  game::ReadJsonBool(c, "b", &flag);
  game::ReadJsonBool(c, "absent", &flag);
  float f = 7;
  // 0.31 is just over the limit of 0.3 and leaves f at 7; the next read, exactly 0.3, is taken.
  game::ReadJuiceNumber(c, "n", &f, 0.3f);
  game::ReadJuiceNumber(c, "edge", &f, 0.3f);
  EXPECT_FLOAT_EQ(f, 0.3f);  // a bound is accepted
  float climate = 2;
  game::ReadJsonFloatInRange(c, "s", &climate, 0, 10);
  float incursion = 4;
  game::ReadIncursionsNumber(c, "big", &incursion, 0, 27);
  float meteor = 1;
  game::ReadMeteorsNumber(c, "neg", &meteor, 0, 1);
  uint64_t fare = 40;
  // The fraction is cut, not rounded: 15.9 gives 15. The next two, -1 and 1000001, lie just
  // outside 0 to 1000000 and leave the 15 alone.
  game::ReadTransportFare(c, "fare", &fare);
  EXPECT_EQ(fare, 15u);
  game::ReadTransportFare(c, "neg", &fare);
  game::ReadTransportFare(c, "big", &fare);
  EXPECT_EQ(fare, 15u);
  std::vector<std::string> list = {"default"};
  // The list replaces the default one. The number 2 becomes an empty text and keeps its place, so
  // the result still has two entries.
  game::ReadIdList(c, "list", &list);
  EXPECT_EQ(list, (std::vector<std::string>{"a", ""}));
  game::ReadIdList(c, "text", &list);
  EXPECT_EQ(list.size(), 2u);
  // With the parsed flag false the reader does nothing, even though 0.31 lies between 0 and 24:
  // time stays 18 and no message is added.
  const bool parsed = false;
  float time = 18;
  game::ReadTimeNumber({&parsed, &o, &problems}, "n", &time, 0, 24);
  EXPECT_EQ(time, 18);
  const bool yes = true;
  game::ReadTimeNumber({&yes, &o, &problems}, "s", &time, 0, 24);
  EXPECT_TRUE(flag);
  EXPECT_EQ(climate, 2);
  EXPECT_EQ(incursion, 4);
  EXPECT_EQ(meteor, 1);
  // Messages come in the order of the calls, each with the file its reader serves. The absent key
  // and the unparsed read have no line here.
  const std::vector<std::string> want = {
      "combat/juice.json: 'b' debe ser true o false",
      "combat/juice.json: 'n' fuera de rango; se usa el de siempre",
      "world/climate.json: 's' fuera de rango; se usa el de siempre",
      "world/incursions.json: 'big' fuera de rango",
      "world/meteors.json: 'neg' fuera de rango",
      "economy/transport.json: 'neg' debe ser un número de 0 a 1000000",
      "economy/transport.json: 'big' debe ser un número de 0 a 1000000",
      "world/climate.json: 'text' debe ser una lista",
      "world/time.json: 's' fuera de rango; se usa el de siempre",
  };
  EXPECT_EQ(problems, want);
}

TEST(SessionTuning, TimeFile) {
  struct Case {
    const char* text;  // null: no file
    float daySeconds;
    float sleepFrom;
    std::size_t problems;
  };
  // Minutes become seconds: 1440 gives 86400 and 10 gives 600, while 0.5 is under the minimum of 1
  // and falls back to 20 minutes, 1200. Leaving out dayMinutes in a file that exists is a problem
  // too, so the sleepFrom 22 case expects one. A sleepFrom of 30 is refused and gives 18.
  const Case cases[] = {
      {nullptr, 1200, 18, 0},
      {R"({"sleepFrom": 22})", 1200, 22, 1},
      {R"({"dayMinutes": 1440})", 86400, 18, 0},
      {R"({"dayMinutes": 0.5, "sleepFrom": 21})", 1200, 21, 1},
      {R"({"dayMinutes": 10, "sleepFrom": 30})", 600, 18, 1},
      {R"({"sleepFrom": 22)", 1200, 18, 1},  // a broken file: one message only, sleep keys not read
      {"", 1200, 18, 1},
  };
  for (const Case& c : cases) {
    Mods mods;
    if (c.text != nullptr) mods.Put("world/time.json", c.text);
    game::TimeSettings time;
    // 3 is neither the default nor a value in the cases, so reading 18 back proves that the loader
    // resets the field even without a file.
    time.sleepFrom = 3;
    std::vector<std::string> problems;
    game::LoadTimeSettings(mods.t.wide, time, problems);
    EXPECT_EQ(time.daySeconds, c.daySeconds) << (c.text ? c.text : "none");
    EXPECT_EQ(time.sleepFrom, c.sleepFrom) << (c.text ? c.text : "none");
    EXPECT_EQ(problems.size(), c.problems) << (c.text ? c.text : "none");
    // Picks the cases whose one problem is dayMinutes, by leaving out the text with the sleepFrom
    // of 30. The case without a file expects no problems, so its null text never reaches
    // std::string.
    if (c.problems == 1 && std::string(c.text).find("30") == std::string::npos) {
      EXPECT_EQ(problems[0], "world/time.json: 'dayMinutes' debe ser un número de 1 a 1440; se usan 20");
    }
  }
}

TEST(SessionTuning, OtherFiles) {
  Mods mods;
  // Valid JSON, but a list where an object is expected, which is a different message from a bad
  // value.
  mods.Put("combat/juice.json", "[]");
  // 7.9 is cut to 7; the airship fare isn't named, so it keeps its 40.
  mods.Put("economy/transport.json", R"({"carriageFare": 7.9})");
  mods.Put("world/incursions.json", R"({"relicSlots": 28, "groupRadius": 64})");
  // 300.9 is cut to 300. Of the three cores only adamantite is a block; 'cheese' and the 5, read
  // as an empty name, are each reported and dropped.
  mods.Put("world/meteors.json", R"({"minDanger": 300.9, "cores": ["adamantite", "cheese", 5]})");
  game::SessionTuning tuning;
  std::vector<std::string> problems;
  game::LoadSessionTuning(mods.t.wide, tuning, problems);
  EXPECT_EQ(tuning.fares.carriageFare, 7u);
  EXPECT_EQ(tuning.fares.airshipFare, 40u);
  EXPECT_EQ(tuning.incursions.relicSlots, 4);
  EXPECT_EQ(tuning.incursions.groupRadius, 64);
  EXPECT_EQ(tuning.meteors.minDanger, 300);
  uint8_t adamantite = 0;
  // The block's number is looked up by name, so the test doesn't depend on the order of the
  // blocks.
  ASSERT_TRUE(game::BlockIdFromName("adamantite", adamantite));
  EXPECT_EQ(tuning.meteors.cores, std::vector<uint8_t>{adamantite});
  const std::vector<std::string> want = {
      "combat/juice.json: se esperaba un objeto",
      "world/incursions.json: 'relicSlots' fuera de rango",
      "world/meteors.json: 'cores' nombra 'cheese', que no es un bloque",
      "world/meteors.json: 'cores' nombra '', que no es un bloque",
  };
  EXPECT_EQ(problems, want);
  // A broken incursions file is the incursion rules' to report.
  Mods quiet;
  quiet.Put("world/incursions.json", "{");
  problems.clear();
  // The settings still hold the 64 read above, so 128 afterwards shows that a broken file puts the
  // default back, though silently.
  game::LoadIncursionGroupSettings(quiet.t.wide, tuning.incursions, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(tuning.incursions.groupRadius, 128);
}

TEST(WorldTuning, Climate) {
  Mods mods;
  // An empty list is a valid answer and leaves no sand mounts, while a text in place of a list is
  // refused and the two default mushrooms stay. 10.7 is cut to 10.
  mods.Put("world/climate.json", R"({"boltRadius": 2, "boltBurnLeaves": 10.7, "sandMounts": [], "mushrooms": "x"})");
  game::ClimateTuning climate;
  std::vector<std::string> problems;
  game::LoadClimateTuning(mods.Path(L"\\world\\climate.json"), climate, problems);
  EXPECT_EQ(climate.boltRadius, 22);
  EXPECT_EQ(climate.boltBurnLeaves, 10);
  EXPECT_TRUE(climate.sandMounts.empty());
  EXPECT_EQ(climate.mushrooms.size(), 2u);
  const std::vector<std::string> want = {"world/climate.json: 'boltRadius' fuera de rango; se usa el de siempre",
                                         "world/climate.json: 'mushrooms' debe ser una lista"};
  EXPECT_EQ(problems, want);
  problems.clear();
  game::ClimateTuning defaults;
  // A file that isn't there is no problem: the defaults stand and nothing is reported.
  game::LoadClimateTuning(mods.Path(L"\\nada.json"), defaults, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(defaults.sandMounts.size(), 3u);
}

TEST(WorldTuning, Sculpt) {
  Mods mods;
  // The gold cube mixes good and bad entries: 'luck' is unknown, a critChance of 3 is out of range
  // and the effect 'nope' is refused, yet its damage of 0.5, scaleValue and burn effect are kept.
  // The last two names aren't forge materials.
  mods.Put("equipment/sculpt.json", R"({"materials": {
      "iron_cube": {},
      "gold_cube": {"stats": {"luck": 1, "damage": 0.5, "critChance": 3}, "scaleValue": true,
                    "effects": [{"type": "burn", "on": "hit", "value": 1, "seconds": 2}, {"type": "nope"}]},
      "mud_cube": {},
      "wind_spirit": 5}})");
  game::SculptTuning sculpt;
  sculpt[1].stats.damage = 9;  // reset whole by "iron_cube": {}
  std::vector<std::string> problems;
  game::LoadSculptTuning(mods.Path(L"\\equipment\\sculpt.json"), sculpt, problems);
  EXPECT_EQ(sculpt[1].stats.damage, 0);
  // An empty entry doesn't make every stat zero: blockMove rests at 1.
  EXPECT_EQ(sculpt[1].stats.blockMove, 1.0f);
  EXPECT_EQ(sculpt[4].stats.damage, 0.5f);
  EXPECT_TRUE(sculpt[4].scaleValue);
  EXPECT_EQ(sculpt[4].effects.size(), 1u);
  ASSERT_EQ(problems.size(), 5u);
  EXPECT_EQ(problems[0], "equipment/sculpt.json: 'gold_cube': 'luck' no existe");
  EXPECT_EQ(problems[1].rfind("equipment/sculpt.json: 'gold_cube': 'critChance' debe estar entre", 0), 0u);
  EXPECT_EQ(problems[2].rfind("equipment/sculpt.json: 'gold_cube': ", 0), 0u);
  EXPECT_EQ(problems[3], "equipment/sculpt.json: 'mud_cube' no es un material de la forja");
  EXPECT_EQ(problems[4], "equipment/sculpt.json: 'wind_spirit' no es un material de la forja");
  Mods bare;
  bare.Put("equipment/sculpt.json", "{}");
  problems.clear();
  game::LoadSculptTuning(bare.Path(L"\\equipment\\sculpt.json"), sculpt, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"equipment/sculpt.json: falta 'materials'"});
}

// The files the game ships load without a single problem.
TEST(ShippedTuning, LoadsClean) {
  const std::wstring mods = game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  std::vector<std::string> problems;
  game::SessionTuning tuning;
  game::LoadSessionTuning(mods, tuning, problems);
  game::ClimateTuning climate;
  game::LoadClimateTuning(mods + L"\\world\\climate.json", climate, problems);
  game::SculptTuning sculpt;
  game::LoadSculptTuning(mods + L"\\equipment\\sculpt.json", sculpt, problems);
  // problems[0] is evaluated only when the check fails, and then the list has at least one entry.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(tuning.time.daySeconds, 1200);
  EXPECT_EQ(tuning.meteors.cores.size(), 2u);
  // Starts at 1, so entry 0 isn't asked to give anything. Each other material must have an effect
  // or a stat that isn't zero.
  for (std::size_t m = 1; m < sculpt.size(); ++m) {
    bool gives = !sculpt[m].effects.empty();
    // Walks the stats as a row of floats from armor on, which holds only while armor is the first
    // member of StatBlock and all its members are floats. Index 10 is skipped, so a value there
    // doesn't count as giving something; adding or moving a stat means checking that number again.
    const float* f = &sculpt[m].stats.armor;
    for (std::size_t i = 0; i < sizeof(game::StatBlock) / sizeof(float); ++i) gives = gives || (i != 10 && f[i] != 0);
    EXPECT_TRUE(gives) << "material " << m << " gives nothing";
  }
}

}  // namespace

namespace {

TEST(SessionTuning, SleepingThroughStorms) {
  struct Case {
    const char* text;
    bool sleepInStorm;
    std::size_t problems;
  };
  // Each text gives dayMinutes, since leaving it out would add a problem of its own. A missing
  // sleepInStorm means true without a message, while 1 isn't accepted as a bool: it is reported
  // and the default true is used.
  const Case cases[] = {
      {R"({"dayMinutes": 20})", true, 0},
      {R"({"dayMinutes": 20, "sleepInStorm": false})", false, 0},
      {R"({"dayMinutes": 20, "sleepInStorm": 1})", true, 1},
  };
  for (const Case& c : cases) {
    Mods mods;
    mods.Put("world/time.json", c.text);
    game::TimeSettings time;
    std::vector<std::string> problems;
    game::LoadTimeSettings(mods.t.wide, time, problems);
    EXPECT_EQ(time.sleepInStorm, c.sleepInStorm) << c.text;
    // ASSERT rather than EXPECT, because problems[0] is read below.
    ASSERT_EQ(problems.size(), c.problems) << c.text;
    if (c.problems == 1) {
      EXPECT_EQ(problems[0], "world/time.json: 'sleepInStorm' debe ser true o false; se usa el de siempre");
    }
  }
}

}  // namespace

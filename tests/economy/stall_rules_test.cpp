/*
 * Checks how the stall's rules are read from JSON: what a missing, broken or partly wrong file
 * leaves in the rules, and which messages it adds. Most tests write a small file into a temporary
 * folder through Load() and then compare both the rules and the complete problem list. A value out
 * of range is not a failed load: the loader still returns true, reports the key and falls back to
 * its default. Only text that does not parse, or whose root is not an object, returns false. The
 * last test reads the shipped file instead.
 */
#include "economy/stall_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"

namespace game {
namespace {

// GoogleTest builds a new fixture for each test, but within one test the rules carry over from
// load to load; only the problems are cleared, so each check sees the messages of its own load.
struct StallFile : ::testing::Test {
  TempFolder t;
  data::ProblemList problems;
  StallRules rules;
  bool Load(const std::string& text) {
    const std::wstring path = t / L"stall.json";
    EXPECT_TRUE(WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
    problems.clear();
    return LoadStallRules(path, rules, problems);
  }
};

// Builds the full message for a refused value, so the wording is pinned too: Range("slots", "1 y
// 8") ends in "'slots' debe estar entre 1 y 8; se usa el valor por defecto".
std::string Range(const char* key, const char* bounds) {
  return std::string("economy/stall.json: '") + key + "' debe estar entre " + bounds + "; se usa el valor por defecto";
}

TEST_F(StallFile, AMissingFileKeepsTheDefaultsSilently) {
  // Moved off its default first, so the 0.6 expected below proves that the loader resets the rules
  // even when there is no file.
  rules.customerChance = 0.1f;
  EXPECT_TRUE(LoadStallRules(t / L"nada.json", rules, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.slots, 8u);
  EXPECT_FLOAT_EQ(rules.markupMin, 0.5f);
  EXPECT_FLOAT_EQ(rules.markupMax, 3.0f);
  EXPECT_FLOAT_EQ(rules.markupStep, 0.1f);
  EXPECT_FLOAT_EQ(rules.markupStart, 1.0f);
  EXPECT_FLOAT_EQ(rules.customerRadius, 32.0f);
  EXPECT_FLOAT_EQ(rules.customerInterval, 20.0f);
  EXPECT_FLOAT_EQ(rules.customerChance, 0.6f);
  EXPECT_FLOAT_EQ(rules.customerTolerance, 1.6f);
  EXPECT_FLOAT_EQ(rules.resendSeconds, 5.0f);
}

TEST_F(StallFile, ABrokenFileSaysWhereAndKeepsTheDefaults) {
  // The text breaks off after a complete pair; the 0.2 already written there must not reach the
  // rules.
  EXPECT_FALSE(Load("{\"customerChance\": 0.2,"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("economy/stall.json:", 0), 0u) << problems[0];
  EXPECT_FLOAT_EQ(rules.customerChance, 0.6f);
  // Valid JSON with the wrong root: there is no place in the text to point at, so the position is
  // 0:0.
  EXPECT_FALSE(Load("[1, 2]"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "economy/stall.json:0:0: se esperaba un objeto");
}

// Every key at both ends of its range and just past them; the markup
// bounds are given room so that no swap or clamp hides the value read.
TEST_F(StallFile, EachKeyTakesItsWholeRangeAndRefusesBeyond) {
  // The numbers are kept as text because they are pasted into the JSON as they stand.
  struct Case {
    const char* key;
    const char* lower;
    const char* upper;
    const char* below;
    const char* above;
    const char* bounds;
    float StallRules::*field;
  };
  static const Case kCases[] = {
      {"markupMin", "0.05", "10", "0.04", "10.5", "0.05 y 10", &StallRules::markupMin},
      {"markupMax", "0.05", "100", "0.04", "101", "0.05 y 100", &StallRules::markupMax},
      {"markupStep", "0.01", "10", "0.009", "10.1", "0.01 y 10", &StallRules::markupStep},
      {"markupStart", "0.05", "100", "0.04", "101", "0.05 y 100", &StallRules::markupStart},
      {"customerRadius", "1", "256", "0.9", "257", "1 y 256", &StallRules::customerRadius},
      {"customerInterval", "1", "3600", "0.5", "3601", "1 y 3600", &StallRules::customerInterval},
      {"customerChance", "0", "1", "-0.01", "1.01", "0 y 1", &StallRules::customerChance},
      {"customerTolerance", "1", "100", "0.99", "100.5", "1 y 100", &StallRules::customerTolerance},
      {"resendSeconds", "0.5", "120", "0.4", "121", "0.5 y 120", &StallRules::resendSeconds},
  };
  const StallRules defaults;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    const std::string key = std::string(c.key);
    // Without the extra keys the default bounds would interfere: markupMin at 10 would exceed the
    // default maximum of 3 and be swapped, and markupStart at 100 would be pulled down to 3.
    auto file = [&](const char* value) {
      std::string room;
      if (key == "markupMin" || key == "markupStart") room += R"("markupMax": 100, )";
      if (key == "markupMax" || key == "markupStart") room += R"("markupMin": 0.05, )";
      return "{" + room + "\"" + key + "\": " + value + "}";
    };
    for (const char* v : {c.lower, c.upper}) {
      ASSERT_TRUE(Load(file(v)));
      EXPECT_TRUE(problems.empty()) << v;
      EXPECT_FLOAT_EQ(rules.*c.field, std::stof(v)) << v;
    }
    // A number in quotes is refused with the same message as one out of range.
    for (const char* v : {c.below, c.above, "\"1\""}) {
      ASSERT_TRUE(Load(file(v)));
      EXPECT_EQ(problems, std::vector<std::string>{Range(c.key, c.bounds)}) << v;
      EXPECT_FLOAT_EQ(rules.*c.field, defaults.*c.field) << v;
    }
  }
}

TEST_F(StallFile, SlotsAreWholeOffersFromOneToEight) {
  struct Case {
    const char* value;
    uint32_t slots;
    bool refused;
  };
  // A fraction is cut off, so 3.9 gives 3 without complaint. A refused value becomes the default
  // 8, not the nearest bound: 0.5 would otherwise give 1.
  static const Case kCases[] = {{"1", 1, false}, {"8", 8, false},  {"3.9", 3, false},
                                {"12", 8, true}, {"0.5", 8, true}, {"\"4\"", 8, true}};
  for (const Case& c : kCases) {
    ASSERT_TRUE(Load(std::string("{\"slots\": ") + c.value + "}"));
    EXPECT_EQ(rules.slots, c.slots) << c.value;
    EXPECT_EQ(problems, c.refused ? std::vector<std::string>{Range("slots", "1 y 8")} : std::vector<std::string>{})
        << c.value;
  }
}

TEST_F(StallFile, MarkupBoundsTheWrongWayRoundAreSwappedAndTheStartFollows) {
  // After the swap the bounds are 2 and 4; the default start of 1 lies below them and is raised to
  // 2, with no message of its own.
  ASSERT_TRUE(Load(R"({"markupMin": 4, "markupMax": 2})"));
  EXPECT_EQ(problems, std::vector<std::string>{"economy/stall.json: 'markupMax' menor que 'markupMin'; se cambian"});
  EXPECT_FLOAT_EQ(rules.markupMin, 2.0f);
  EXPECT_FLOAT_EQ(rules.markupMax, 4.0f);
  EXPECT_FLOAT_EQ(rules.markupStart, 2.0f);
  // 50 is within markupStart's own range, so nothing is reported, yet it is lowered to the maximum
  // of 2.
  ASSERT_TRUE(Load(R"({"markupMax": 2, "markupStart": 50})"));
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(rules.markupStart, 2.0f);
}

TEST_F(StallFile, TheShippedFileWritesOutTheCustomerKeysWithoutComplaint) {
  const std::wstring path = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/economy/stall.json");
  // The raw text is searched because a key left out takes its default silently, and the loaded
  // values alone would not show it missing.
  std::string text;
  ASSERT_TRUE(ReadFileText(path, text));
  for (const char* key : {"\"customerRadius\"", "\"customerInterval\"", "\"customerChance\"", "\"customerTolerance\""})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  ASSERT_TRUE(LoadStallRules(path, rules, problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_FLOAT_EQ(rules.customerChance, 0.6f);
  EXPECT_FLOAT_EQ(rules.customerTolerance, 1.6f);
}

}  // namespace
}  // namespace game

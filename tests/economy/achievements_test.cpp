// Achievements, titles and the codex journal.
#include "economy/achievements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
#include "economy/economy_fixture.h"

namespace game {
namespace {

using test::Market;

// A bad entry does not stop the load: each one adds a problem, in file order, and the good ones
// still reach the list. Of the eight entries here, only the first 'cazador' and 'come' survive.
TEST(AchievementFile, BadEntriesAreNamedAndSkipped) {
  test::DataFile file;
  data::ProblemList problems;
  std::vector<Achievement> list;
  LoadAchievements(file.Write(L"achievements.json", R"({"groups": {"gente": ["lobo", "oso"]}, "achievements": [
    {"id": "cazador", "name": "Cazador", "desc": "Vence a 5", "title": "Cazadora",
     "goal": {"event": "kill", "target": "group:gente", "count": 5}, "reward": {"xp": 100}},
    {"id": "cazador", "name": "Otro", "goal": {"event": "kill"}},
    {"name": "Sin id", "goal": {"event": "kill"}},
    {"id": "sin_nombre", "goal": {"event": "kill"}},
    {"id": "sin_objetivo", "name": "Nada"},
    {"id": "mal", "name": "Mal", "goal": {"event": "kill", "count": 0}},
    {"id": "premio_raro", "name": "Mal", "goal": {"event": "kill"}, "reward": 3},
    {"id": "come", "name": "Come", "goal": {"event": "eat"}}
  ]})"),
                   list, problems);
  // Messages carry this fixed label instead of the temporary file's path; the second load, from
  // b.json, reports under the same one.
  const std::string L = "guide/achievements.json";
  EXPECT_EQ(problems,
            (data::ProblemList{
                L + ": el logro 'cazador' está repetido; vale el primero",
                L + ": un logro sin 'id' o sin 'name'; se salta", L + ": un logro sin 'id' o sin 'name'; se salta",
                L + ": 'sin_objetivo': falta 'goal'; se salta", L + ": 'mal': 'count' debe ser de 1 o más; se salta",
                L + ": 'premio_raro': 'reward' debe ser un objeto {xp, items}; se salta"}));
  // 'come' is the second survivor: the event "eat" draws no complaint, and a goal may leave out
  // both target and count.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].title, "Cazadora");
  EXPECT_EQ(list[0].desc, "Vence a 5");
  // "group:gente" is replaced by the group's members while loading, so the goal holds plain ids in
  // the group's order.
  EXPECT_EQ(list[0].goal.targets, (std::vector<std::string>{"lobo", "oso"}));
  problems.clear();
  // The list still holds two achievements from the first load. A file without 'achievements' must
  // empty it, not leave the old ones in place.
  LoadAchievements(file.Write(L"b.json", R"({"logros": []})"), list, problems);
  EXPECT_EQ(problems, (data::ProblemList{L + ": falta la lista 'achievements'"}));
  EXPECT_TRUE(list.empty());
}

// The goal accepts any target ("*"), and the texts derive from the id: "luego" becomes "Logro
// luego" and "Haz luego", which the tests then expect.
Achievement Make(const std::string& id, const std::string& event, uint64_t count, const std::string& title = "",
                 RewardSpec reward = {}) {
  Achievement a;
  a.id = id;
  a.name = "Logro " + id;
  a.desc = "Haz " + id;
  a.goal = {event, {"*"}, count, false};
  a.title = title;
  a.reward = std::move(reward);
  return a;
}

// Tests fill the list and the counters, call Evaluate and read back the rows, unlocked ids and
// feedback. The market is declared before the hero because members are built in that order and the
// hero keeps a pointer to its items.
struct Codex {
  Market m;
  test::Hero hero{m.items};
  std::vector<Achievement> list;
  std::vector<JournalCollection> journal;
  AchievementState state;
  std::vector<std::string> unlocked;
  std::string worn;
  // Each call passes the same state, so the counter revision remembered by one evaluation decides
  // what the next one does. "J" is the key text that shows up in the hint for wearing a title.
  void Evaluate(bool dead = false) {
    EvaluateAchievements(list, journal, state, {&unlocked, &worn, "J"}, hero.counters, dead, hero.delivery,
                         hero.feedback);
  }
};

TEST(Achievements, UnlockTogetherInFileOrderWithTheirTitles) {
  Codex c;
  c.list = {Make("uno", "kill", 1, "Cazadora"), Make("otro", "kill", 1), Make("luego", "kill", 5)};
  // One kill meets both goals of count 1 and leaves 'luego' at 1 of 5. The two unlock in a single
  // evaluation, and only the one with a title gets the hint.
  IncrementStatistic(c.hero.counters, "kill", "lobo");
  c.Evaluate();
  EXPECT_EQ(c.unlocked, (std::vector<std::string>{"uno", "otro"}));
  EXPECT_EQ(
      c.hero.feedback.messages,
      (std::vector<std::string>{"¡Logro: Logro uno!  Título «Cazadora» (J para llevarlo)", "¡Logro: Logro otro!"}));
  ASSERT_EQ(c.hero.feedback.sounds.size(), 2u);
  EXPECT_FLOAT_EQ(c.hero.feedback.sounds[1].volume, 0.8f);
  // Rows cover the whole list, locked achievements included, at the same index: row 2 is 'luego'.
  ASSERT_EQ(c.state.rows.size(), 3u);
  EXPECT_EQ(c.state.rows[0].done, 1);
  EXPECT_EQ(c.state.rows[2].done, 0);
  EXPECT_EQ(c.state.rows[2].progress, 1u);
  EXPECT_EQ(c.state.rows[2].target, 5u);
  EXPECT_EQ(c.state.rows[2].description, "Haz luego");
}

TEST(Achievements, WhatARewardCompletesWaitsForTheNextChange) {
  Codex c;
  // The bread paid by 'pan' counts as obtained too, so it meets the goal of 'tres_panes' during
  // the evaluation that pays it.
  c.list = {Make("pan", "obtain", 1, "", {0, {{"bread", 1}}}), Make("tres_panes", "obtain", 1)};
  // Narrowed from "*" so that the stone below cannot complete it; only the bread from the reward
  // can.
  c.list[1].goal.targets = {"bread"};
  IncrementStatistic(c.hero.counters, "obtain", "stone");
  c.Evaluate();
  EXPECT_EQ(c.unlocked, (std::vector<std::string>{"pan"}));
  EXPECT_EQ(c.state.lastRevision, c.hero.counters.revision);  // the reward's change is already seen
  // No counter has moved since the last call, so the revision matches and nothing unlocks,
  // although the bread goal is already met.
  c.Evaluate();
  EXPECT_EQ(c.unlocked.size(), 1u);
  // An unrelated event is enough: it raises the revision, and the goals are checked again.
  IncrementStatistic(c.hero.counters, "kill", "lobo");
  c.Evaluate();
  EXPECT_EQ(c.unlocked, (std::vector<std::string>{"pan", "tres_panes"}));
}

TEST(Achievements, DeadHeroesWaitAndUnlockedOnesNeverReturn) {
  Codex c;
  c.list = {Make("uno", "kill", 1)};
  c.unlocked = {"uno", "retirado"};  // one the file no longer has
  IncrementStatistic(c.hero.counters, "kill", "lobo");
  c.Evaluate(true);
  EXPECT_TRUE(c.state.rows.empty());
  // The call for the dead hero must not use up the change: with no new event in between, this one
  // still builds the rows.
  c.Evaluate();
  // The id without an achievement stays in the unlocked list but gets no row: two ids, one row.
  EXPECT_EQ(c.unlocked.size(), 2u);
  EXPECT_TRUE(c.hero.feedback.messages.empty());
  ASSERT_EQ(c.state.rows.size(), 1u);
  EXPECT_EQ(c.state.rows[0].done, 1);
}

TEST(Achievements, WearingATitleMarksEveryRowWithIt) {
  Codex c;
  // 'a' and 'b' share a title, 'd' unlocks without one, and 'e' has one but stays locked because
  // nothing is crafted.
  c.list = {Make("a", "kill", 1, "Cazadora"), Make("b", "kill", 1, "Cazadora"), Make("c", "kill", 1, "Otra"),
            Make("d", "kill", 1), Make("e", "craft", 1, "Artesana")};
  IncrementStatistic(c.hero.counters, "kill", "lobo");
  c.Evaluate();
  // Drops the unlock messages, so the counts below see only what WearTitle says.
  c.hero.feedback = {};
  EXPECT_TRUE(WearTitle(c.list, c.unlocked, 1, c.worn, c.state.rows, c.hero.feedback));
  EXPECT_EQ(c.worn, "Cazadora");
  EXPECT_EQ(c.hero.feedback.messages, (std::vector<std::string>{"Llevas el título «Cazadora»"}));
  std::vector<uint8_t> worn;
  for (const CodexAchievementRow& r : c.state.rows) worn.push_back(r.worn);
  // The worn title is matched by its text, so choosing index 1 also marks row 0.
  EXPECT_EQ(worn, (std::vector<uint8_t>{1, 1, 0, 0, 0}));
  // Not unlocked, no title, already worn, out of range: nothing.
  EXPECT_FALSE(WearTitle(c.list, c.unlocked, 4, c.worn, c.state.rows, c.hero.feedback));
  EXPECT_FALSE(WearTitle(c.list, c.unlocked, 3, c.worn, c.state.rows, c.hero.feedback));
  EXPECT_FALSE(WearTitle(c.list, c.unlocked, 0, c.worn, c.state.rows, c.hero.feedback));
  EXPECT_FALSE(WearTitle(c.list, c.unlocked, 9, c.worn, c.state.rows, c.hero.feedback));
  EXPECT_EQ(c.hero.feedback.messages.size(), 1u);
}

TEST(Journal, SixCollectionsCountedFromTheCounters) {
  Market m;
  std::vector<CreatureType> types = {test::WildType("lobo", "Lobo", 1), test::WildType("granjero", "Granjero", 1),
                                     test::WildType("oso", "Oso", 1)};
  // Villagers stay out of the bestiary: three types give two entries, and 'oso' moves up to index
  // 1.
  types[1].factionRole = static_cast<uint8_t>(FactionRole::Villager);
  // Grades are indexed by block id, as blockDrops is. A drop is listed when its block has a grade
  // above 0, so four drops give two minerals.
  std::array<uint8_t, 256> grades{};
  grades[7] = 2;
  grades[8] = 3;
  grades[9] = 1;
  m.items.blockDrops[7] = m.iron_ore;
  m.items.blockDrops[8] = m.iron_ore;  // listed once
  m.items.blockDrops[9] = m.coal;
  m.items.blockDrops[10] = m.stone;  // grade 0: not a mineral
  FarmingData farming;
  farming.crops.resize(2);
  farming.crops[0].produce = m.berries;
  // A crop with this produce adds no entry: two crops, one plant in the herbal.
  farming.crops[1].produce = 65535;
  FishingData fishing;
  fishing.fish.resize(1);
  fishing.fish[0].item = m.meat;
  const JournalSources sources{&types, &m.items, &grades, &farming, &fishing, &m.recipes};
  const std::vector<JournalCollection> journal = BuildJournalCollections(sources);
  ASSERT_EQ(journal.size(), 6u);
  std::vector<std::string> titles;
  for (const JournalCollection& j : journal) titles.push_back(j.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Bestiario", "Minerales", "Herbario", "Peces", "Biomas", "Forja"}));
  ASSERT_EQ(journal[0].entries.size(), 2u);
  EXPECT_EQ(journal[0].entries[1].id, "oso");
  ASSERT_EQ(journal[1].entries.size(), 2u);
  EXPECT_EQ(journal[1].entries[0].id, "iron_ore");
  EXPECT_EQ(journal[1].entries[1].id, "coal");
  ASSERT_EQ(journal[2].entries.size(), 1u);
  EXPECT_EQ(journal[4].entries.size(), 40u);
  EXPECT_EQ(journal[4].entries[0].id, "ocean");
  // The forge lists the weapons, armour, jewels and shields the recipes
  // make: not the wings, not the off-hand crate.
  std::vector<std::string> forge;
  // The expected order is the one in which Market adds its recipes. Its food and its pick have no
  // recipe there, so they cannot appear.
  for (const ItemCatalogEntry& e : journal[5].entries) forge.push_back(e.id);
  EXPECT_EQ(forge, (std::vector<std::string>{"club", "iron_sword", "long_bow", "iron_helmet", "iron_chest",
                                             "copper_ring", "amber_amulet", "wooden_shield", "rune_blade"}));

  PlayerCounters counters;
  AddStatistic(counters, "kill", "lobo", 2);
  AddStatistic(counters, "tame", "lobo", 1);
  AddStatistic(counters, "fish", "cooked_meat", 0);  // never fished
  const CodexGroup bestiary = BuildJournalView(journal[0], counters);
  EXPECT_EQ(bestiary.name, "Bestiario");
  // Two kills and one taming add up to 3.
  EXPECT_EQ(bestiary.entries[0].count, 3u);
  EXPECT_EQ(bestiary.entries[0].name, "Lobo");
  EXPECT_EQ(bestiary.entries[1].count, 0u);
  // Counts the entries seen at least once, not the events: the wolf's 3 and the bear's 0 give 1.
  EXPECT_EQ(bestiary.done, 1u);
  const CodexGroup fish = BuildJournalView(journal[3], counters);
  EXPECT_EQ(fish.entries[0].count, 0u);
  EXPECT_EQ(fish.done, 0u);
}

}  // namespace
}  // namespace game

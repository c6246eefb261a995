/*
 * Loads achievements from JSON, tests their goals against the hero's counters, and builds the
 * codex journal from the same counters. LoadAchievements fills the list, and
 * BuildJournalCollections turns the game's data tables into lists of entries that hold no counts.
 * EvaluateAchievements then joins both with the counters: it unlocks what is met, grants rewards
 * and rebuilds the rows and journal views in AchievementState. WearTitle works between evaluations
 * and patches those rows in place. Rows keep the order of the achievement list, so one index
 * serves both.
 */
#include "economy/achievements.h"

#include <algorithm>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
#include "content/items/item_registry.h"
#include "content/items/rarity_rolls.h"
#include "content/items/recipes.h"
#include "core/files.h"
#include "player/counters.h"
#include "world/terrain_names.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr std::string_view kAchievementsLabel = "guide/achievements.json";

// Appends one achievement, or reports why it is skipped and leaves the list as it was. An element
// that is no object keeps its empty id and so falls into the same rejection as one without an id.
void ReadAchievement(const data::JsonValue& element, const TargetGroups& groups, std::vector<Achievement>& list,
                     data::ProblemList& problems) {
  Achievement a;
  if (element.IsObject()) {
    a.id = element.GetString("id", "");
    a.name = element.GetString("name", "");
    a.desc = element.GetString("desc", "");
    a.title = element.GetString("title", "");
  }
  if (a.id.empty() || a.name.empty()) {
    GoalFileProblem(problems, kAchievementsLabel, ": un logro sin 'id' o sin 'name'; se salta");
    return;
  }
  // Compares only with achievements already accepted. If the first "a" was skipped for a bad goal,
  // a later valid "a" still loads.
  if (std::any_of(list.begin(), list.end(), [&](const Achievement& b) { return b.id == a.id; })) {
    GoalFileProblem(problems, kAchievementsLabel, ": el logro '" + a.id + "' está repetido; vale el primero");
    return;
  }
  std::string reason;
  if (!ParseGoalAndReward(element, groups, a.goal, a.reward, reason)) {
    GoalFileProblem(problems, kAchievementsLabel, ": '" + a.id + "': " + reason + "; se salta");
    return;
  }
  list.push_back(std::move(a));
}

JournalCollection Collection(std::string title, std::vector<std::string> events) {
  JournalCollection c;
  c.title = std::move(title);
  c.events = std::move(events);
  return c;
}

// Dereferences `s.items` unchecked. BuildJournalCollections calls the builders that come here only
// when the registry is set.
void AddItemEntries(const JournalSources& s, JournalCollection& c, const std::vector<uint16_t>& ids) {
  for (uint16_t id : ids) AppendItemEntryOnce(*s.items, c.entries, id);
}

// Each creature is counted under its type id, with tames and kills added together. Types with the
// villager role get no entry.
JournalCollection Bestiary(const JournalSources& s) {
  JournalCollection c = Collection("Bestiario", {"tame", "kill"});
  if (s.creatureTypes != nullptr)
    for (const CreatureType& t : *s.creatureTypes)
      if (t.factionRole != static_cast<uint8_t>(FactionRole::Villager)) c.entries.push_back({t.id, t.name});
  return c;
}

// Walks all 256 block ids, the size of the grade table, and takes those with a nonzero grade. What
// is listed is the block's drop, since the counter is of items obtained, not of blocks broken.
JournalCollection Minerals(const JournalSources& s) {
  JournalCollection c = Collection("Minerales", {"obtain"});
  std::vector<uint16_t> ids;
  for (uint32_t block = 0; block < 256; ++block)
    if (s.blockGrades != nullptr && (*s.blockGrades)[block] != 0) ids.push_back(s.items->blockDrops[block]);
  AddItemEntries(s, c, ids);
  return c;
}

// Lists what each crop yields. Without farming data the collection keeps its title and stays
// empty.
JournalCollection Herbal(const JournalSources& s) {
  JournalCollection c = Collection("Herbario", {"obtain"});
  std::vector<uint16_t> ids;
  if (s.farming != nullptr)
    for (const CropDef& crop : s.farming->crops) ids.push_back(crop.produce);
  AddItemEntries(s, c, ids);
  return c;
}

JournalCollection Fish(const JournalSources& s) {
  JournalCollection c = Collection("Peces", {"fish"});
  std::vector<uint16_t> ids;
  if (s.fishing != nullptr)
    for (const FishDef& fish : s.fishing->fish) ids.push_back(fish.item);
  AddItemEntries(s, c, ids);
  return c;
}

JournalCollection Biomes() {
  JournalCollection c = Collection("Biomas", {"biome"});
  for (const BiomeInfo& b : kBiomeTable) c.entries.push_back({std::string(b.key), std::string(b.name)});
  return c;
}

// Weapons, armour, jewels and off-hand gear that is no block.
JournalCollection Forge(const JournalSources& s) {
  JournalCollection c = Collection("Forja", {"craft"});
  std::vector<uint16_t> ids;
  if (s.recipes != nullptr)
    for (const Recipe& r : s.recipes->recipes)
      if (const ItemDef* def = s.items->Get(r.result); def != nullptr && AffixClassOf(*def) != 0)
        ids.push_back(r.result);
  AddItemEntries(s, c, ids);
  return c;
}

// Makes one row per achievement, locked ones included, in list order. Progress is stored as
// GoalProgress returns it, with no cap at the target here.
void RebuildRows(const std::vector<Achievement>& achievements, AchievementState& state,
                 const std::vector<std::string>& unlocked, const std::string& wornTitle,
                 const PlayerCounters& counters) {
  state.rows.clear();
  state.rows.reserve(achievements.size());
  for (const Achievement& a : achievements) {
    CodexAchievementRow row;
    row.name = a.name;
    row.description = a.desc;
    row.title = a.title;
    row.progress = GoalProgress(counters, a.goal);
    row.target = a.goal.count;
    row.done = HasId(unlocked, a.id) ? 1 : 0;
    // The test for an empty title matters: with no title worn, `wornTitle` is empty too and every
    // achievement without a title would show as worn.
    row.worn = !a.title.empty() && a.title == wornTitle ? 1 : 0;
    state.rows.push_back(std::move(row));
  }
}

}  // namespace

// The old list goes first, so a failed or missing file leaves no achievements rather than the
// previous ones.
void LoadAchievements(const std::wstring& path, std::vector<Achievement>& achievements, data::ProblemList& problems) {
  achievements.clear();
  if (!IsRegularFile(path)) return;
  data::JsonValue root;
  if (!data::LoadJsonObjectFile(path, kAchievementsLabel, root, problems)) return;
  const TargetGroups groups = ReadTargetGroups(root);
  const data::JsonValue* list = root.Find("achievements");
  if (list == nullptr || !list->IsArray()) {
    GoalFileProblem(problems, kAchievementsLabel, ": falta la lista 'achievements'");
    return;
  }
  for (const data::JsonValue& element : list->items) ReadAchievement(element, groups, achievements, problems);
}

// The collections always come out in the same order. Without an item registry the four that need
// it are still added, empty, so the others keep their positions.
std::vector<JournalCollection> BuildJournalCollections(const JournalSources& s) {
  std::vector<JournalCollection> out;
  out.push_back(Bestiary(s));
  out.push_back(s.items != nullptr ? Minerals(s) : Collection("Minerales", {"obtain"}));
  out.push_back(s.items != nullptr ? Herbal(s) : Collection("Herbario", {"obtain"}));
  out.push_back(s.items != nullptr ? Fish(s) : Collection("Peces", {"fish"}));
  out.push_back(Biomes());
  out.push_back(s.items != nullptr ? Forge(s) : Collection("Forja", {"craft"}));
  return out;
}

// An entry's count is the sum over the collection's events, while `done` counts entries and not
// events. A creature tamed 2 times and killed 3 times shows 5 and adds 1 to `done`.
CodexGroup BuildJournalView(const JournalCollection& collection, const PlayerCounters& counters) {
  CodexGroup view;
  view.name = collection.title;
  view.entries.reserve(collection.entries.size());
  for (const ItemCatalogEntry& e : collection.entries) {
    uint64_t count = 0;
    for (const std::string& event : collection.events) count += StatisticValue(counters, event, e.id);
    view.entries.push_back({e.id, e.name, count});
    if (count != 0) ++view.done;
  }
  return view;
}

void EvaluateAchievements(const std::vector<Achievement>& achievements, const std::vector<JournalCollection>& journal,
                          AchievementState& state, const AchievementHero& hero, PlayerCounters& counters, bool dead,
                          RewardDelivery& delivery, EconomyFeedback& feedback) {
  // A dead hero returns before `lastRevision` is updated, so progress made up to then is evaluated
  // on the first call once alive.
  if (counters.revision == state.lastRevision || dead) return;
  std::vector<std::string>& unlocked = *hero.unlocked;
  // Indices are gathered before anything is granted, so a reward that moves the counters cannot
  // unlock a further achievement halfway through the list.
  std::vector<uint32_t> met;
  for (uint32_t i = 0; i < achievements.size(); ++i) {
    const Achievement& a = achievements[i];
    if (!HasId(unlocked, a.id) && GoalProgress(counters, a.goal) >= a.goal.count) met.push_back(i);
  }
  for (uint32_t i : met) {
    const Achievement& a = achievements[i];
    unlocked.push_back(a.id);
    GrantReward(a.reward, delivery);
    feedback.Say(a.title.empty()
                     ? TrFormat("¡Logro: {0}!", {a.name})
                     : TrFormat("¡Logro: {0}!  Título «{1}» ({2} para llevarlo)", {a.name, a.title, hero.codexKey}));
    feedback.Play("level_up", 0.8f);
  }
  state.journal.clear();
  for (const JournalCollection& c : journal) state.journal.push_back(BuildJournalView(c, counters));
  // Must follow the unlocking loop, since the done flags are read from `unlocked`.
  RebuildRows(achievements, state, unlocked, *hero.wornTitle, counters);
  // Taken after the rewards: what they completed waits for the next change.
  state.lastRevision = counters.revision;
}

// Returns true only when the worn title changes. A bad index, a locked or untitled achievement, or
// the title already worn changes nothing and says nothing.
bool WearTitle(const std::vector<Achievement>& achievements, const std::vector<std::string>& unlocked, uint32_t index,
               std::string& wornTitle, std::vector<CodexAchievementRow>& rows, EconomyFeedback& feedback) {
  if (index >= achievements.size()) return false;
  const Achievement& a = achievements[index];
  if (a.title.empty() || !HasId(unlocked, a.id) || a.title == wornTitle) return false;
  wornTitle = a.title;
  // Rows are updated here because wearing a title does not touch the counters, and
  // EvaluateAchievements would not rebuild them until the revision moves. The previous title's
  // mark is cleared in the same pass.
  for (CodexAchievementRow& row : rows) row.worn = !row.title.empty() && row.title == wornTitle ? 1 : 0;
  feedback.Say("Llevas el título «" + wornTitle + "»");
  return true;
}

}  // namespace game

#include <algorithm>
#include <string>

#include "app/context.h"
#include "app/shell.h"
#include "content/items/item_content.h"
#include "player/death.h"
#include "player/player_rules.h"
#include "session/session_state.h"
#include "session/start/session_start.h"

namespace game {

namespace {

std::wstring RuleModsFolder(const SessionState& s) { return s.app.shell ? s.app.shell->modsFolder : std::wstring(); }

}  // namespace

// What a death costs comes from player/difficulty.json; the world's minimum
// difficulty, raised by a dedicated server's own, stands beside the hero's
// and the higher of the two applies.
void StartDifficulty(SessionState& s) {
  s.difficultyRules = DifficultyRules{};
  const std::wstring mods = RuleModsFolder(s);
  if (!mods.empty() && s.app.itemContent != nullptr) {
    LoadDifficultyRules(mods + L"\\player\\difficulty.json", s.app.itemContent->items, s.difficultyRules, s.problems);
  }
  s.worldDifficulty = 0;
  ParseDifficulty(s.world.info.minDifficulty, s.worldDifficulty);
  uint8_t server = 0;
  if (s.app.server != nullptr && ParseDifficulty(s.app.server->difficulty, server)) {
    s.worldDifficulty = std::max(s.worldDifficulty, server);
  }
}

// The pouch takes what graded blocks drop and the file's extra items; the
// list is the session's and goes into the hero's inventory.
void StartPouch(SessionState& s) {
  if (s.app.itemContent == nullptr) return;
  s.inventory.pouchAccepted = LoadPouch(RuleModsFolder(s) + L"\\equipment\\pouch.json", s.app.itemContent->items,
                                        s.hand.miningRules, s.problems);
}

// equipment/sets.json: the bonuses of sets worn whole or in part, their
// tooltip lines and their aura.
void StartEquipmentSets(SessionState& s) {
  s.equipmentSets.clear();
  const std::wstring mods = RuleModsFolder(s);
  if (mods.empty()) return;
  LoadEquipmentSets(mods + L"\\equipment\\sets.json", s.equipmentSets, s.problems);
}

// Each world draws its own sequence of the session's chances.
void SeedSessionRandom(SessionState& s) { s.randomState = s.world.info.seed ^ 0x9E3779B9u; }

}  // namespace game

/*
 * Ties the session to the economy modules: it reads their rule files, builds the codex journal,
 * and passes session state to the bounty board, merchant counter, codex and guide. Opening a board
 * or counter records the place's danger, and for a board its biomes, in the shared economy state;
 * drawing and clicking the board then work from that. The board's rows are rebuilt on each draw
 * and each click, so both see the same day and contracts. Rewards from the board, the guide and
 * the achievements take one path into the bags and experience, and their feedback is collected
 * first and shown afterwards.
 */
#include "session/actions/economy_panels.h"

#include <cmath>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "screens/codex.h"
#include "screens/guide_panel.h"
#include "screens/side_panels.h"
#include "session/actions/panel_reach.h"
#include "session/actions/stall_panel.h"
#include "session/combat/progress.h"
#include "session/draw/hud_frame.h"
#include "session/draw/inventory_screen.h"
#include "session/frame/key_actions.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/support/hero_delivery.h"
#include "worldgen/generator_source.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// The relative part is simply appended, so it must start with a backslash. Without a mods folder
// the result is empty, because the relative part alone would name a path at the root of the
// current drive.
std::wstring EconomyRulesPath(const SessionState& s, const wchar_t* relative) {
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  return mods.empty() ? std::wstring() : mods + relative;
}

// The fallback list is static, so the returned reference stays valid and callers may take its
// address, as BoardRulesOf does.
const std::vector<CreatureType>& EconomyCreatureTypes(const SessionState& s) {
  static const std::vector<CreatureType> none;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  return types != nullptr ? *types : none;
}

// Centred in x and z only; y stays at the cell's lower face. Cell (10, 64, -3) gives (10.5, 64,
// -2.5).
Vector3 BlockCentre(const Vector3i& c) {
  return {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y), static_cast<float>(c.z) + 0.5f};
}

// Gathers pointers into the session and its content, so the result must not outlive them. Item
// content is dereferenced unchecked: callers test it for null first, as the drawing and clicking
// of the board do. The progression may be null.
BoardRules BoardRulesOf(SessionState& s) {
  SessionEconomy& e = s.economy;
  BoardRules r;
  r.creatureTypes = &EconomyCreatureTypes(s);
  r.bounty = &e.bountyRules;
  r.quests = &e.questRules;
  r.merchants = &e.merchantRules;
  r.items = &s.app.itemContent->items;
  r.book = &s.priceBook;
  r.progression = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->progression : nullptr;
  return r;
}

// Hands over the addresses of the live bounties, errands, counters and bags, so changes made
// through it land in the session itself. It is built anew for each call, which keeps the level
// current.
HeroContracts ContractsOf(SessionState& s) {
  return {&s.saving.player.bounties, &s.saving.errands, &s.counters, &s.inventory, s.experience.level};
}

// Rewards reach the hero's bags (or the ground at his feet), his counters
// and his experience as any other gift does.
struct HeroRewards {
  // Declared before the delivery and filled first, since the delivery keeps a pointer to it. That
  // pointer leads into this same object: a copy would still point at the original, so build one
  // where it is used and keep it alive through the call.
  ExperienceContext experience;
  RewardDelivery delivery;
  explicit HeroRewards(SessionState& s) : experience(HeroExperienceContext(s)) {
    delivery.items = HeroDelivery(s);
    // Without experience rules the delivery gets null here instead of a context that lacks them.
    delivery.experience = experience.rules != nullptr ? &experience : nullptr;
  }
};

}  // namespace

// Without item content nothing is read, not even the guide and achievements, whose loaders take no
// items. Problems from all four files gather in one list.
void LoadEconomyRules(SessionState& s) {
  if (s.app.itemContent == nullptr) return;
  const ItemRegistry& items = s.app.itemContent->items;
  SessionEconomy& e = s.economy;
  LoadBountyRules(EconomyRulesPath(s, L"\\world\\bounties.json"), items, e.bountyRules, s.problems);
  LoadGuide(EconomyRulesPath(s, L"\\guide\\guide.json"), e.guide, s.problems);
  LoadAchievements(EconomyRulesPath(s, L"\\guide\\achievements.json"), e.achievements, s.problems);
  LoadQuestRules(EconomyRulesPath(s, L"\\guide\\quests.json"), items, e.questRules, s.problems);
}

// The journal uses the mining grades, so the mining rules have to be loaded before this runs.
// Creature definitions are optional: without them the farming and fishing sources are null. The
// counters' revision rises even when there is no item content.
void StartEconomy(SessionState& s) {
  SessionEconomy& e = s.economy;
  if (s.app.itemContent != nullptr) {
    const CreatureDefs* defs = s.app.creatureDefs;
    e.journal = BuildJournalCollections({&EconomyCreatureTypes(s), &s.app.itemContent->items,
                                         &s.hand.miningRules.grades, defs != nullptr ? &defs->farming : nullptr,
                                         defs != nullptr ? &defs->fishing : nullptr, &s.app.itemContent->recipes});
  }
  // The hero's counters arrived as a copy: one more revision, so the first
  // frame looks at the guide and the achievements.
  ++s.counters.revision;
}

void OpenBountyBoardAt(SessionState& s, const Vector3i& anchor) {
  IncrementStatistic(s.counters, "use", "bounty_board");
  ContractBoard& board = s.economy.board;
  board.position = anchor;
  // The second argument is the night flag, as the horde key uses it. Passing false gives the
  // daytime danger, so a board does not change its level with the hour it is opened.
  board.danger = s.creatures.terrain.Danger(BlockCentre(anchor), false);
  ColumnSample column;
  // If there is no world or the column cannot be sampled, the board keeps the biomes it had
  // before.
  if (s.world.world && SampleWorldColumn(*s.world.world, anchor.x, anchor.z, column)) {
    board.baseBiome = column.baseBiome;
    board.biome = column.biome;
  }
}

// Each visit starts on the sell tab at the first row, with the last trade's status text removed.
// The danger is the daytime one, as for the board.
void OpenMerchantCounterAt(SessionState& s, const Vector3i& anchor) {
  IncrementStatistic(s.counters, "use", "merchant_counter");
  s.economy.merchantDanger = s.creatures.terrain.Danger(BlockCentre(anchor), false);
  TradePanel& panel = s.stall.tradePanel;
  panel.tab = kMerchantTabSell;
  panel.firstRow = 0;
  s.stall.tradeStatusText.clear();
}

void CloseOutOfReachBoard(SessionState& s) {
  SessionUse& u = s.use;
  if (!u.bountyBoardOpen || !s.world.world) return;
  // An open container closes the board at any distance. Otherwise the cell, the eye position and
  // whether the inventory is open decide.
  if (s.inventoryScreen.container.open ||
      !FurniturePanelStaysOpen(*s.world.world, u.bountyBoardCell, s.view.eyePosition, s.inventoryScreen.open))
    u.bountyBoardOpen = false;
}

void CloseOutOfReachMerchant(SessionState& s) {
  SessionUse& u = s.use;
  if (!u.merchantOpen || !s.world.world) return;
  // Also gives way to an open bounty board, so the two do not stay open together.
  if (s.inventoryScreen.container.open || u.bountyBoardOpen ||
      !FurniturePanelStaysOpen(*s.world.world, u.merchantCell, s.view.eyePosition, s.inventoryScreen.open))
    u.merchantOpen = false;
}

namespace {

// The board in its place beside the inventory, its rows built for today.
void LayOutBoard(SessionState& s, const Rect& rect, const BoardRules& rules) {
  // The rectangle is set before the rows are built. No batch is passed, so nothing is painted
  // here: the rows are left in the board for the drawing or the hit test that follows.
  ContractBoard& board = s.economy.board;
  board.panel.x = rect.x;
  board.panel.y = rect.y;
  board.panel.width = rect.w;
  board.panel.height = rect.h;
  DrawContractBoard(board, rules, s.clock.day, ContractsOf(s));
}

}  // namespace

bool DrawSessionBoard(SessionState& s, const HudFrame& f, const SidePanelAnchor& anchor) {
  Rect rect;
  if (!s.use.bountyBoardOpen || f.batch == nullptr || s.app.itemContent == nullptr || !PlaceWidePanel(anchor, rect))
    return false;
  ContractBoard& board = s.economy.board;
  const BoardRules rules = BoardRulesOf(s);
  LayOutBoard(s, rect, rules);
  DrawBountyBoard(board.panel, *f.batch, board.title, board.offerRows, board.contractRows, ContractLimit(board, rules),
                  f.mouseX, f.mouseY);
  return true;
}

// Lays the board out again before testing the point, so the click does not depend on an earlier
// draw. A point inside the rectangle returns true even when it hits no button, which keeps the
// click from whatever lies behind.
bool ClickSessionBoard(SessionState& s, const HudFrame& f, float x, float y) {
  Rect rect;
  if (!s.use.bountyBoardOpen || s.app.itemContent == nullptr || !PlaceWidePanel(InventoryAnchor(f), rect) ||
      !rect.Contains(x, y))
    return false;
  ContractBoard& board = s.economy.board;
  const BoardRules rules = BoardRulesOf(s);
  LayOutBoard(s, rect, rules);
  const ContractAction action = BountyBoardHitTest(board.panel, f.lineHeight, board.offerRows, board.contractRows,
                                                   ContractLimit(board, rules), x, y);
  // A tab changes what the board shows: rebuild it for the new tab.
  DrawContractBoard(board, rules, s.clock.day, ContractsOf(s));
  // The action runs after the rebuild. The rewards object has to live until the call returns,
  // because its delivery points into it.
  HeroRewards rewards(s);
  EconomyFeedback feedback;
  HandleContractAction(board, rules, s.clock.day, ContractsOf(s), rewards.delivery, feedback, action);
  ShowEconomyFeedback(s, feedback);
  return true;
}

void DrawSessionCodex(SessionState& s, UiBatch& batch, float mouseX, float mouseY) {
  const AchievementState& a = s.economy.achievementState;
  DrawCodex(s.panels.codex.panel, batch, a.journal, a.rows, s.saving.hero.title, mouseX, mouseY);
}

void WearCodexTitle(SessionState& s, uint32_t achievement) {
  EconomyFeedback feedback;
  WearTitle(s.economy.achievements, s.saving.hero.achievements, achievement, s.saving.hero.title,
            s.economy.achievementState.rows, feedback);
  ShowEconomyFeedback(s, feedback);
}

std::string SessionGuideTitle(const SessionState& s) {
  // The label comes from the current binding, so the title follows a key the player has changed.
  return GuidePanelTitle(s.economy.guide, s.saving.hero.guide.done, KeyLabel(BoundKey(s, keyslot::kGuide)));
}

std::vector<GuideLine> SessionGuideLines(const SessionState& s) {
  if (s.saving.hero.guide.hidden) return {};
  return GuidePanelLines(s.economy.guide, s.saving.hero.guide.done, s.counters);
}

void EvaluateGuideAndAchievements(SessionState& s) {
  SessionEconomy& e = s.economy;
  GuideState& guide = e.guideState;
  // Counted down before the item content test, so a flash fades even without items. It may end
  // slightly below zero, which counts as finished.
  if (guide.flash > 0.0f) guide.flash -= s.time.frameDtF;
  if (s.app.itemContent == nullptr) return;
  // One delivery and one feedback serve both evaluations. The guide runs first, so its feedback
  // and rewards precede those of the achievements, and everything is shown in a single call.
  HeroRewards rewards(s);
  EconomyFeedback feedback;
  Hero& hero = s.saving.hero;
  EvaluateGuide(e.guide, guide, hero.guide.done, s.counters, s.flags.dead, rewards.delivery, feedback);
  const std::string codexKey = KeyLabel(BoundKey(s, keyslot::kCodex));
  EvaluateAchievements(e.achievements, e.journal, e.achievementState, {&hero.achievements, &hero.title, codexKey},
                       s.counters, s.flags.dead, rewards.delivery, feedback);
  ShowEconomyFeedback(s, feedback);
}

}  // namespace game

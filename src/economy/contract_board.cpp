/*
 * Turns a board's rules, place and day into the title and rows of its panel, and carries out the
 * clicks made on it. DrawContractBoard picks one of two builders by tab; each stores its offers in
 * the board and then lists the hero's contracts. HandleContractAction makes the same tab choice
 * and passes the index to an accept, collect or abandon helper. Accepting indexes the offers
 * stored by the last draw, so a draw must come first, while collecting and abandoning index the
 * hero's own lists. Actions change those lists but not the rows, which stay as drawn until the
 * next draw.
 */
#include "economy/contract_board.h"

#include <algorithm>
#include <cmath>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/progression.h"
#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "economy/merchants.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "player/counters.h"
#include "player/experience.h"

namespace game {

namespace {

// Rank handed to KillXp when CollectHunt works out a hunt's experience.
constexpr uint8_t kLegendaryRank = 4;

// Any tab value other than the errand one is treated as the hunt tab.
bool IsErrandTab(const ContractBoard& board) { return board.panel.tab == kBoardErrandTab; }

// Null when the lookup gives a negative index, as for an accepted hunt whose type is not loaded.
// The pointer goes into the rules' own vector, so it holds only while that vector is unchanged.
const CreatureType* TypeById(const BoardRules& rules, const std::string& id) {
  const int32_t i = FindCreatureTypeIndex(*rules.creatureTypes, id);
  return i >= 0 ? &(*rules.creatureTypes)[static_cast<size_t>(i)] : nullptr;
}

// Finished hunts count too: until the reward is collected, the same creature can't be accepted
// again.
bool HuntAccepted(const HeroContracts& hero, const std::string& id) {
  return std::any_of(hero.hunts->begin(), hero.hunts->end(), [&](const AcceptedHunt& h) { return h.unique == id; });
}

// Kind and target alone decide, not count or reward. With an errand for 8 wood accepted, an offer
// of 20 wood also reads as accepted, and AcceptErrand refuses it.
bool ErrandAccepted(const HeroContracts& hero, const BoardOffer& offer) {
  return std::any_of(hero.errands->begin(), hero.errands->end(),
                     [&](const AcceptedErrand& e) { return e.kind == offer.kind && e.target == offer.target; });
}

std::string LevelTitle(const std::string& name, int64_t level) {
  return name + " (nivel " + std::to_string(level) + ")";
}

// The offers are indices into creatureTypes, kept in the board so that AcceptHunt can turn a
// clicked index back into a type. The accepted rows follow hero.hunts one to one, which lets their
// index serve CollectHunt and AbandonHunt directly.
void BuildHuntRows(ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero) {
  const std::vector<CreatureType>& types = *rules.creatureTypes;
  board.title = "Tablón de cacerías · peligro " + std::to_string(board.danger);
  board.huntOffers = BuildHuntBoardOffers(types, board.danger, board.position, day, *rules.bounty);
  board.offerRows.clear();
  for (uint32_t index : board.huntOffers) {
    if (index >= types.size()) continue;
    const CreatureType& t = types[index];
    board.offerRows.push_back({LevelTitle(t.name, t.stats.level),
                               HuntConditionText(t),
                               FormatCoins(*rules.bounty, *rules.items, t.stats.level),
                               static_cast<uint8_t>(HuntAccepted(hero, t.id) ? 1 : 0),
                               {}});
  }
  board.contractRows.clear();
  for (const AcceptedHunt& h : *hero.hunts) {
    // An accepted hunt can outlive its creature type. The row then falls back to the stored id and
    // level, and the hunt can still be collected or abandoned, as neither needs the type.
    const CreatureType* t = TypeById(rules, h.unique);
    board.contractRows.push_back({LevelTitle(t != nullptr ? t->name : h.unique, h.level),
                                  t != nullptr ? HuntConditionText(*t) : std::string("Ya no está en los mods"),
                                  FormatCoins(*rules.bounty, *rules.items, h.level),
                                  static_cast<uint8_t>(h.done ? 1 : 0),
                                  {}});
  }
}

std::string ErrandReward(const BoardOffer& offer, const PriceBook& book) {
  return MoneyText(offer.copper, book.rules.coinRatio) + " · " + std::to_string(offer.xp) + " EXP";
}

const char* ErrandDetail(uint8_t kind) {
  if (kind == static_cast<uint8_t>(ErrandKind::Gather)) return "Se entrega en cualquier tablón";
  if (kind == static_cast<uint8_t>(ErrandKind::Hunt)) return "Vive por esta zona";
  return "Uno que aún no hayas pisado";
}

void BuildErrandRows(ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero) {
  const std::vector<ErrandHuntTarget> targets = ErrandHuntTargets(*rules.creatureTypes, board.baseBiome, board.biome);
  board.title = "Tablón de la aldea · peligro " + std::to_string(board.danger);
  // The zone picks the gather rule, while the danger level itself scales the rewards.
  const uint32_t zone = ZoneOfLevel(rules.merchants->zoneLevels, board.danger);
  board.errandOffers = MakeBoardOffers(*rules.quests, *rules.items, targets, static_cast<uint32_t>(board.danger), zone,
                                       board.position.x, board.position.z, day);
  board.offerRows.clear();
  for (const BoardOffer& offer : board.errandOffers) {
    board.offerRows.push_back({BountyObjectiveText(offer),
                               ErrandDetail(offer.kind),
                               ErrandReward(offer, *rules.book),
                               static_cast<uint8_t>(ErrandAccepted(hero, offer) ? 1 : 0),
                               {}});
  }
  board.contractRows.clear();
  for (const AcceptedErrand& e : *hero.errands) {
    // Progress comes capped at the count, so 15 kills toward 12 read as 12/12. CollectErrand makes
    // the same test again on the click.
    const uint64_t p = ObjectiveProgress(e, *hero.counters, *hero.inventory, *rules.items);
    const bool ready = p >= e.count;
    const bool gather = e.kind == static_cast<uint8_t>(ErrandKind::Gather);
    board.contractRows.push_back(
        {BountyObjectiveText(e) + " (" + std::to_string(p) + "/" + std::to_string(e.count) + ")",
         ready ? "Listo" : "En curso", ErrandReward(e, *rules.book), static_cast<uint8_t>(ready ? 1 : 0),
         gather ? "Entregar" : ""});
  }
}

// Lets a payout leave a coin or item out: kNoItem or a count of zero gives nothing.
void GiveCoins(RewardDelivery& delivery, uint16_t coin, uint32_t count) {
  if (coin != kNoItem && count != 0) GiveItemOrDrop(delivery.items, coin, count);
}

// The limit counts the whole list, finished hunts included. The type's level is copied into the
// hunt now; ApplyHuntKill may lower that copy, and the payout follows it.
void AcceptHunt(const ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero,
                EconomyFeedback& feedback, uint32_t index) {
  const std::vector<CreatureType>& types = *rules.creatureTypes;
  if (index >= board.huntOffers.size() || hero.hunts->size() >= rules.bounty->maxActive) return;
  const uint32_t typeIndex = board.huntOffers[index];
  if (typeIndex >= types.size() || HuntAccepted(hero, types[typeIndex].id)) return;
  const CreatureType& t = types[typeIndex];
  hero.hunts->push_back({t.id, t.stats.level, day, false});
  feedback.Say("Cacería aceptada: " + t.name + ". " + HuntConditionText(t));
  feedback.Play("ui_click", 0.8f);
}

void CollectHunt(const BoardRules& rules, const HeroContracts& hero, RewardDelivery& delivery,
                 EconomyFeedback& feedback, uint32_t index) {
  if (index >= hero.hunts->size() || !(*hero.hunts)[index].done) return;
  // Copied out first because the erase destroys the entry; the payout, the experience and the
  // message all work from this copy.
  const int32_t level = (*hero.hunts)[index].level;
  hero.hunts->erase(hero.hunts->begin() + index);
  const BountyRules& bounty = *rules.bounty;
  const HuntPayout pay = HuntReward(level, bounty);
  GiveCoins(delivery, bounty.coinGold, pay.gold);
  GiveCoins(delivery, bounty.coinSilver, pay.silver);
  GiveCoins(delivery, bounty.coinCopper, pay.copper);
  GiveCoins(delivery, pay.item, pay.count);
  // Worth xpKills kills of a legendary creature of that level.
  if (rules.progression != nullptr && delivery.experience != nullptr) {
    const uint64_t kill = KillXp(*rules.progression, level, kLegendaryRank, hero.level);
    // The product is cut to whole points: 102.5 grants 102, and less than 1 grants nothing. From
    // 1.8e19 up the largest 64-bit value is used, since converting a double beyond that range to
    // an integer is undefined.
    const double xp = std::trunc(static_cast<double>(bounty.xpKills) * static_cast<double>(kill));
    if (xp >= 1.0) GainExperience(*delivery.experience, xp >= 1.8e19 ? ~uint64_t{0} : static_cast<uint64_t>(xp));
  }
  feedback.Say("Cobras la cacería: " + FormatCoins(bounty, *rules.items, level));
  feedback.Play("craft_success", 0.9f);
}

void AbandonHunt(const BoardRules& rules, const HeroContracts& hero, EconomyFeedback& feedback, uint32_t index) {
  if (index >= hero.hunts->size()) return;
  const AcceptedHunt& h = (*hero.hunts)[index];
  const CreatureType* t = TypeById(rules, h.unique);
  // Said before the erase, because h refers into the vector and is invalid afterwards.
  feedback.Say("Abandonas la cacería de " + (t != nullptr ? t->name : h.unique));
  hero.hunts->erase(hero.hunts->begin() + index);
  feedback.Play("ui_click", 0.7f);
}

void AcceptErrand(const ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero,
                  EconomyFeedback& feedback, uint32_t index) {
  if (index >= board.errandOffers.size() || hero.errands->size() >= rules.quests->maxActive) return;
  AcceptedErrand errand;
  // Copies only the offer part. The base and day keep their zero defaults until set below, and for
  // a gather errand the base stays 0.
  static_cast<BoardOffer&>(errand) = board.errandOffers[index];
  // What the hero did before accepting must not count. With 40 kills on record and 7 asked, base
  // becomes 40 and the errand is ready at 47 kills.
  if (errand.kind == static_cast<uint8_t>(ErrandKind::Hunt))
    errand.base = StatisticValue(*hero.counters, "kill", errand.target);
  if (errand.kind == static_cast<uint8_t>(ErrandKind::Explore))
    errand.base = DistinctStatisticCount(*hero.counters, "biome");
  errand.day = day;
  if (ErrandAccepted(hero, errand)) return;
  // The text has to be built before the push, which moves the strings out of errand.
  feedback.Say("Encargo aceptado: " + BountyObjectiveText(errand));
  hero.errands->push_back(std::move(errand));
  feedback.Play("ui_click", 0.8f);
}

// Progress is measured afresh rather than taken from the drawn row, because gathered items can
// leave the inventory after a draw. Nothing is taken or paid unless that test passes, and the
// entry is erased last.
void CollectErrand(const BoardRules& rules, const HeroContracts& hero, RewardDelivery& delivery,
                   EconomyFeedback& feedback, uint32_t index) {
  if (index >= hero.errands->size()) return;
  const AcceptedErrand errand = (*hero.errands)[index];
  if (ObjectiveProgress(errand, *hero.counters, *hero.inventory, *rules.items) < errand.count) return;
  if (errand.kind == static_cast<uint8_t>(ErrandKind::Gather))
    TakePlainItems(*hero.inventory, static_cast<uint16_t>(rules.items->FindById(errand.target) & 0xFFFFu),
                   errand.count);
  ReceiveMoneyOrDrop(delivery.items, errand.copper, *rules.book);
  if (delivery.experience != nullptr) GainExperience(*delivery.experience, errand.xp);
  // Finished errands are counted under "quest" by kind word, apart from the "kill" and "biome"
  // counters that measure progress.
  IncrementStatistic(*hero.counters, "quest", ErrandKindWord(errand.kind));
  feedback.Say("Encargo cumplido: " + MoneyText(errand.copper, rules.book->rules.coinRatio) + " y " +
               std::to_string(errand.xp) + " EXP");
  feedback.Play("craft_success", 0.9f);
  hero.errands->erase(hero.errands->begin() + index);
}

void AbandonErrand(const HeroContracts& hero, EconomyFeedback& feedback, uint32_t index) {
  if (index >= hero.errands->size()) return;
  feedback.Say("Abandonas el encargo: " + BountyObjectiveText((*hero.errands)[index]));
  hero.errands->erase(hero.errands->begin() + index);
  feedback.Play("ui_click", 0.7f);
}

}  // namespace

std::vector<ErrandHuntTarget> ErrandHuntTargets(const std::vector<CreatureType>& types, uint8_t baseBiome,
                                                uint8_t biome) {
  // Shifting a 64-bit value by 64 or more is undefined, so a biome number above 63 yields no bit.
  // Biomes 2 and 5 give 4 | 32 = 36, and a creature needs just one of those bits to match.
  auto bit = [](uint8_t b) { return b < 64 ? uint64_t{1} << b : uint64_t{0}; };
  const uint64_t wanted = bit(baseBiome) | bit(biome);
  std::vector<ErrandHuntTarget> out;
  for (const CreatureType& t : types) {
    if (t.isUnique != 0 || t.isBoss != 0 || !t.factionId.empty() || t.spawnCaves != 0) continue;
    // All bits set means every biome, which does not tie the creature to this place, so it is
    // passed over even though the mask would match.
    if (t.spawnBiomes == ~uint64_t{0} || (t.spawnBiomes & wanted) == 0) continue;
    out.push_back({t.id, t.name});
  }
  return out;
}

void DrawContractBoard(ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero) {
  if (IsErrandTab(board)) {
    BuildErrandRows(board, rules, day, hero);
  } else {
    BuildHuntRows(board, rules, day, hero);
  }
}

// Uses the same tab test as the draw, and returns the limit that the accept helper of that tab
// enforces.
uint32_t ContractLimit(const ContractBoard& board, const BoardRules& rules) {
  return IsErrandTab(board) ? rules.quests->maxActive : rules.bounty->maxActive;
}

// Collecting or abandoning moves later contracts down one index, so the rows must be drawn again
// before another index is taken from them.
void HandleContractAction(ContractBoard& board, const BoardRules& rules, uint32_t day, const HeroContracts& hero,
                          RewardDelivery& delivery, EconomyFeedback& feedback, const ContractAction& action) {
  const auto kind = static_cast<ContractActionKind>(action.kind);
  if (IsErrandTab(board)) {
    if (kind == ContractActionKind::Accept) AcceptErrand(board, rules, day, hero, feedback, action.index);
    if (kind == ContractActionKind::Collect) CollectErrand(rules, hero, delivery, feedback, action.index);
    if (kind == ContractActionKind::Abandon) AbandonErrand(hero, feedback, action.index);
  } else {
    if (kind == ContractActionKind::Accept) AcceptHunt(board, rules, day, hero, feedback, action.index);
    if (kind == ContractActionKind::Collect) CollectHunt(rules, hero, delivery, feedback, action.index);
    if (kind == ContractActionKind::Abandon) AbandonHunt(rules, hero, feedback, action.index);
  }
}

// One kill closes every open hunt for the type, yet gives a single message. Hunts already done are
// skipped, so a later kill can't lower their reward.
void ApplyHuntKill(std::vector<AcceptedHunt>& hunts, const CreatureType& type, int32_t level,
                   EconomyFeedback& feedback) {
  bool fulfilled = false;
  for (AcceptedHunt& h : hunts) {
    if (h.done || h.unique != type.id) continue;
    // The weaker of the two levels sets the reward: a hunt taken at 12 and a kill at 9 pay for 9,
    // while a kill at 15 still pays for 12.
    h.level = std::min(h.level, level);
    h.done = true;
    fulfilled = true;
  }
  if (fulfilled) feedback.Say("Contrato cumplido: " + type.name + ". Cóbralo en un tablón de cacerías");
}

}  // namespace game

// A bounty board: the rows it shows for hunts and errands, and accepting,
// collecting and abandoning contracts.
#include "economy/contract_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "economy/merchants.h"
#include "economy/money.h"

namespace game {
namespace {

using test::Market;
using test::UniqueType;

// A hero standing at one board, with everything a test may change beforehand. The market comes
// first because the hero is built from its items.
struct Board {
  Market m;
  test::Hero hero{m.items};
  std::vector<CreatureType> types;
  BountyRules bounty;
  QuestRules quests;
  MerchantRules merchants;
  ContractBoard board;
  std::vector<AcceptedHunt> hunts;
  std::vector<AcceptedErrand> errands;
  uint32_t day = 4;

  Board() {
    types.push_back(UniqueType("lobo_gris", "Lobo Gris", 12, {"forest"}, 20, 4));
    types.push_back(UniqueType("rey", "Rey del Pantano", 20, {"swamp"}));
    types.push_back(UniqueType("bruja", "Bruja", 9));
    // The bit number is the biome: bit 3 matches the board's baseBiome below, while the crab's bit
    // 1 does not, so only the boar can be asked for in an errand.
    types.push_back(test::WildType("jabali", "Jabalí", uint64_t{1} << 3));  // forests
    types.push_back(test::WildType("cangrejo", "Cangrejo", uint64_t{1} << 1));
    bounty.coinCopper = m.copper;
    bounty.coinSilver = m.silver;
    bounty.coinGold = m.gold;
    bounty.oreBands = {{100, m.iron_ore, 2}};
    // Both amounts are 8, which fixes the size of the gather errand and lets the tests expect
    // "Trae 8 Madera".
    quests.gather = {{1, {m.wood}, 8, 8}};
    board.position = {30, 70, -90};
    board.danger = 12;
    board.baseBiome = 3;
    board.biome = 12;
    hero.progression.perLevelOfTarget = 10.0;
  }
  // Holds pointers into this fixture, so a rule changed in the middle of a test, such as maxActive
  // or a coin, takes effect at the next call.
  BoardRules Rules() {
    BoardRules r;
    r.creatureTypes = &types;
    r.bounty = &bounty;
    r.quests = &quests;
    r.merchants = &merchants;
    r.items = &m.items;
    r.book = &m.book;
    r.progression = &hero.progression;
    return r;
  }
  // The last value is the hero's level, which the experience for a collected hunt depends on.
  HeroContracts Contracts() { return {&hunts, &errands, &hero.counters, &hero.inventory, 10}; }
  void Draw() { DrawContractBoard(board, Rules(), day, Contracts()); }
  // Redraws first because an index means a position in the offers or contracts as they stand now,
  // and an earlier action may have changed them.
  void Act(ContractActionKind kind, uint32_t index) {
    Draw();
    HandleContractAction(board, Rules(), day, Contracts(), hero.delivery, hero.feedback,
                         {static_cast<uint8_t>(kind), index});
  }
  // Offers hold indices into the creature types. Looking one up by id keeps the tests free of the
  // order in which the board lists them; -1 means it is not offered.
  int32_t OfferOf(const std::string& id) {
    for (uint32_t i = 0; i < board.huntOffers.size(); ++i)
      if (types[board.huntOffers[i]].id == id) return static_cast<int32_t>(i);
    return -1;
  }
};

TEST(HuntBoard, RowsOfOffersAndContracts) {
  Board b;
  b.Draw();
  EXPECT_EQ(b.board.title, "Tablón de cacerías · peligro 12");
  ASSERT_EQ(b.board.offerRows.size(), 3u);
  const int32_t wolf = b.OfferOf("lobo_gris");
  ASSERT_GE(wolf, 0);
  const ContractRow& row = b.board.offerRows[static_cast<size_t>(wolf)];
  EXPECT_EQ(row.title, "Lobo Gris (nivel 12)");
  EXPECT_EQ(row.detail, "Bosque, de 20 a 4 h");
  EXPECT_EQ(row.reward, FormatCoins(b.bounty, b.m.items, 12));
  EXPECT_EQ(row.flag, 0);
  EXPECT_TRUE(b.board.contractRows.empty());

  // A contract for the same creature flags the offer as taken even though the levels differ, 10
  // against the offer's 12.
  b.hunts.push_back({"lobo_gris", 10, 1, false});
  b.hunts.push_back({"quimera", 30, 1, true});  // its type left the mods
  b.Draw();
  EXPECT_EQ(b.board.offerRows[static_cast<size_t>(wolf)].flag, 1);
  ASSERT_EQ(b.board.contractRows.size(), 2u);
  EXPECT_EQ(b.board.contractRows[0].title, "Lobo Gris (nivel 10)");
  EXPECT_EQ(b.board.contractRows[0].flag, 0);
  // Without a type to give a name, the row falls back on the id stored in the contract, so it can
  // still be shown and picked.
  EXPECT_EQ(b.board.contractRows[1].title, "quimera (nivel 30)");
  EXPECT_EQ(b.board.contractRows[1].detail, "Ya no está en los mods");
  EXPECT_EQ(b.board.contractRows[1].flag, 1);
  EXPECT_EQ(ContractLimit(b.board, b.Rules()), 3u);
}

TEST(HuntBoard, AcceptingTwiceOrPastTheLimitChangesNothing) {
  Board b;
  b.Draw();
  const auto wolf = static_cast<uint32_t>(b.OfferOf("lobo_gris"));
  b.Act(ContractActionKind::Accept, wolf);
  b.Act(ContractActionKind::Accept, wolf);
  ASSERT_EQ(b.hunts.size(), 1u);
  EXPECT_EQ(b.hunts[0].unique, "lobo_gris");
  EXPECT_EQ(b.hunts[0].level, 12);
  EXPECT_EQ(b.hunts[0].day, 4u);
  EXPECT_FALSE(b.hunts[0].done);
  EXPECT_EQ(b.hero.feedback.messages, (std::vector<std::string>{"Cacería aceptada: Lobo Gris. Bosque, de 20 a 4 h"}));
  ASSERT_EQ(b.hero.feedback.sounds.size(), 1u);
  EXPECT_EQ(b.hero.feedback.sounds[0].sound, audio::SoundIdOf("ui_click"));
  // Lowered to the one contract already held, so the next refusal comes from the limit.
  b.bounty.maxActive = 1;
  // Any of the three offers but the wolf; the wolf itself would be refused as a repeat and prove
  // nothing about the limit.
  b.Act(ContractActionKind::Accept, (wolf + 1) % 3);
  EXPECT_EQ(b.hunts.size(), 1u);
  b.Act(ContractActionKind::Accept, 7);  // stale index
  b.Act(ContractActionKind::None, 0);
  EXPECT_EQ(b.hunts.size(), 1u);
}

TEST(HuntBoard, AKillFulfilsAtTheLowerLevelAndCollectingPaysCoinsOreAndExperience) {
  Board b;
  b.hunts.push_back({"rey", 20, 1, false});
  b.hunts.push_back({"rey", 25, 2, false});
  b.hunts.push_back({"bruja", 9, 2, false});
  // One kill at level 15 fulfils both contracts for this creature, lowers their levels from 20 and
  // 25 to 15, and gives a single message.
  ApplyHuntKill(b.hunts, b.types[1], 15, b.hero.feedback);
  EXPECT_EQ(b.hero.feedback.messages,
            (std::vector<std::string>{"Contrato cumplido: Rey del Pantano. Cóbralo en un tablón de cacerías"}));
  EXPECT_TRUE(b.hunts[0].done);
  EXPECT_EQ(b.hunts[0].level, 15);
  EXPECT_EQ(b.hunts[1].level, 15);
  EXPECT_FALSE(b.hunts[2].done);
  ApplyHuntKill(b.hunts, b.types[1], 3, b.hero.feedback);  // done ones keep their level
  EXPECT_EQ(b.hunts[0].level, 15);
  EXPECT_EQ(b.hero.feedback.messages.size(), 1u);

  b.hero.feedback = {};
  b.Act(ContractActionKind::Collect, 2);  // not done yet
  EXPECT_EQ(b.hunts.size(), 3u);
  b.Act(ContractActionKind::Collect, 0);
  // Collecting removes the contract, so index 0 now holds the second one for the same creature and
  // the witch moves to index 1.
  ASSERT_EQ(b.hunts.size(), 2u);
  EXPECT_EQ(b.hunts[0].level, 15);  // the others keep their order
  // floor(30 x 15^1.45) = 1522 copper: 15 silver and 22 copper, and the ore.
  EXPECT_EQ(CountMoney(b.hero.inventory, b.m.book), 1522u);
  EXPECT_EQ(b.hero.Carried(b.m.iron_ore), 2u);
  // Two legendary kills of level 15 for a level-10 hero: 10 x 15 x 25 x 1.25.
  EXPECT_EQ(b.hero.experience.totalEarned, 2u * 4688u);
  EXPECT_EQ(b.hero.feedback.messages.back(), "Cobras la cacería: 15 de plata y 22 de cobre · Mena de hierro x2");
  EXPECT_EQ(b.hero.feedback.sounds.back().sound, audio::SoundIdOf("craft_success"));

  b.Act(ContractActionKind::Abandon, 1);
  EXPECT_EQ(b.hero.feedback.messages.back(), "Abandonas la cacería de Bruja");
  ASSERT_EQ(b.hunts.size(), 1u);
  b.Act(ContractActionKind::Abandon, 5);
  EXPECT_EQ(b.hunts.size(), 1u);
}

TEST(ErrandBoard, RowsAcceptAndGatherDeliveredFromPlainStacks) {
  Board b;
  // The tab chooses which board is drawn and which list an action works on, so it has to be set
  // before the first Draw.
  b.board.panel.tab = kBoardErrandTab;
  b.Draw();
  EXPECT_EQ(b.board.title, "Tablón de la aldea · peligro 12");
  EXPECT_EQ(ContractLimit(b.board, b.Rules()), 3u);
  // The boar lives in the board's forest; the crab does not.
  bool sawHunt = false;
  for (size_t i = 0; i < b.board.errandOffers.size(); ++i) {
    const BoardOffer& o = b.board.errandOffers[i];
    const ContractRow& row = b.board.offerRows[i];
    EXPECT_EQ(row.title, BountyObjectiveText(o));
    EXPECT_EQ(row.reward, MoneyText(o.copper, 100) + " · " + std::to_string(o.xp) + " EXP");
    if (o.kind == 1) {
      sawHunt = true;
      EXPECT_EQ(o.target, "jabali");
      EXPECT_EQ(row.detail, "Vive por esta zona");
    }
    if (o.kind == 0) {
      EXPECT_EQ(row.detail, "Se entrega en cualquier tablón");
    }
    if (o.kind == 2) {
      EXPECT_EQ(row.detail, "Uno que aún no hayas pisado");
    }
  }
  EXPECT_TRUE(sawHunt);

  int32_t gather = -1;
  for (size_t i = 0; i < b.board.errandOffers.size(); ++i)
    if (b.board.errandOffers[i].kind == 0) gather = static_cast<int32_t>(i);
  ASSERT_GE(gather, 0);
  b.Act(ContractActionKind::Accept, static_cast<uint32_t>(gather));
  // The repeat must leave the list at one errand and add no second message.
  b.Act(ContractActionKind::Accept, static_cast<uint32_t>(gather));
  ASSERT_EQ(b.errands.size(), 1u);
  EXPECT_EQ(b.hero.feedback.messages, (std::vector<std::string>{"Encargo aceptado: Trae 8 Madera"}));
  EXPECT_EQ(b.errands[0].day, 4u);
  // Five plain and four rare pieces: 5 of 8, not ready.
  b.hero.inventory.slots[0] = Market::Stack(b.m.wood, 5);
  b.hero.inventory.slots[1] = Market::Stack(b.m.wood, 4);
  // A raised rarity keeps these four out of the count, so the row shows 5/8 although nine pieces
  // are carried.
  b.hero.inventory.slots[1].rarity = 1;
  b.Draw();
  ASSERT_EQ(b.board.contractRows.size(), 1u);
  EXPECT_EQ(b.board.contractRows[0].title, "Trae 8 Madera (5/8)");
  EXPECT_EQ(b.board.contractRows[0].detail, "En curso");
  EXPECT_EQ(b.board.contractRows[0].flag, 0);
  EXPECT_EQ(b.board.contractRows[0].action, "Entregar");
  // The errand is not ready, so it stays and no wood is taken.
  b.Act(ContractActionKind::Collect, 0);
  EXPECT_EQ(b.errands.size(), 1u);
  // Three more plain pieces in a later slot: the last slots give first.
  b.hero.inventory.slots[20] = Market::Stack(b.m.wood, 6);
  b.Draw();
  EXPECT_EQ(b.board.contractRows[0].detail, "Listo");
  // Copied before collecting, because the errand that holds these amounts is removed when it is
  // paid.
  const uint64_t copper = b.errands[0].copper;
  const uint64_t xp = b.errands[0].xp;
  b.Act(ContractActionKind::Collect, 0);
  EXPECT_TRUE(b.errands.empty());
  // Eleven plain pieces are carried and eight are due: slot 20 gives its six, then slot 0 gives
  // two of its five and keeps three.
  EXPECT_EQ(b.hero.inventory.slots[20].IsEmpty(), true);
  EXPECT_EQ(b.hero.inventory.slots[0].count, 3);
  EXPECT_EQ(b.hero.inventory.slots[1].count, 4);  // the rare ones stay
  EXPECT_EQ(CountMoney(b.hero.inventory, b.m.book), copper);
  EXPECT_EQ(b.hero.experience.totalEarned, xp);
  EXPECT_EQ(StatisticValue(b.hero.counters, "quest", "gather"), 1u);
  EXPECT_EQ(b.hero.feedback.messages.back(),
            "Encargo cumplido: " + MoneyText(copper, 100) + " y " + std::to_string(xp) + " EXP");
}

TEST(ErrandBoard, HuntAndExploreCountFromAcceptanceAndAbandonRemoves) {
  Board b;
  b.board.panel.tab = kBoardErrandTab;
  // Progress made before accepting must not count, so each errand stores the counter's value at
  // that moment as its base: 40 kills here and 1 biome below.
  AddStatistic(b.hero.counters, "kill", "jabali", 40);
  AddStatistic(b.hero.counters, "biome", "forest", 1);
  b.Draw();
  for (uint32_t i = 0; i < b.board.errandOffers.size(); ++i) b.Act(ContractActionKind::Accept, i);
  for (const AcceptedErrand& e : b.errands) {
    if (e.kind == 1) {
      EXPECT_EQ(e.base, 40u);
    }
    if (e.kind == 2) {
      EXPECT_EQ(e.base, 1u);
    }
  }
  // Read from the list because the contract limit may stop the loop before it has taken every
  // offer.
  const size_t before = b.errands.size();
  b.Act(ContractActionKind::Abandon, 0);
  EXPECT_EQ(b.errands.size(), before - 1);
  // Only the start is compared, since the rest names whichever errand came first.
  EXPECT_EQ(b.hero.feedback.messages.back().rfind("Abandonas el encargo: ", 0), 0u);
}

TEST(ErrandBoard, ARewardThatDoesNotFitFallsToTheGroundWhole) {
  Board b;
  b.board.panel.tab = kBoardErrandTab;
  // 2,500,007 copper owed with bags full of stones: no coin fits. Every
  // copper lies on the ground as the fewest coins; none is lost.
  AcceptedErrand e;
  e.kind = 2;
  e.target = "*";
  e.name = "un bioma nuevo";
  e.count = 1;
  e.copper = 2500007;
  e.xp = 30;
  b.errands.push_back(e);
  // With a count of 1 and no base set, this single biome makes the errand ready to collect.
  AddStatistic(b.hero.counters, "biome", "forest", 1);
  b.hero.FillBags(b.m.stone, 99);
  b.Act(ContractActionKind::Collect, 0);
  EXPECT_TRUE(b.errands.empty());
  // 250 gold coins of 10,000 make 2,500,000; the 7 left over are too few for a silver coin of 100,
  // so they fall as copper.
  EXPECT_EQ(b.hero.OnGround(b.m.gold), 250u);
  EXPECT_EQ(b.hero.OnGround(b.m.silver), 0u);
  EXPECT_EQ(b.hero.OnGround(b.m.copper), 7u);
  EXPECT_EQ(b.hero.experience.totalEarned, 30u);
  // More than a ground stack holds still arrives whole.
  e.copper = 70000;
  // The list took a copy the first time, so the local errand can be changed and added again after
  // that copy is gone.
  b.errands.push_back(e);
  // The bags are still full of stone. Clearing the ground leaves only the second payment to be
  // counted.
  b.hero.ground.items.clear();
  b.m.book.rules.goldCoin = kNoCoin;  // only silver and copper to pay in
  b.m.book.rules.silverCoin = kNoCoin;
  // Copper is the one coin left to pay with, and 70,000 pieces are more than a 16-bit count can
  // hold (65,535), so the sum over the ground must still come out exact.
  b.Act(ContractActionKind::Collect, 0);
  EXPECT_EQ(b.hero.OnGround(b.m.copper), 70000u);
}

}  // namespace
}  // namespace game

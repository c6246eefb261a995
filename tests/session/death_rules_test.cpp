// Deaths in whole sessions on the shipped rules: what the hero loses
// follows player/difficulty.json and the higher of his and the world's
// difficulty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/items/item_content.h"
#include "persist/world_map.h"
#include "screens/ui_record.h"
#include "session/actions/economy_panels.h"
#include "session/draw/render_frame.h"
#include "session/pause/death_screen.h"
#include "session/pause/screen_overlays.h"
#include "player/containers.h"
#include "player/inventory.h"
#include "saving_session.h"
#include "shipped_creatures.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "session/world/vitals_hero.h"

namespace {

using namespace game;

using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

uint16_t Item(const char* id) { return static_cast<uint16_t>(ShippedItems().items.FindById(id)); }

uint32_t Count(const Inventory& inv, uint16_t id) {
  uint32_t n = 0;
  for (const ItemStack& s : inv.slots)
    if (s.id == id) n += s.count;
  return n;
}

uint32_t Occupied(const Inventory& inv) {
  uint32_t n = 0;
  for (const ItemStack& s : inv.slots) n += s.id != kNoItem ? 1 : 0;
  for (const ItemStack& s : inv.equipment) n += s.id != kNoItem ? 1 : 0;
  return n;
}

void Die(SavingSession& play) {
  play.State().flags.dead = true;
  ASSERT_TRUE(play.rig.Frame());
}

// A hardcore hero falls for good even in a peaceful world: everything goes
// into the tombstone of the rules, the map marks it, and the fall is saved.
TEST(DeathRules, AHardcoreHeroInAPeacefulWorldLeavesATomb) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  EXPECT_EQ(s.worldDifficulty, 0);
  ASSERT_EQ(s.difficultyRules.tomb, Item("tombstone"));
  ASSERT_EQ(s.difficultyRules.coins.size(), 3u);
  s.saving.difficulty = 4;
  AddItem(s.inventory, Item("copper_coin"), 40, ShippedItems().items);
  const uint32_t carried = Occupied(s.inventory);
  ASSERT_GT(carried, 1u);
  Die(play);
  EXPECT_TRUE(s.flags.heroFallen);
  EXPECT_EQ(Occupied(s.inventory), 0u);
  const std::string& text = s.screens.deathText;
  EXPECT_EQ(text.rfind("Tu personaje ha caído para siempre. Sus cosas quedan en una tumba en (", 0), 0u) << text;
  const Vector3i grave = s.respawn.lastGrave;
  const PlacedObject* tomb = s.world.world->ObjectAt(grave.x, grave.y, grave.z);
  ASSERT_NE(tomb, nullptr);
  EXPECT_EQ(tomb->item, Item("tombstone"));
  const ContainerItems& inside = ContainerWithSlotsAt(s.world.world->placed.objects, grave.x, grave.y, grave.z, 0);
  uint32_t stacks = 0, coins = 0;
  for (const ItemStack& st : inside) {
    stacks += st.id != kNoItem ? 1 : 0;
    coins += st.id == Item("copper_coin") ? st.count : 0;
  }
  EXPECT_EQ(coins, 40u);
  EXPECT_GT(stacks, 0u);
  bool marked = false;
  for (const MapMarker& m : s.saving.map.markers) marked = marked || (m.x == grave.x && m.z == grave.z);
  EXPECT_TRUE(marked);
  // The fall is in the hero file at once, before any later save.
  std::string file;
  ASSERT_TRUE(ReadFileText(folder.HeroFile(), file));
  EXPECT_NE(file.find("\"fallen\": true"), std::string::npos);
  play.Close();
}

// A normal death in a world whose minimum is normal costs half the coins,
// dropped where the hero fell and lying there for the rules' minutes.
TEST(DeathRules, ANormalDeathLosesHalfTheCoins) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  s.worldDifficulty = 1;
  Inventory& inv = s.inventory;
  AddItem(inv, Item("copper_coin"), 41, ShippedItems().items);
  AddItem(inv, Item("silver_coin"), 3, ShippedItems().items);
  const size_t grounded = s.groundItems.items.size();
  Die(play);
  EXPECT_FALSE(s.flags.heroFallen);
  EXPECT_EQ(Count(inv, Item("copper_coin")), 21u);  // 41 - trunc(41 * 0.5)
  EXPECT_EQ(Count(inv, Item("silver_coin")), 2u);
  ASSERT_GE(s.groundItems.items.size(), grounded + 2);
  EXPECT_FLOAT_EQ(s.groundItems.items.back().lifetime, 15.0f * 60.0f);
  EXPECT_EQ(s.screens.deathText.rfind("Has perdido 20 ", 0), 0u) << s.screens.deathText;
  play.Close();
}

// The other rule files of the session's start: the equipment sets count
// once a whole set is worn, the pouch takes its list, and the session's
// chances start from the world's seed.
TEST(SessionRules, SetsPouchAndTheSeededGeneratorComeFromTheStart) {
  SaveFolder folder;
  SavingSession play(folder);
  CreatureDefs defs;
  data::ProblemList problems;
  test::LoadShippedCreatures(ShippedItems().items, defs, problems);
  play.rig.app.creatureDefs = &defs;
  play.Start();
  SessionState& s = play.State();
  ASSERT_FALSE(s.equipmentSets.empty());
  const ItemRegistry& items = ShippedItems().items;
  const std::vector<bool>& pouch = s.inventory.pouchAccepted;
  ASSERT_EQ(pouch.size(), items.Count());
  EXPECT_TRUE(pouch[Item("copper_coin")]);
  EXPECT_TRUE(pouch[Item("wheat_seeds")]);
  EXPECT_FALSE(pouch[Item("planks")]);
  const char* leather[4] = {"leather_helmet", "leather_chest", "leather_legs", "leather_boots"};
  for (uint32_t i = 0; i < 4; ++i) EquipItemInSlot(items, s.inventory, i, leather[i]);
  RefreshHeroStats(s);
  EXPECT_EQ(s.heroStats.derived.equipment.activeSets.size(), 1u);
  SeedSessionRandom(s);
  EXPECT_EQ(s.randomState, s.world.info.seed ^ 0x9E3779B9u);
  EXPECT_EQ(s.world.info.seed, 1337u);
  play.Close();
}

// What the HUD draws this frame, and what the screens over it draw, as the
// frame draws them (the screens come after the HUD).
struct SeenFrame {
  std::vector<uirecord::Quad> hudRects;
  std::vector<uirecord::TextRun> hudTexts, screenTexts;
};

SeenFrame Seen(SessionState& s, UiBatch& hud) {
  SeenFrame f;
  hud.Reset();
  DrawSessionHud(s, hud);
  f.hudRects = uirecord::Rects(hud);
  f.hudTexts = uirecord::Texts(hud);
  hud.Reset();
  DrawOverlays(s);
  f.screenTexts = uirecord::Texts(hud);
  hud.Reset();
  return f;
}

struct Box {
  float x0, y0, x1, y1;
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(const UiBatch& hud, const uirecord::TextRun& t) {
  return {t.x, t.y, t.x + hud.MeasureText(t.text.c_str(), t.scale), t.y + hud.LineHeight() * t.scale};
}

// The death screen's sentence runs across the middle of the screen:
// nothing the HUD draws lies under it (the guide panel at the right waits),
// and the guide comes back with the hero once he stands again.
TEST(DeathRules, TheGuidePanelLeavesTheDeathScreensSentenceClear) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  UiBatch hud = uirecord::FontBatch();
  s.platform.hud = &hud;
  s.saving.difficulty = 3;  // a tomb, and its place in the sentence
  ASSERT_TRUE(play.rig.Frame());
  const std::string guide = SessionGuideTitle(s);
  ASSERT_FALSE(guide.empty());
  EXPECT_NE(uirecord::FindText(Seen(s, hud).hudTexts, guide), nullptr) << guide;

  Die(play);
  ASSERT_TRUE(play.rig.Frame());
  const std::string sentence = s.screens.deathText;
  EXPECT_NE(sentence.find("tumba en ("), std::string::npos) << sentence;
  // On a narrow window the guide panel at the right would reach under the
  // sentence, whose middle is the screen's.
  struct Size {
    uint32_t w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{1024, 768}, Size{800, 600}}) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    play.rig.window.width = size.w;
    play.rig.window.height = size.h;
    const SeenFrame dead = Seen(s, hud);
    const uirecord::TextRun* line = uirecord::FindText(dead.screenTexts, sentence);
    ASSERT_NE(line, nullptr) << sentence;
    const Box clear = BoxOf(hud, *line);
    for (const uirecord::TextRun& t : dead.hudTexts)
      if (BoxOf(hud, t).Meets(clear)) ADD_FAILURE() << "the HUD's \"" << t.text << "\" lies under the sentence";
    for (const uirecord::Quad& q : dead.hudRects)
      if (Box{q.x, q.y, q.x + q.w, q.y + q.h}.Meets(clear))
        ADD_FAILURE() << "a box of the HUD lies under the sentence at (" << q.x << ", " << q.y << ") " << q.w << " x "
                      << q.h;
    EXPECT_EQ(uirecord::FindText(dead.hudTexts, guide), nullptr);
  }
  play.rig.window.width = 1280;
  play.rig.window.height = 720;

  // Enter on the death screen: the hero stands again, and the guide with him.
  ASSERT_TRUE(RespawnHero(s));
  ASSERT_FALSE(s.flags.dead);
  ASSERT_TRUE(play.rig.Frame());
  const SeenFrame back = Seen(s, hud);
  EXPECT_NE(uirecord::FindText(back.hudTexts, guide), nullptr) << guide;
  EXPECT_EQ(uirecord::FindText(back.screenTexts, sentence), nullptr);
  s.platform.hud = nullptr;
  play.Close();
}

}  // namespace

// The floating numbers, the boss bar, the struck creature's label, the
// corner notes, the level banner and the HUD messages on a recording batch,
// the forge's hint among them beside the forge's panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/ui/font.h"
#include "core/paths.h"
#include "core/translation.h"
#include "english_table.h"
#include "session/actions/sculpting.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "content/items/item_registry.h"
#include "content/items/mining.h"
#include "screens/ui_record.h"
#include "session/draw/banners.h"
#include "session/draw/hud_messages.h"
#include "session/draw/labels.h"
#include "session/support/item_slots.h"

namespace game {
namespace {

// An identity view: world (x, y) in -1..1 is the screen.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The literal coordinates in the tests below follow from these sizes, so changing one moves their
// expected values; the middle of the screen is (500, 300). The frame points at the rig's own
// batch, so a copied rig would go on drawing into the batch of the first one.
struct LabelRig {
  UiBatch batch = uirecord::FontBatch();
  HudFrame frame;
  LabelRig() {
    frame.batch = &batch;
    frame.uiWidth = 1000;
    frame.uiHeight = 600;
    frame.lineHeight = 18;
    frame.frameDt = 0.1f;
  }
  std::vector<uirecord::TextRun> Texts() const { return uirecord::Texts(batch); }
  // Matches the text and the whole packed colour, alpha included: a text and its shadow are two
  // runs with the same string, and the colour is what tells them apart.
  std::optional<uirecord::TextRun> Run(const std::string& text, uint32_t colour) const {
    for (const uirecord::TextRun& r : Texts())
      if (r.text == text && r.colour == colour) return r;
    return std::nullopt;
  }
  std::optional<uirecord::TextRun> Text(const std::string& text) const {
    const std::vector<uirecord::TextRun> runs = Texts();
    const uirecord::TextRun* r = uirecord::FindText(runs, text);
    return r != nullptr ? std::optional<uirecord::TextRun>(*r) : std::nullopt;
  }
};

DamageNumber Number(float amount, float life, uint8_t kind = 0, bool crit = false) {
  DamageNumber n;
  n.position = Vector3{0.0f, -0.7f, 0.0f};  // lifted 0.7: the middle of the screen
  n.amount = amount;
  n.lifetime = life;
  n.kind = kind;
  n.crit = crit ? 1 : 0;
  return n;
}

TEST(DamageNumbers, TextAlphaScaleAndColour) {
  struct Case {
    DamageNumber number;
    const char* text;
    uint32_t colour;
    float scale;
  };
  // Colours are packed with alpha in the top byte, then blue, green and red, so the gold
  // 0xFF46E0FF is red FF, green E0, blue 46. Kind 2 without the crit flag looks just like kind 0,
  // while kinds 5 and 7 have colours of their own at the usual scale.
  const Case cases[] = {
      {Number(2.5f, 1.0f), "3", 0xFFFFFFFFu, 1.3f},              // rounded before printing
      {Number(0.4f, 1.0f), "0", 0xFFFFFFFFu, 1.3f},              // a scratch prints as it rounds
      {Number(7.0f, 0.2f), "7", 0x7FFFFFFFu, 1.3f},              // half its alpha at 0.2 s
      {Number(12.0f, 1.0f, 1, true), "12!", 0xFF46E0FFu, 1.6f},  // flagged: gold and larger
      {Number(5.0f, 1.0f, 5), "5", 0xFF5AE696u, 1.3f},
      {Number(5.0f, 1.0f, 7), "5", 0xFFFF78E6u, 1.3f},
      {Number(5.0f, 1.0f, 2), "5", 0xFFFFFFFFu, 1.3f},
  };
  for (const Case& c : cases) {
    LabelRig rig;
    DrawDamageNumbers(rig.frame, {c.number}, kIdentity);
    const std::optional<uirecord::TextRun> run = rig.Run(c.text, c.colour);
    ASSERT_TRUE(run) << c.text << " " << std::hex << c.colour;
    EXPECT_NEAR(run->scale, c.scale, 1e-4f);
    const float t = rig.batch.MeasureText(c.text, c.scale);
    EXPECT_FLOAT_EQ(run->x, 500.0f - t / 2.0f);
    const uint32_t alpha = c.colour >> 24;
    // The shadow is black with 0.7 of the number's alpha, cut to a whole number, so it fades along
    // with it: 127 gives 88.9, kept as 88.
    const uint32_t shadow = static_cast<uint32_t>(0.7f * static_cast<float>(alpha)) << 24;
    const std::optional<uirecord::TextRun> copy = rig.Run(c.text, shadow);
    ASSERT_TRUE(copy) << c.text;
    EXPECT_FLOAT_EQ(copy->x, run->x + 1.5f);
  }
}

TEST(DamageNumbers, BehindTheCameraNothingIsDrawn) {
  LabelRig rig;
  const float behind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0};  // w = -z
  DamageNumber n = Number(5.0f, 1.0f);
  // With z at 2 the view gives w = -2. The lifted point has x and y at 0, so dividing by that w
  // would still put it in the middle of the screen; the empty batch shows that the sign of w drops
  // it, not the screen's edge.
  n.position.z = 2.0f;
  DrawDamageNumbers(rig.frame, {n}, behind);
  EXPECT_TRUE(rig.batch.vertices.empty());
}

TEST(DamageNumbers, AgeRiseAndASpentOneIsReplacedByTheLast) {
  // Two of the three have less life than the 0.1 s step. The last one is moved into the first
  // place during the pass, so that place has to be aged again before going on, or the number 3
  // would survive with its old lifetime.
  std::vector<DamageNumber> numbers = {Number(1, 0.05f), Number(2, 1.0f), Number(3, 0.05f)};
  AgeDamageNumbers(numbers, 0.1f);
  // The first went, the last took its place, was aged and went too.
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0].amount, 2.0f);
  EXPECT_FLOAT_EQ(numbers[0].lifetime, 0.9f);
  EXPECT_FLOAT_EQ(numbers[0].position.y, -0.7f + 0.12f);
}

TEST(BossBar, TheNearestFightNotLeftIsShown) {
  // Fight 2 is the nearest, at 10, but is marked as left and so passed over. Fights 3 and 4 tie at
  // 20 and the earlier in the list wins. When the list holds nothing but a left fight the answer
  // is null, which a caller has to check.
  std::vector<BossFightView> fights = {
      {1, 0, 0, 30.0f, false}, {2, 0, 0, 10.0f, true}, {3, 0, 0, 20.0f, false}, {4, 0, 0, 20.0f, false}};
  ASSERT_TRUE(ShownBossFight(fights));
  EXPECT_EQ(ShownBossFight(fights)->creatureId, 3u);
  fights = {{2, 0, 0, 10.0f, true}};
  EXPECT_EQ(ShownBossFight(fights), nullptr);
}

TEST(BossBar, NamePhaseMarksAndFill) {
  LabelRig rig;
  CreatureType type;
  type.name = "Rey esqueleto";
  type.bossTitle = "Señor de la cripta";
  type.bossPhases.resize(3);
  type.bossPhases[0].below = 0.75f;
  type.bossPhases[1].below = 0.5f;
  type.bossPhases[2].below = 0.25f;
  CombatStats stats;
  stats.level = 30;
  stats.maxHealth = 400.0f;
  // A little over 300, to tell rounding from a ceiling, which would print 301. The fill is 496 *
  // 300.004 / 400, about 372.005, against the 372 expected below, so its check needs the tolerance
  // of 0.05.
  stats.health = 300.004f;
  DrawBossBar(rig.frame, type, stats, 0);
  ASSERT_TRUE(rig.Run("Rey esqueleto, Señor de la cripta", 0xFF78D2FFu));
  ASSERT_TRUE(rig.Text("Nv 30  ·  Fase 1 de 4  ·  300 / 400"));
  const std::vector<uirecord::Quad> quads = uirecord::Rects(rig.batch);
  int marks = 0;
  for (const uirecord::Quad& q : quads) marks += q.colour == 0xDCA0E6FFu ? 1 : 0;
  EXPECT_EQ(marks, 3);
  // Bar 500 wide at x 250: the first mark at 252 + 496 * 0.75 - 1.
  EXPECT_TRUE(uirecord::HasRect(quads, 252.0f + 496.0f * 0.75f - 1.0f, 44.0f, 2.0f, 18.0f, 0xDCA0E6FFu));
  EXPECT_TRUE(uirecord::HasRect(quads, 252.0f, 48.0f, 496.0f * 0.75f, 10.0f, 0xFF2C30C8u, 0.05f));
}

TEST(StruckLabel, LevelColoursAgainstTheHero) {
  ProgressionRules rules;  // trivial below -10, easy -3, hard from 3, deadly from 20
  struct Case {
    int32_t level;
    uint32_t colour;
  };
  // The hero is at level 10, and the bounds include their own value: 13 is 3 above and already
  // orange, 12 still has the even colour; 7 is 3 below and green, 8 is even; 0 is 10 below and
  // grey, 1 is 9 below and green.
  const Case cases[] = {{13, 0xFF3C96FFu}, {12, 0xFF78E6F5u}, {7, 0xFF6EDC6Eu},
                        {8, 0xFF78E6F5u},  {0, 0xFFA0A0A0u},  {1, 0xFF6EDC6Eu}};
  for (const Case& c : cases) EXPECT_EQ(LevelLabelColour(rules, c.level, 10, 0.0), c.colour) << c.level;
  // Deadly pulses: at sin = 0 the pulse is at half.
  EXPECT_EQ(LevelLabelColour(rules, 30, 10, 0.0), 0xFF3C46FFu);
}

TEST(StruckLabel, NameLevelAndBar) {
  LabelRig rig;
  CreatureType type;
  type.name = "Lobo";
  CombatStats stats;
  stats.level = 4;
  stats.maxHealth = 40.0f;
  stats.health = 10.0f;
  DrawStruckLabel(rig.frame, type, stats, true, 0xFF6EDC6Eu, 300.0f, 200.0f);
  const std::optional<uirecord::TextRun> run = rig.Run("Lobo  Nv 4", 0xFF6EDC6Eu);
  ASSERT_TRUE(run);
  // The bar is 96 wide and centred on x 300, so it starts at 252. One unit of border on either
  // side leaves 94 for the fill, and 10 of 40 health takes a quarter of it, 23.5. The text stands
  // one line and 6 units above the bar.
  EXPECT_FLOAT_EQ(run->y, 200.0f - 18.0f - 6.0f);
  const std::vector<uirecord::Quad> quads = uirecord::Rects(rig.batch);
  EXPECT_TRUE(uirecord::HasRect(quads, 252.0f, 200.0f, 96.0f, 7.0f, 0xD2140F0Cu));
  EXPECT_TRUE(uirecord::HasRect(quads, 253.0f, 201.0f, 23.5f, 5.0f, 0xFF3440E0u));
  rig.batch.Reset();
  DrawStruckLabel(rig.frame, type, stats, false, 0xFF6EDC6Eu, 300.0f, 200.0f);
  EXPECT_TRUE(rig.Run("Lobo", 0xFFFFFFFFu));
}

TEST(Banners, MessagesDropUnderTheBannerAndRiseTheFrameItEnds) {
  LabelRig rig;
  GlyphFont font;
  std::vector<HudMessage> messages;
  messages.push_back({"uno", 3.5f});
  messages.push_back({"dos", 3.5f});
  float banner = 0.15f;
  const auto topOf = [&](const char* text) {
    const std::optional<uirecord::TextRun> r = rig.Text(text);
    return r ? r->y : -1.0f;
  };
  // The banner is drawn first because its answer tells the messages where to start. Its 0.15 s
  // lose 0.1 here and it still shows; the second frame spends the other 0.05, and in that same
  // frame the messages rise from 282 to 222.
  bool showing = DrawLevelBanner(rig.frame, &font, banner, 5);
  DrawHudMessages(rig.frame, messages, showing);
  EXPECT_TRUE(showing);
  EXPECT_FLOAT_EQ(topOf("uno"), 0.37f * 600.0f + 60.0f);
  EXPECT_FLOAT_EQ(topOf("dos"), 0.37f * 600.0f + 60.0f + 1.3f * 18.0f + 14.0f);
  rig.batch.Reset();
  showing = DrawLevelBanner(rig.frame, &font, banner, 5);  // runs out in this frame
  DrawHudMessages(rig.frame, messages, showing);
  EXPECT_FALSE(showing);
  EXPECT_FLOAT_EQ(topOf("uno"), 0.37f * 600.0f);
}

TEST(Banners, AMessageFadesOverItsLastSecondsAndTheOldestGoesFirst) {
  LabelRig rig;
  // A frame of no length leaves the seconds as they were set, so the alpha checked below belongs
  // to exactly 0.4 s. The fade covers the last 0.8 s: 0.4 / 0.8 * 255 = 127.5, cut to 127.
  rig.frame.frameDt = 0.0f;
  std::vector<HudMessage> messages = {{"vieja", 0.4f}};
  DrawHudMessages(rig.frame, messages, false);
  EXPECT_TRUE(rig.Run("vieja", 127u << 24 | 0x96E6FFu));
  const std::vector<uirecord::Quad> quads = uirecord::Rects(rig.batch);
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].colour, 101u << 24 | 0x16100Cu);
  rig.frame.frameDt = 0.5f;
  messages.push_back({"nueva", 3.5f});
  DrawHudMessages(rig.frame, messages, false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "nueva");
}

// A message has its dark copy one unit down and right, as every HUD text,
// so its pale letters keep their edge over a bright sky; the copy fades out
// with the message.
TEST(Banners, AMessageIsShadowedAndItsShadowFadesWithIt) {
  struct Case {
    float secondsLeft;
    uint32_t alpha;
    uint32_t shadowAlpha;
  };
  // The shadow has the text's alpha but stops at 0xBE, 190: a text at 255 gives 190, while 127 and
  // 31 pass unchanged. A shadow scaled by 190 / 255 instead would give 94 for 127 and fail.
  const Case cases[] = {{3.5f, 255u, 0xBEu}, {0.4f, 127u, 127u}, {0.1f, 31u, 31u}};
  for (const Case& c : cases) {
    LabelRig rig;
    rig.frame.frameDt = 0.0f;
    std::vector<HudMessage> messages = {{"Guía: Tala un árbol  ¡hecho!", c.secondsLeft}};
    DrawHudMessages(rig.frame, messages, false);
    const std::optional<uirecord::TextRun> text = rig.Run("Guía: Tala un árbol  ¡hecho!", c.alpha << 24 | 0x96E6FFu);
    const std::optional<uirecord::TextRun> shadow = rig.Run("Guía: Tala un árbol  ¡hecho!", c.shadowAlpha << 24);
    ASSERT_TRUE(text) << c.secondsLeft;
    ASSERT_TRUE(shadow) << c.secondsLeft;
    EXPECT_FLOAT_EQ(shadow->x, text->x + 1.0f);
    EXPECT_FLOAT_EQ(shadow->y, text->y + 1.0f);
  }
}

// Opening the forge pushes its hint, wider at the messages' size than the
// screen, while the forge's panel stands at the left where the messages
// begin: in Spanish and in English, on a wide window and a narrow one, the
// hint breaks into lines that read whole in order, each on the screen and
// none under the panel.
TEST(Banners, TheForgeHintReadsWholeBesideTheForgePanel) {
  constexpr uint32_t kForgePanel = 0xBE120C0Au;
  constexpr uint32_t kMessageColour = 0x96E6FFu;
  struct Case {
    bool english;
    const char* hint;
  };
  const Case cases[] = {
      {false,
       "Forja: 1-8 material, clic izq. pegar, clic der. quitar, arrastrar con der. o WASD girar, rueda acercar; E o "
       "Esc para terminar"},
      {true,
       "Forge: 1-8 material, left click stick, right click remove, drag with right or WASD turn, wheel zoom; E or Esc "
       "to finish"}};
  struct Window {
    uint32_t width, height;
  };
  const Window windows[] = {{1280, 800}, {800, 600}};
  AppContext app;
  GameStart start;
  for (const Case& c : cases) {
    if (c.english) {
      const std::vector<std::string> problems = test::UseEnglishTable(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
      EXPECT_TRUE(problems.empty()) << problems.front();
    }
    for (const Window& w : windows) {
      const std::string what =
          std::string(c.english ? "en " : "es ") + std::to_string(w.width) + "x" + std::to_string(w.height) + ": ";
      std::unique_ptr<SessionState> s = std::make_unique<SessionState>(app, start);
      s->sculpting.sculptMode = true;
      PushHudMessage(s->hudMessages, c.hint);
      LabelRig rig;
      const float scale = UiScaleForWindow(w.width, w.height, 0.0f);
      // Drawing and checks work in interface units, so the window's pixels are divided by the
      // scale; left in pixels, the right edge checked below would be wrong at a scale other than
      // 1.
      rig.frame.uiWidth = static_cast<float>(w.width) / scale;
      rig.frame.uiHeight = static_cast<float>(w.height) / scale;
      rig.frame.frameDt = 0.0f;
      DrawSessionBanners(*s, rig.frame);
      DrawSculptPanel(*s, rig.batch);
      const std::vector<uirecord::Quad> quads = uirecord::Rects(rig.batch);
      const auto panel =
          std::find_if(quads.begin(), quads.end(), [](const uirecord::Quad& q) { return q.colour == kForgePanel; });
      ASSERT_NE(panel, quads.end()) << what << "no forge panel drawn";
      std::vector<uirecord::TextRun> lines;
      // The mask takes off the alpha, and the black shadow copies fall out by their colour; with
      // them the words would be read twice.
      for (const uirecord::TextRun& r : rig.Texts())
        if ((r.colour & 0xFFFFFFu) == kMessageColour) lines.push_back(r);
      std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
      const std::string whole = c.hint;
      size_t read = 0;
      // `read` is how much of the hint has been found so far. A break drops the space it falls on,
      // so spaces are skipped before the next line is matched: if the break comes after "pegar,",
      // the next line starts at "clic". Ending at the hint's full length proves that no words were
      // lost at the end.
      for (const uirecord::TextRun& line : lines) {
        while (read < whole.size() && whole[read] == ' ') ++read;
        EXPECT_EQ(whole.compare(read, line.text.size(), line.text), 0) << what << line.text;
        read += line.text.size();
        const float left = line.x, right = line.x + rig.batch.MeasureText(line.text.c_str(), line.scale);
        const float top = line.y, bottom = line.y + rig.batch.LineHeight() * line.scale;
        EXPECT_GE(left, 0.0f) << what << line.text;
        EXPECT_LE(right, rig.frame.uiWidth) << what << line.text;
        const bool underPanel =
            left < panel->x + panel->w && panel->x < right && top < panel->y + panel->h && panel->y < bottom;
        // The overlap has to be on both axes, and the comparisons are strict, so a line that
        // starts just where the panel ends counts as beside it.
        EXPECT_FALSE(underPanel) << what << "\"" << line.text << "\" under the forge panel";
      }
      EXPECT_EQ(read, whole.size()) << what << whole;
    }
  }
  // The table is shared by the whole process and the English case left it filled, so it is emptied
  // for the tests that run afterwards and expect Spanish. For the same reason the Spanish case
  // comes first in the list.
  TranslationTable::Instance() = TranslationTable();
}

TEST(Banners, TheStatusNoteSitsOneLineAboveTheCorner) {
  LabelRig rig;
  DrawCornerNote(rig.frame, "Guardado", 0xFF00FF7Cu, 1);
  const float t = rig.batch.MeasureText("Guardado", 1.0f);
  // The top is 600 - 36 - 38 = 526. The plate has 12 units on either side of the text and ends 12
  // short of the right edge, at 988, which puts the text at 1000 - t - 24.
  const float top = 600.0f - 2.0f * 18.0f - 38.0f;
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(rig.batch), 1000.0f - t - 36.0f, top, t + 24.0f, 28.0f, 0xCD1C1612u));
  const std::optional<uirecord::TextRun> run = rig.Text("Guardado");
  ASSERT_TRUE(run);
  EXPECT_FLOAT_EQ(run->x, 1000.0f - t - 24.0f);
  EXPECT_FLOAT_EQ(run->y, top + 5.0f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ItemTooltip, ToolLinesTitleAndEquipHint) {
  ItemDef pick;
  pick.id = "pico";
  pick.name = "Pico de hierro";
  pick.mineInterval = 0.3f;
  pick.grade = 3;
  pick.area = 3;
  pick.chain = 12;
  ItemStack stack;
  stack.id = 1;
  stack.count = 1;
  stack.level = 4;
  // The inputs hold pointers to the item and the stack, so both must live until the description is
  // made, and the later change of stack.level is seen without setting in.stack again.
  ItemTooltipInputs in;
  in.def = &pick;
  in.stack = &stack;
  ItemTooltip t = DescribeItemTooltip(in);
  EXPECT_EQ(t.title, "Pico de hierro +4");
  EXPECT_EQ(t.titleColour, UpgradeLevelColour(4));
  ASSERT_EQ(t.lines.size(), 3u);
  EXPECT_EQ(t.lines[0], std::string("Pica hasta el grado ") + GradeNumeral(3));
  EXPECT_EQ(t.lines[1], "Rompe en área 3x3 lo suyo");
  EXPECT_EQ(t.lines[2], "Se lleva la veta o el árbol entero (hasta 12 bloques)");
  EXPECT_FALSE(t.equipHint);

  ItemDef helmet;
  helmet.name = "Yelmo";
  helmet.equipSlot = 1;
  in.def = &helmet;
  stack.level = 0;
  in.onEquipment = true;
  t = DescribeItemTooltip(in);
  EXPECT_EQ(t.titleColour, 0xFFFFFFFFu);
  ASSERT_FALSE(t.lines.empty());
  EXPECT_EQ(t.lines.back(), "Mayús+clic: quitárselo");
  EXPECT_TRUE(t.equipHint);

  LabelRig rig;
  rig.frame.mouseX = 400.0f;
  rig.frame.mouseY = 300.0f;
  DrawItemTooltip(rig.frame, t);
  const std::optional<uirecord::TextRun> hint = rig.Text("Mayús+clic: quitárselo");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->colour, 0xFFAFA096u);
  // One row of 18 for the title, one for each line, and 8 of padding. The box ends 14 units above
  // the mouse and its text starts 4 inside it: with a single line the height would be 44 and the
  // title's top 246.
  const float height = static_cast<float>(t.lines.size() + 1) * 18.0f + 8.0f;
  const std::optional<uirecord::TextRun> title = rig.Text("Yelmo");
  ASSERT_TRUE(title);
  EXPECT_FLOAT_EQ(title->x, 418.0f);
  EXPECT_FLOAT_EQ(title->y, 300.0f - height - 14.0f + 4.0f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The worn title over an avatar: the point (0, 0, 0) is the screen's
// middle; the camera stands at a distance along z.
TEST(TitleTags, ScaleAndFadeByTheCamerasDistance) {
  struct Case {
    float distance;
    uint32_t alpha;
    float scale;
  };
  // The fade runs over the 16 units before 40: at 30 the alpha is 10 / 16 * 255 = 159.4, cut to
  // 159, and at 39 it is 15. The scale is down to 0.85 by 20 and goes no lower in the farther
  // cases.
  const Case cases[] = {{5.0f, 255, 1.0f}, {20.0f, 255, 0.85f}, {30.0f, 159, 0.85f}, {39.0f, 15, 0.85f}};
  for (const Case& c : cases) {
    LabelRig rig;
    // The view is the identity, so distance reaches the drawing only through the camera's
    // position, and the tag stays in the middle in the four cases. The bottom of the text rests on
    // the point: y is 300 less the scaled line height.
    DrawTitleTag(rig.frame, kIdentity, {0.0f, 0.0f, c.distance}, {0.0f, 0.0f, 0.0f}, "Domador");
    const std::optional<uirecord::TextRun> run = rig.Run("«Domador»", c.alpha << 24 | 0x5ad2ffu);
    ASSERT_TRUE(run) << c.distance;
    EXPECT_NEAR(run->scale, c.scale, 1e-4f);
    const float t = rig.batch.MeasureText("«Domador»", c.scale);
    EXPECT_FLOAT_EQ(run->x, 500.0f - t / 2.0f);
    EXPECT_FLOAT_EQ(run->y, 300.0f - c.scale * 18.0f);
    const uint32_t shadow = static_cast<uint32_t>(0.7f * static_cast<float>(c.alpha)) << 24;
    ASSERT_TRUE(rig.Run("«Domador»", shadow)) << c.distance;
  }
  LabelRig far;
  DrawTitleTag(far.frame, kIdentity, {0.0f, 0.0f, 40.5f}, {0.0f, 0.0f, 0.0f}, "Domador");
  EXPECT_TRUE(far.batch.vertices.empty());
  LabelRig none;
  DrawTitleTag(none.frame, kIdentity, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, "");
  EXPECT_TRUE(none.batch.vertices.empty());
}

}  // namespace
}  // namespace game

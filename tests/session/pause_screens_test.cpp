// The pause menu, the death screen and the respawn, in whole sessions
// driven by scripted keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/items/item_content.h"
#include "persist/world_info.h"
#include "player/standing_spot.h"
#include "session/pause/death_screen.h"
#include "session/pause/pause_menu.h"
#include "session/pause/screen_overlays.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "session/support/hud_layout.h"
#include "session_rig.h"
#include "world/world.h"
#include "app/keymap.h"

namespace {

using namespace game;

// Runs the pause menu, the death screen and the respawn through real session frames and compares
// the session state afterwards. PlayingRig sets a session up and plays its first frame; Press and
// ClickRow then hand in input and run one frame, and the tests read flags, menus and hero position
// from the SessionState. A frame that returns false has ended the loop, and ShutDownSession then
// tells whether the program goes back to the menus or quits. A few tests skip the session and call
// the row, subtitle and colour functions directly with tables of cases.
constexpr uint8_t kUp = 0x26, kDown = 0x28;
constexpr int64_t kTenth = 100000000;
// 0.125 s is a power of two, so sums such as 4 * 0.125 = 0.5 carry no rounding and the death
// screen's time can be compared with EXPECT_EQ. A tenth of a second has no exact binary form and
// serves where only "some time passed" matters.
constexpr int64_t kEighth = 125000000;  // a frame time whose sums stay exact

// A LAN game that is there and does nothing.
class QuietLan : public SessionLanDoor {
 public:
  LanRole role = LanRole::Host;
  int leaves = 0;
  LanRole Role() const override { return role; }
  void Leave() override { ++leaves; }
  // The list stays as it came, so no chat ever arrives through this door.
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return true; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return "en marcha"; }
};

// A session already in play: the constructor follows the order set up, prepare the loop, run one
// frame, so a test's first key lands in the second frame. The load is checked with EXPECT because
// gtest's ASSERT macros return and cannot stand in a constructor. Sessions do not save unless a
// test passes false.
struct PlayingRig : SessionRig {
  explicit PlayingRig(bool noSave = true) : SessionRig(noSave) {
    SetUpSession(*state);
    EXPECT_FALSE(state->flags.loadCancelled);
    PrepareFrameLoop(*state);
    Frame();
  }
  // One frame with these keys pressed.
  bool Press(std::vector<uint8_t> keys, int64_t ns = kFrameNs) {
    // The keys are handed over before the frame that reads them. The result is the frame's own:
    // false means the loop has ended.
    presses = std::move(keys);
    return Frame(ns);
  }
  // Puts the mouse where a row of the pause menu is drawn.
  void PointAtRow(int32_t row) {
    const UiList& menu = state->screens.pauseMenu;
    // The menu is laid out in HUD units and the mouse counts in pixels, so both coordinates are
    // divided by the units per pixel. Across, the pointer lands in the middle of the window; down,
    // 25 units below the row's top, which is inside the row. With a pitch of 60, row 3 would give
    // top + 205 units.
    const float perPixel = HudUnitsPerPixel(window);
    const float top = PauseMenuTop(menu, HudHeight(window));
    window.mouseX = static_cast<int32_t>(std::lround(HudWidth(window) / 2.0f / perPixel));
    window.mouseY =
        static_cast<int32_t>(std::lround((top + UiList::kRowPitch * static_cast<float>(row) + 25.0f) / perPixel));
  }
  // Moves the mouse over a row of the open pause menu and clicks.
  bool ClickRow(int32_t row) {
    // The pointer moves and the button goes down in the same frame, so the menu has to take the
    // new position before it acts on the click.
    PointAtRow(row);
    window.leftClicked = true;
    return Frame();
  }
};

TEST(PauseMenu, RowsFollowHowTheSessionSaves) {
  struct Case {
    bool noSave, guest, creative;
    const char* saveHint;
    bool saveEnabled;
    const char* creativeLabel;
    const char* creativeHint;
    bool creativeEnabled;
    const char* leaveHint;
  };
  // The cases are a saving host, a creative session without saving and a guest who saves. The
  // guest may still save, since the character is the guest's own, but cannot switch creative mode,
  // which belongs to the host's world. Without saving, the two leaving rows promise nothing and
  // their hint is empty.
  const Case cases[] = {
      {false, false, false, "También se guarda sola cada 5 minutos", true, "Modo creativo: no",
       "Fabricar gasta materiales y pide estación", true, "Guarda antes de salir"},
      {true, false, true, "Esta sesión no guarda (--no-save)", false, "Modo creativo: sí",
       "Fabricas sin materiales ni estación", true, ""},
      {false, true, false, "Tu personaje; el mundo es del anfitrión", true, "Modo creativo: no",
       "El mundo es del anfitrión", false, "Guarda antes de salir"},
  };
  for (const Case& c : cases) {
    const std::vector<UiListRow> rows = PauseMenuRows(c.noSave, c.guest, c.creative);
    // A fatal check, because the lines below index rows 0 to 7.
    ASSERT_EQ(rows.size(), 8u);
    const char* labels[8] = {"Continuar",
                             "Guardar",
                             "Opciones",
                             c.creativeLabel,
                             "Tienda",
                             "Informar de un fallo",
                             "Salir al menú principal",
                             "Salir del juego"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[i].label, labels[i]);
    EXPECT_EQ(rows[1].detail, c.saveHint);
    EXPECT_EQ(rows[1].enabled, c.saveEnabled);
    EXPECT_EQ(rows[3].detail, c.creativeHint);
    EXPECT_EQ(rows[3].enabled, c.creativeEnabled);
    EXPECT_EQ(rows[6].detail, c.leaveHint);
    EXPECT_EQ(rows[7].detail, c.leaveHint);
    EXPECT_EQ(rows[2].detail, "Teclas, ratón, distancia de visión");
    EXPECT_EQ(rows[0].detail, "");
  }
}

TEST(PauseMenu, SubtitleNamesTheSeedTextOnlyWhenItDiffers) {
  WorldInfo world;
  world.name = "Valle";
  world.seed = 1234;
  struct Case {
    const char* seedText;
    uint8_t difficulty;
    const char* subtitle;
  };
  // An empty text and a text equal to the seed's digits both show the number alone; "dragones" is
  // shown with its number in brackets. Difficulty 7 has no name of its own and reads as
  // "Pacífico".
  const Case cases[] = {
      {"", 0, "Valle · semilla 1234 · Pacífico"},
      {"1234", 3, "Valle · semilla 1234 · Difícil"},
      {"dragones", 4, "Valle · semilla «dragones» (1234) · Hardcore"},
      {"", 7, "Valle · semilla 1234 · Pacífico"},
  };
  for (const Case& c : cases) {
    world.seedText = c.seedText;
    EXPECT_EQ(PauseSubtitle(world, c.difficulty), c.subtitle);
  }
}

TEST(PauseMenu, VeilsFadeInAndOut) {
  // Only the top byte, the opacity, changes with time: 0 at the start, 0x5F = 95 at 0.4, and 0xBE
  // = 190 at 3.0, where it has stopped growing. 95 is half of 190.
  EXPECT_EQ(DeathVeilColour(0.0f), 0x00060428u);
  EXPECT_EQ(DeathVeilColour(0.4f), 0x5F060428u);
  EXPECT_EQ(DeathVeilColour(3.0f), 0xBE060428u);
  // 0.5 gives an opacity of 0x5A = 90. At that rate 2.0 would give 360, which does not fit in a
  // byte, so the colour must stop at 255 instead of spilling into its neighbours.
  EXPECT_EQ(HurtFlashColour(0.5f), 0x5A1414C8u);
  EXPECT_EQ(HurtFlashColour(2.0f), 0xFF1414C8u);
}

// Alone the world stands under the menu: no steps, no clock; in a LAN game
// it runs on for the others.
TEST(PauseMenu, TheWorldStopsAloneAndRunsInALanGame) {
  PlayingRig rig;
  SessionState& s = *rig.state;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  ASSERT_TRUE(s.flags.menuOpen);
  const float hours = s.clock.hours;
  const Vector3 at = s.hero.body.position;
  // With a speed of 3 blocks a second a single simulation step would move the hero, so an
  // unchanged x shows that none ran.
  s.hero.body.velocity = Vector3{3.0f, 0.0f, 0.0f};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(rig.Frame(kTenth));
    EXPECT_TRUE(s.flags.paused);
    EXPECT_EQ(s.time.stepsThisFrame, 0u);
  }
  EXPECT_EQ(s.clock.hours, hours);
  EXPECT_EQ(s.hero.body.position.x, at.x);

  QuietLan lan;
  // The LAN door appears while the menu is already open: the pause has to lift in the next frame
  // without the menu closing.
  s.events.lan = &lan;
  ASSERT_TRUE(rig.Frame(kTenth));
  EXPECT_TRUE(s.flags.menuOpen);
  EXPECT_FALSE(s.flags.paused);
  EXPECT_GT(s.time.stepsThisFrame, 0u);
  EXPECT_NE(s.clock.hours, hours);
  // The session holds a plain pointer to a local that is destroyed before the rig, so it is taken
  // away before the test ends.
  s.events.lan = nullptr;
  ASSERT_TRUE(rig.Press({kKeyEscape}));  // Esc resumes, like "Continuar"
  EXPECT_FALSE(s.flags.menuOpen);
  EXPECT_FALSE(s.flags.paused);
}

TEST(PauseMenu, WithNoSaveGuardarCannotBeChosen) {
  PlayingRig rig(true);
  SessionState& s = *rig.state;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  ASSERT_TRUE(rig.Press({kDown}));
  EXPECT_EQ(s.screens.pauseMenu.selected, pauserow::kOptions);  // the arrow skips "Guardar"
  // Saves are compared with a count taken just before the click, so one made earlier in the
  // session would not disturb the check.
  const uint32_t saves = s.savesRun;
  ASSERT_TRUE(rig.ClickRow(pauserow::kSave));
  EXPECT_TRUE(s.flags.menuOpen);
  EXPECT_EQ(s.savesRun, saves);
  // A click on a disabled row does not even select it. "Opciones" stays chosen, and the Enter
  // below depends on that.
  EXPECT_NE(s.screens.pauseMenu.selected, pauserow::kSave);
  ASSERT_TRUE(rig.Press({kKeyEnter}));  // "Opciones"
  EXPECT_TRUE(s.screens.optionsOpen);
  ASSERT_TRUE(rig.Press({kKeyEscape}));  // leaves the options for the menu
  EXPECT_FALSE(s.screens.optionsOpen);
  EXPECT_TRUE(s.flags.menuOpen);
}

TEST(PauseMenu, ThePointerLeftInTheMiddleByTheCameraDoesNotTakeTheArrowsSelection) {
  PlayingRig rig(false);
  SessionState& s = *rig.state;
  // Where the captured camera keeps the pointer: over a middle row.
  rig.window.mouseX = rig.window.width / 2;
  // The pointer is placed before the menu opens and then stays still. If a resting pointer counted
  // as hovering, each frame would pull the selection back to the row under it and the arrows would
  // seem dead.
  rig.window.mouseY = rig.window.height / 2;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  ASSERT_TRUE(rig.Press({kDown}));
  EXPECT_EQ(s.screens.pauseMenu.selected, pauserow::kSave);
  ASSERT_TRUE(rig.Press({kDown}));
  EXPECT_EQ(s.screens.pauseMenu.selected, pauserow::kOptions);
  // A pointer that really moves still takes it.
  ASSERT_TRUE(rig.ClickRow(pauserow::kCreative));
  EXPECT_TRUE(s.world.info.creative);
}

TEST(PauseMenu, GuardarSavesAndKeepsTheMenuOpen) {
  PlayingRig rig(false);
  SessionState& s = *rig.state;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  const uint32_t saves = s.savesRun;
  ASSERT_TRUE(rig.ClickRow(pauserow::kSave));
  EXPECT_EQ(s.savesRun, saves + 1);
  EXPECT_TRUE(s.flags.menuOpen);
  ASSERT_TRUE(rig.ClickRow(pauserow::kCreative));
  EXPECT_TRUE(s.world.info.creative);
  // The label is read after the very frame of the click, so the rows must be built again once the
  // mode changes, not just when the menu opens.
  EXPECT_EQ(s.screens.pauseMenu.rows[pauserow::kCreative].label, "Modo creativo: sí");
}

TEST(PauseMenu, SalirAlMenuPrincipalSavesAndReturnsToTheMenus) {
  PlayingRig rig(false);
  SessionState& s = *rig.state;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  // Up from "Continuar" wraps round to the last row, "Salir del juego"; the second press reaches
  // the row above it.
  ASSERT_TRUE(rig.Press({kUp}));
  ASSERT_TRUE(rig.Press({kUp}));
  EXPECT_EQ(s.screens.pauseMenu.selected, pauserow::kLeaveToMenu);
  const uint32_t saves = s.savesRun;
  EXPECT_FALSE(rig.Press({kKeyEnter}));  // the loop ends with this frame
  EXPECT_EQ(ShutDownSession(s), SessionEnd::BackToMenus);
  // The count is read after the shutdown, so it covers both the last frame and ShutDownSession: a
  // save in each would give saves + 2.
  EXPECT_EQ(s.savesRun, saves + 1);  // saved once, for the leave
}

TEST(PauseMenu, SalirDelJuegoEndsTheProgram) {
  PlayingRig rig(false);
  SessionState& s = *rig.state;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  ASSERT_TRUE(rig.Press({kUp}));
  // Unlike leaving to the menus, the frame that takes this choice still returns true, and it is
  // the following one that ends the loop.
  ASSERT_TRUE(rig.Press({kKeyEnter}));
  EXPECT_FALSE(rig.Frame());
  EXPECT_EQ(ShutDownSession(s), SessionEnd::Quit);
}

TEST(DeathScreen, EnterActsFromOneAndAHalfSecondsAndEscPauses) {
  PlayingRig rig;
  SessionState& s = *rig.state;
  // Moved away from where he stood, so that finding him at the spawn point later is the respawn's
  // doing.
  s.hero.body.position.x += 40.0f;
  s.flags.dead = true;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_EQ(s.screens.deathScreenTime, 0.5f);
  EXPECT_EQ(s.screens.deathText, "Pacífico: no pierdes nada");
  EXPECT_FALSE(s.flags.paused);  // the world does not wait for the dead

  // Esc pauses; the death screen's time stands while it is hidden.
  ASSERT_TRUE(rig.Press({kKeyEscape}, kEighth));
  EXPECT_TRUE(s.flags.menuOpen);
  // The frame that opened the menu still counted, 0.5 + 0.125 = 0.625. These five frames and the
  // one that closes the menu add nothing.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_TRUE(s.flags.paused);
  EXPECT_EQ(s.screens.deathScreenTime, 0.625f);
  ASSERT_TRUE(rig.Press({kKeyEnter}, kEighth));  // "Continuar"
  EXPECT_FALSE(s.flags.menuOpen);

  // 0.625 + 5 * 0.125 = 1.25, so the next two frames fall on 1.375 and on 1.5, one on each side of
  // the limit, and 1.5 itself is accepted.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_EQ(s.screens.deathScreenTime, 1.25f);
  ASSERT_TRUE(rig.Press({kKeyEnter}, kEighth));  // 1.375 s: too early
  EXPECT_TRUE(s.flags.dead);
  ASSERT_TRUE(rig.Press({kKeyEnter}, kEighth));  // 1.5 s
  EXPECT_FALSE(s.flags.dead);
  const World& world = *s.world.world;
  // The coordinates are floored, not cut off, because a cast rounds towards zero: -0.5 lies in
  // block -1, not in block 0.
  const Vector3 spawn = FindDryLandSpawn(world, static_cast<int32_t>(std::floor(world.spawn.x)),
                                         static_cast<int32_t>(std::floor(world.spawn.z)));
  EXPECT_EQ(s.hero.body.position.x, spawn.x);
  EXPECT_EQ(s.hero.body.position.z, spawn.z);
  // The mark that this death was dealt with is cleared by a living frame after the respawn, ready
  // for the next death.
  ASSERT_TRUE(rig.Frame());
  EXPECT_FALSE(s.flags.deathHandled);
}

// On the death screen the pointer is free and may rest anywhere, here over
// "Salir del juego": Esc opens the pause menu under it with "Continuar"
// chosen, as pausing in play does, so Enter continues and never quits. The
// menu was open before with the pointer elsewhere.
TEST(DeathScreen, EscPausesWithContinueChosenUnderARestingPointer) {
  PlayingRig rig;
  SessionState& s = *rig.state;
  rig.window.mouseX = rig.window.width / 2;
  rig.window.mouseY = rig.window.height / 2;
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(rig.Press({kKeyEscape}));
  ASSERT_FALSE(s.flags.menuOpen);
  s.flags.dead = true;
  ASSERT_TRUE(rig.Frame(kEighth));
  // The pointer moves while the menu is closed and then rests for a whole frame, so the menu still
  // remembers the older position when Esc opens it. That difference must not pass for a movement
  // over "Salir del juego".
  rig.PointAtRow(pauserow::kQuit);
  ASSERT_TRUE(rig.Frame(kEighth));
  ASSERT_TRUE(rig.Press({kKeyEscape}, kEighth));
  ASSERT_TRUE(s.flags.menuOpen);
  ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_EQ(s.screens.pauseMenu.selected, pauserow::kContinue);
  EXPECT_TRUE(rig.Press({kKeyEnter}, kEighth)) << "the game quit";
  EXPECT_FALSE(s.flags.menuOpen);
  EXPECT_TRUE(s.flags.dead);
  // The frame that chooses "Salir del juego" returns true as well, as SalirDelJuegoEndsTheProgram
  // shows, so its result alone would not prove that the game goes on.
  EXPECT_TRUE(rig.window.open);
}

TEST(DeathScreen, AFallenHeroGoesBackToTheMenus) {
  PlayingRig rig;
  SessionState& s = *rig.state;
  s.flags.dead = true;
  s.flags.heroFallen = true;
  // 12 * 0.125 = 1.5 s, after which the screen takes Enter. For a fallen hero it ends the loop and
  // leaves him dead instead of bringing him back.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(rig.Frame(kEighth));
  EXPECT_FALSE(rig.Press({kKeyEnter}));
  EXPECT_TRUE(s.flags.dead);
  EXPECT_EQ(ShutDownSession(s), SessionEnd::BackToMenus);
}

// The bed the hero lay in takes him back while it stands; once it is gone
// he is told so and comes back by the spawn point.
TEST(DeathScreen, RespawnAtTheBedOrTheSpawn) {
  // Declared before the rig, so it outlives the session that reads it through a pointer. It knows
  // one piece, a bed two blocks deep.
  ItemContent content;
  FurniturePiece bed;
  bed.id = "bed";
  bed.use = static_cast<uint8_t>(FurnitureUse::Bed);
  bed.size[1] = 2;
  content.furniture.pieces.push_back(bed);
  constexpr uint16_t kBedItem = 700;
  // The variant joins the item to piece 0 and the map leads from the item back to variant 0. Both
  // are filled by hand and have to agree for the placed item to be known as a bed.
  content.furniture.variants.push_back({0, 65535, kBedItem});
  content.furniture.variantByItem[kBedItem] = 0;
  PlayingRig rig;
  SessionState& s = *rig.state;
  rig.app.itemContent = &content;
  World& world = *s.world.world;
  const Vector3 p = s.hero.body.position;
  PlacedObject object;
  object.item = kBedItem;
  object.depth = 2;
  bool placed = false;
  // Walks away from the hero along x until a cell takes the bed. The object keeps the cell that
  // was accepted, and the respawn's bed cell is copied from it.
  for (int32_t dx = 3; dx < 12 && !placed; ++dx) {
    object.x = static_cast<int32_t>(std::floor(p.x)) + dx;
    object.z = static_cast<int32_t>(std::floor(p.z));
    object.y = world.SurfaceHeight(object.x, object.z);
    placed = world.TryPlaceObject(object, false, rig.device);
  }
  ASSERT_TRUE(placed);
  s.respawn.hasBed = true;
  s.respawn.bedCell = Vector3i{object.x, object.y, object.z};
  s.flags.dead = true;
  s.hero.body.position.x += 30.0f;
  s.hudMessages.clear();  // the first frames' discoveries; the respawn itself says nothing
  // Called directly, with no frame in between, so neither gravity nor the death screen touches the
  // position before it is compared with the standing spot.
  ASSERT_TRUE(RespawnHero(s));
  const Vector3 spot = FindStandingSpot(world, object);
  EXPECT_EQ(s.hero.body.position.x, spot.x);
  EXPECT_EQ(s.hero.body.position.y, spot.y);
  EXPECT_EQ(s.hero.body.position.z, spot.z);
  EXPECT_FALSE(s.flags.dead);
  EXPECT_TRUE(s.hudMessages.empty());

  world.EditBlock(object.x, object.y, object.z, block::kAir, rig.device);  // the bed is broken
  s.flags.dead = true;
  ASSERT_TRUE(RespawnHero(s));
  // The bed is forgotten along with the message, so a later death would not look for it again.
  EXPECT_FALSE(s.respawn.hasBed);
  ASSERT_EQ(s.hudMessages.size(), 1u);
  EXPECT_EQ(s.hudMessages[0].text, "Tu cama ya no está: reapareces en el punto de inicio");
  const Vector3 spawn = FindDryLandSpawn(world, static_cast<int32_t>(std::floor(world.spawn.x)),
                                         static_cast<int32_t>(std::floor(world.spawn.z)));
  EXPECT_EQ(s.hero.body.position.x, spawn.x);
  EXPECT_EQ(s.hero.body.position.z, spawn.z);
  rig.app.itemContent = nullptr;
}

}  // namespace

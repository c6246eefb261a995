// One chest shared by two guests of the real executable, each behind a
// lossy proxy, on a dedicated server, each guest's window alone on a
// display of its own: Ana places a chest and opens it,
// Beto, asking for it while she has it open, is refused with "Lo está
// usando otro jugador"; Ana moves her planks into it and closes it; Beto
// asks again, is let in, sees her planks and takes them. The saved files
// (both heroes and the server's furniture.json) count every plank once.
//
// Every game of it loses the first datagram it sends of each step of using
// a container that goes once: the asking, the server's first grant and
// first refusal (to both guests), and the first of its reliable channel.
// (The letting go already goes twice: the second copy would then stand
// alone against the proxies' own losses.)

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/window.h"
#include "core/files.h"
#include "net/lan_play.h"
#include "persist/furniture_file.h"
#include "player/containers.h"
#include "session/draw/inventory_screen.h"
#include "session/support/hud_layout.h"

namespace game {
namespace {

using namespace test;

// The window as the game lays its HUD out on it.
void WindowOf(const GameWindow& g, PlatformWindow& w) {
  DisplayScope on(g.display);
  const std::string geometry = CaptureOutput("xdotool getwindowgeometry --shell " + g.window);
  auto value = [&geometry](const std::string& key) {
    const size_t at = geometry.find(key + "=");
    return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
  };
  w.width = static_cast<uint32_t>(std::max(0, value("WIDTH")));
  w.height = static_cast<uint32_t>(std::max(0, value("HEIGHT")));
}

// The middle of the HUD points `hit` answers true for, in window pixels;
// false when none does.
template <typename Hit>
bool PixelOf(const PlatformWindow& w, Hit&& hit, int& px, int& py) {
  const float width = HudWidth(w), height = HudHeight(w);
  double sx = 0, sy = 0;
  int n = 0;
  for (float y = 0; y < height; y += 1.0f)
    for (float x = 0; x < width; x += 1.0f)
      if (hit(x, y)) sx += x, sy += y, ++n;
  if (n == 0) return false;
  const float perPixel = HudUnitsPerPixel(w);
  px = static_cast<int>(sx / n / perPixel);
  py = static_cast<int>(sy / n / perPixel);
  return true;
}

HudFrame FrameOf(const PlatformWindow& w) {
  HudFrame f;
  f.uiWidth = HudWidth(w);
  f.uiHeight = HudHeight(w);
  HudPanelLayout(f.layout, Inventory{}, false, f.uiWidth, f.uiHeight);
  return f;
}

void ShiftClick(const GameWindow& g, int px, int py) {
  DisplayScope on(g.display);
  RunShell("xdotool mousemove --window " + g.window + " " + std::to_string(px) + " " + std::to_string(py));
  Pause(600);
  // Shift stays down over a few frames: the game reads it with the click.
  RunShell("xdotool keydown shift");
  Pause(800);
  RunShell("xdotool click 1");
  Pause(800);
  RunShell("xdotool keyup shift");
  Pause(600);
}

// Shift-click on a slot of the bags: its stack goes into the open container.
bool ShiftClickInventorySlot(const GameWindow& g, int32_t slot) {
  PlatformWindow w;
  WindowOf(g, w);
  const HudFrame f = FrameOf(w);
  int px = 0, py = 0;
  if (!PixelOf(
          w, [&](float x, float y) { return HudPanelHitTest(f.layout, x, y) == slot; }, px, py))
    return false;
  ShiftClick(g, px, py);
  return true;
}

// Shift-click on a slot of the open 27-slot chest: into the bags.
bool ShiftClickChestSlot(const GameWindow& g, int32_t slot) {
  PlatformWindow w;
  WindowOf(g, w);
  const ContainerPanelLayout c = ContainerPanelFor(FrameOf(w), kChestSlots);
  int px = 0, py = 0;
  if (!PixelOf(
          w, [&](float x, float y) { return SlotGridAt(kChestSlots, c.gridX, c.gridY, x, y) == slot; }, px, py))
    return false;
  ShiftClick(g, px, py);
  return true;
}

uint32_t PlanksIn(const std::vector<ItemStack>& stacks, uint32_t planks) {
  uint32_t n = 0;
  for (const ItemStack& s : stacks)
    if (s.id == planks) n += s.count;
  return n;
}

uint32_t HeroPlanks(const Guest& g, const std::string& name) {
  Hero hero;
  std::vector<std::string> problems;
  std::string error;
  const ItemRegistry& items = ShippedItems().items;
  EXPECT_EQ(LoadHero(Utf8ToWide(g.base + "/characters"), name, items, hero, problems, error), LoadResult::Loaded)
      << error;
  const uint32_t planks = items.FindById("planks");
  return PlanksIn(std::vector<ItemStack>(hero.inventory.slots.begin(), hero.inventory.slots.end()), planks);
}

// The planks in every container of the server's saved furniture.json, and
// how many such files there were.
uint32_t ServerChestPlanks(const GameWindow& server, int& files) {
  files = 0;
  uint32_t n = 0;
  const std::string saves = server.folder.path + "/partidas/saves";
  DIR* dir = opendir(saves.c_str());
  if (dir == nullptr) return 0;
  const ItemContent& content = ShippedItems();
  const uint32_t planks = content.items.FindById("planks");
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string text = server.folder.Read("partidas/saves/" + std::string(e->d_name) + "/furniture.json");
    if (text.empty()) continue;
    ++files;
    ObjectIndex index;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_EQ(ReadFurniture(text, "furniture.json", content.items, FindFurnitureById(content.furniture), index,
                            warnings, error),
              LoadResult::Loaded)
        << error;
    for (const auto& [cell, stacks] : index.containers) n += PlanksIn(stacks, planks);
  }
  closedir(dir);
  return n;
}

constexpr char kContainerLosses[] = "51/0,51/1x2,51/2x2,47";

TEST(LanContainersPlay, TwoGuestsShareOneChestAndNoPlankIsMadeOrLost) {
  GH_NEED_GAME_DISPLAY();
  GamePortLock portLock;
  if (GamePortTaken()) GTEST_SKIP() << "el puerto 27015 está ocupado";
  if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb no está instalado";
  const int inputLock = LockDisplayInput();
  // Beto plays on a display of his own: neither window ever gives up its
  // focus or its pointer, so every turn of the view is taken as sent.
  PrivateDisplay betosScreen;
  ASSERT_FALSE(betosScreen.name.empty());

  GameWindow server;
  StartServer(server, false, kContainerLosses);
  if (HasFatalFailure()) return;
  Guest ana("Ana", {{"chest", 1}});
  ASSERT_TRUE(Launch(ana.game, {"--save-dir", ana.base}, kContainerLosses));
  JoinFromTheMenu(ana, kPassword);
  ASSERT_NE(WaitForClientTitle(ana, 1, 240).find("CLIENTE id 1 "), std::string::npos) << ana.game.folder.Read(kLog);
  Guest beto("Beto");
  beto.game.display = betosScreen.name;
  ASSERT_TRUE(Launch(beto.game, {"--save-dir", beto.base}, kContainerLosses));
  JoinFromTheMenu(beto, kPassword);
  ASSERT_NE(WaitForClientTitle(beto, 2, 240).find("CLIENTE id 2 "), std::string::npos) << beto.game.folder.Read(kLog);

  // Ana puts her chest down on the ground just ahead and opens it. Where it
  // cannot stand (a trunk right there) she turns a quarter; a press the busy
  // game let pass is pressed again first (the chest taken in hand again
  // too), and a second round of turns gives every side a second chance.
  ASSERT_TRUE(AimAtTheGroundAhead(ana.game));
  long sent = 0, received = 0;
  int turns = 0;
  for (; turns < 8; ++turns) {
    for (int press = 0; press < 2 && sent < 1; ++press) {
      ana.game.Keys("2");
      ana.game.Keys("e");
      // Where a chest cannot stand nothing will ever count: a fixed wait,
      // not one stretched by the machine's load, before trying again.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (sent < 1 && std::chrono::steady_clock::now() < end) {
        EditCounts(ana.game.Title(), sent, received);
        Pause(200);
      }
    }
    if (sent >= 1) break;
    ASSERT_TRUE(Look(ana.game, kQuarterTurn, 0)) << ana.game.Title();
  }
  ASSERT_GE(sent, 1) << ana.game.Title() << "\n" << ana.game.folder.Read(kLog);
  const auto arrived = DeadlineIn(std::chrono::seconds(60));
  while (received < 1 && std::chrono::steady_clock::now() < arrived) {
    EditCounts(beto.game.Title(), sent, received);
    Pause(200);
  }
  ASSERT_GE(received, 1) << beto.game.Title();
  const std::string granted = "LAN: el anfitrión te deja usar el contenedor en ";
  for (int attempt = 0; attempt < 10 && !LoggedWithin(ana.game, granted, 25); ++attempt) ana.game.Keys("e");
  ASSERT_TRUE(WaitForLog(ana.game, granted, 1)) << ana.game.folder.Read(kLog);

  // Beto, standing where she stood and turning as she turned, asks for it
  // with an empty hand (a miss places nothing).
  // Where a motion the busy game took differently leaves him facing
  // elsewhere, nothing answers his asking: he turns on a quarter and asks
  // again, round the four sides twice.
  ASSERT_TRUE(AimAtTheGroundAhead(beto.game));
  for (int i = 0; i < turns; ++i) ASSERT_TRUE(Look(beto.game, kQuarterTurn, 0));
  beto.game.Keys("9");
  const std::string busy = std::string(": ") + kContainerInUse;
  bool refused = false;
  for (int side = 0; side < 8 && !refused; ++side) {
    if (side > 0) {
      ASSERT_TRUE(Look(beto.game, kQuarterTurn, 0)) << beto.game.Title();
    }
    for (int attempt = 0; attempt < 3 && !refused; ++attempt) {
      beto.game.Keys("e");
      refused = LoggedWithin(beto.game, busy, 15);
    }
  }
  ASSERT_TRUE(refused) << beto.game.folder.Read(kLog);
  EXPECT_EQ(Lost(server, "51/1x2"), 2u) << "the first grant, lost to both";
  EXPECT_EQ(Lost(server, "51/2x2"), 2u) << "the first refusal, lost to both";
  EXPECT_EQ(Occurrences(beto.game.folder.Read(kLog), granted), 0u);

  // Ana's planks into the chest (again while a busy machine let the click
  // pass before the panel took it: the server tells what the chest holds);
  // she closes it.
  Raise(ana.game);
  const std::string full = "con 64 objeto(s)";
  for (int attempt = 0; attempt < 8 && !LoggedWithin(server, full, attempt == 0 ? 0 : 25); ++attempt)
    ASSERT_TRUE(ShiftClickInventorySlot(ana.game, 0));
  ASSERT_TRUE(WaitForLog(server, full, 20)) << server.folder.Read(kLog);
  Pause(2000);
  ana.game.Keys("Escape");
  Pause(3000);

  // Beto is let in now, and takes her planks.
  Raise(beto.game);
  for (int attempt = 0; attempt < 10 && !LoggedWithin(beto.game, granted, 25); ++attempt) beto.game.Keys("e");
  ASSERT_TRUE(WaitForLog(beto.game, granted, 1))
      << beto.game.folder.Read(kLog) << "\n-- el servidor:\n"
      << server.folder.Read(kLog) << server.folder.Read(".stderr") << "\n-- Ana:\n"
      << ana.game.folder.Read(kLog) << ana.game.folder.Read(".stderr") << beto.game.folder.Read(".stderr");
  Pause(2000);
  const std::string empty = "con 0 objeto(s)";
  const size_t emptyBefore = Occurrences(server.folder.Read(kLog), empty);
  for (int attempt = 0; attempt < 8 && !LoggedWithin(server, empty, attempt == 0 ? 0 : 25, emptyBefore + 1); ++attempt)
    ASSERT_TRUE(ShiftClickChestSlot(beto.game, 0));
  ASSERT_TRUE(WaitForLog(server, empty, 20, emptyBefore + 1)) << server.folder.Read(kLog);
  Pause(2000);
  beto.game.Keys("Escape");
  Pause(3000);

  // Everyone leaves and the server saves: every plank once, in Beto's bags.
  LeaveToTheMenu(ana);
  LeaveToTheMenu(beto);
  kill(server.pid, SIGTERM);
  EXPECT_EQ(server.Finish(120), 0) << server.folder.Read(kLog);
  int files = 0;
  const uint32_t inChest = ServerChestPlanks(server, files);
  EXPECT_EQ(files, 1);
  const uint32_t anas = HeroPlanks(ana, "Ana"), betos = HeroPlanks(beto, "Beto");
  EXPECT_EQ(inChest + anas + betos, 128u) << inChest << " " << anas << " " << betos;
  EXPECT_EQ(anas, 0u);
  EXPECT_EQ(betos, 128u);
  EXPECT_EQ(inChest, 0u);
  if (inputLock >= 0) ::close(inputLock);
}

}  // namespace
}  // namespace game

#pragma once

// A player's folders with one saved world, and a play session on them as
// the game starts it after the menus: tests that save, close and start
// again share it.

#include <gtest/gtest.h>

#include <string>

#include "../core/temp_folder.h"
#include "app/shell.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "persist/world_info.h"
#include "persist/world_save.h"
#include "player/hero.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "session_rig.h"
#include "shipped_items.h"

namespace game::test {

// A player's folders: heroes under characters, one world under saves.
struct SaveFolder {
  TempFolder base;
  std::wstring world;
  SaveFolder() {
    WorldInfo info;
    info.name = "Valle Guardado";
    info.seed = 1337;
    info.generatorVersion = kCurrentGeneratorVersion;
    std::string error;
    EXPECT_TRUE(CreateWorld(SavesFolder(base.wide), info, world, error)) << error;
  }
  std::wstring HeroFile() const { return HeroFilePath(CharactersFolder(base.wide), "Jugador"); }
};

// One session on that folder, as the game starts it after the menus.
struct SavingSession {
  Shell shell;
  SessionRig rig{false};
  explicit SavingSession(const SaveFolder& folder) {
    shell.baseFolder = folder.base.wide;
    shell.modsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    rig.app.shell = &shell;
    rig.app.itemContent = const_cast<ItemContent*>(&ShippedItems());
    rig.start.worldPath = folder.world;
  }
  SessionState& State() { return *rig.state; }
  World& TheWorld() { return *rig.state->world.world; }
  void Start() {
    SetUpSession(State());
    ASSERT_FALSE(State().flags.loadCancelled);
    PrepareFrameLoop(State());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Frame());
  }
  // The player closes the window: the session saves and ends.
  void Close() {
    rig.window.open = false;
    EXPECT_FALSE(rig.Frame());
    EXPECT_EQ(ShutDownSession(State()), SessionEnd::Quit);
  }
};

}  // namespace game::test

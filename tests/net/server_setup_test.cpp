/*
 * Checks how a server's JSON settings are read, clamped and written back, and how queued command
 * lines are taken out. One table drives the reader over good and bad texts; the round trip then
 * hands the writer's text to the general JSON parser and to the reader itself. The command queue
 * is reached through free functions, so its lines are shared state: what a test pushes it must
 * also take.
 */
#include "net/server_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json.h"

namespace {

// maxPlayers ends between 1 and 7: 0 and -5 become 1, 12 becomes 7, and 3.9 loses its fraction. A
// value of the wrong type, such as "4" or "true" in quotes, counts like an absent one and gives
// the default, 7 or false.
TEST(ServerSetup, ReadsAndClampsItsValues) {
  struct Case {
    const char* text;
    bool usable;
    int maxPlayers;
    bool pvp;
  };
  const Case kCases[] = {
      {R"({"world":"w","maxPlayers":0})", true, 1, false},
      {R"({"world":"w","maxPlayers":12})", true, 7, false},
      {R"({"world":"w","maxPlayers":3.9})", true, 3, false},
      {R"({"world":"w","maxPlayers":-5})", true, 1, false},
      {R"({"world":"w","maxPlayers":"4"})", true, 7, false},
      {R"({"world":"w","pvp":"true"})", true, 7, false},
      {R"({"world":"w","pvp":true})", true, 7, true},
      {R"({"world":""})", false, 0, false},
      {R"({"maxPlayers":3})", false, 0, false},
      {R"(["world"])", false, 0, false},
      {R"({"world":"w")", false, 0, false},
      {R"({"world":".."})", false, 0, false},
      {R"({"world":"../etc"})", false, 0, false},
      {R"({"world":"a\\b"})", false, 0, false},
      {R"({"world":"a\u0000b"})", false, 0, false},
      {"{\"world\":\"a\xC0\xAF"
       "b\"}",
       false, 0, false},  // an overlong '/'
      {"{\"world\":\"Ñu\"}", true, 7, false},
  };
  for (const Case& c : kCases) {
    game::ServerConfig config;
    // A refused text must leave the caller's config as it was, so this marker has to survive.
    config.world = "antes";
    EXPECT_EQ(game::ReadServerConfig(c.text, config), c.usable) << c.text;
    if (!c.usable) {
      EXPECT_EQ(config.world, "antes") << c.text;
      continue;
    }
    EXPECT_EQ(config.maxPlayers, c.maxPlayers) << c.text;
    EXPECT_EQ(config.pvp, c.pvp) << c.text;
    EXPECT_EQ(config.difficulty, "normal");
  }
}

TEST(ServerSetup, WritesItsMembersInOrderAndReadsThemBack) {
  game::ServerConfig config;
  config.world = "Mundo Ñ";
  config.maxPlayers = 4;
  config.password = "clave";
  config.difficulty = "hard";
  config.pvp = true;
  const std::string text = game::ServerConfigJson(config);
  data::JsonValue root;
  data::JsonError error;
  ASSERT_TRUE(data::ParseJson(text, root, error)) << error.message;
  const std::vector<std::string> keys = {"_comment", "world", "maxPlayers", "password", "difficulty", "pvp"};
  EXPECT_EQ(root.keys, keys);
  EXPECT_EQ(root.GetString("_comment", ""), game::kServerConfigComment);
  EXPECT_NE(text.find("\n  \"world\": \"Mundo Ñ\",\n"), std::string::npos) << text;
  game::ServerConfig back;
  ASSERT_TRUE(game::ReadServerConfig(text, back));
  EXPECT_EQ(back.world, config.world);
  EXPECT_EQ(back.maxPlayers, 4);
  EXPECT_EQ(back.password, "clave");
  EXPECT_EQ(back.difficulty, "hard");
  EXPECT_TRUE(back.pvp);
}

TEST(ServerSetup, CommandQueueHandsLinesOverInOrder) {
  game::PushServerCommand("say hola");
  game::PushServerCommand("stop");
  const std::deque<std::string> lines = game::TakeServerCommands();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "say hola");
  EXPECT_EQ(lines[1], "stop");
  // Taking empties the queue, so a second take finds nothing.
  EXPECT_TRUE(game::TakeServerCommands().empty());
}

}  // namespace

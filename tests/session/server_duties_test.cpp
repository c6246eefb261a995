// The dedicated server's work in the session's frame: its commands and
// their replies on the standard output, the players who come and go, the
// guest the world follows, the night that passes when every guest sleeps,
// its own hero kept safe, and a kick typed in capitals that reaches its
// guest over loopback.

#include "session/frame/server_duties.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/log.h"
#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "net/server_setup.h"
#include "session/events/chat_events.h"
#include "session/frame/server_orders.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"

namespace game {
namespace {

// What the code under test writes to the standard output meanwhile.
struct StdoutCapture {
  // mkstemp rewrites the six X's in place, so this has to be a writable array; the finished name
  // is used again to read the file and to unlink it.
  char path[32] = "/tmp/gh_stdout_XXXXXX";
  int saved = -1;
  StdoutCapture() {
    // Text already waiting in the stdio buffer must leave before descriptor 1 is switched, or it
    // would land in the file and be taken for output of the code under test.
    std::fflush(stdout);
    const int fd = mkstemp(path);
    saved = dup(1);
    dup2(fd, 1);
    // Descriptor 1 now keeps the file open by itself, and `saved` holds the real output until Take
    // puts it back.
    close(fd);
  }
  // Gives the real output back, then reads the whole file by its path. With `saved` at -1 the
  // restoring is skipped, so the destructor may call this again after a test has.
  std::string Take() {
    // Flushed while descriptor 1 is still the file; after the dup2 the buffered text would go to
    // the real output and be missing from the result.
    std::fflush(stdout);
    if (saved >= 0) {
      dup2(saved, 1);
      close(saved);
      saved = -1;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~StdoutCapture() {
    Take();
    unlink(path);
  }
};

// The index of the last log line holding `part`, -1 without one.
int LastLogLine(const std::string& part) {
  const std::vector<std::string> lines = RecentLogLines();
  // Searched from the newest line back. The signed index lets an empty log start at -1 and skip
  // the loop.
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
    if (lines[static_cast<size_t>(i)].find(part) != std::string::npos) return i;
  return -1;
}

// A hosting session whose guests are written straight into its tables, so that one call of the
// duties can be tested without a client or a whole frame.
struct ServerRig {
  test::HandRig rig;
  ServerConfig config;
  ServerRig() {
    config.world = "Prueba";
    config.maxPlayers = 4;
    rig.app.server = &config;
    SessionState& s = rig.S();
    s.time.frameDtF = 1.0f / 60.0f;
    s.events.consoleServer = true;  // as the frame's chat phase sets it
    MakeLanGame(s);
    test::Host(s.lanGame->net);
    // The command queue does not belong to the session, so whatever an earlier test left in it is
    // thrown away here.
    TakeServerCommands();
  }
  SessionState& S() { return rig.S(); }
  LanSession& Net() { return rig.S().lanGame->net; }
  // Fills both tables, the connection's slot and the player's state, without any socket. An empty
  // name frees the slot in both.
  void Guest(uint32_t slot, const char* name, const Vector3& at = Vector3{}, uint8_t flags = 0) {
    LanSession& net = Net();
    net.slots[slot].inUse = name[0] != 0 ? 1 : 0;
    CopyNameField(net.slots[slot].name, name);
    net.players[slot].inUse = name[0] != 0 ? 1 : 0;
    net.players[slot].position = at;
    net.players[slot].actionFlags = flags;
  }
  // One frame's duties with these commands queued; what they printed.
  std::string Frame(std::initializer_list<const char*> commands = {}) {
    for (const char* c : commands) PushServerCommand(c);
    StdoutCapture out;
    RunServerDuties(S());
    // Take runs before the caller's EXPECT, so a failure message goes to the real output and not
    // into the file.
    return out.Take();
  }
};

TEST(ServerDuties, CommandsAnswerOnTheStandardOutput) {
  struct Case {
    const char* line;
    const char* reply;
  };
  const char* kHelp =
      "Órdenes: list (quién hay), say <texto> (hablar en el chat), save (guardar), kick <nombre> (echar), stop "
      "(guardar y cerrar)\n";
  // Command words are matched with their case, hence HELP is unknown. An unknown word or name is
  // echoed with its control bytes as '?', so it cannot steer the terminal. The `say` with a text
  // stays last because the checks after the loop look at the newest chat line.
  const Case kCases[] = {
      {"help", kHelp},
      {"ayuda", kHelp},
      {"HELP", "No conozco «HELP». Escribe help.\n"},
      {"", "No conozco «». Escribe help.\n"},
      {"say", "Uso: say <texto>\n"},
      {"list", "0/4 jugadores\n"},
      {"kick", "No hay nadie que se llame «». Mira con list.\n"},
      {"kick Ana", "No hay nadie que se llame «Ana». Mira con list.\n"},
      {"kick \x1b[2JAna", "No hay nadie que se llame «?[2JAna». Mira con list.\n"},
      {"save", "Guardado.\n"},
      {"say   hola", "<Servidor> hola\n"},
  };
  ServerRig r;
  for (const Case& c : kCases) EXPECT_EQ(r.Frame({c.line}), c.reply) << c.line;
  EXPECT_FALSE(r.S().flags.leaveRequested);
  ASSERT_FALSE(r.S().events.chatLog.empty());
  EXPECT_EQ(r.S().events.chatLog.back().name, "Servidor");
  EXPECT_EQ(r.S().events.chatLog.back().text, "hola");
}

TEST(ServerDuties, StopEndsTheSessionAndLaterLinesOfTheFrameStillRun) {
  ServerRig r;
  const std::string out = r.Frame({"stop", "save"});
  EXPECT_EQ(out, "Guardado.\n");
  EXPECT_TRUE(r.S().flags.leaveRequested);
  EXPECT_TRUE(r.S().flags.quitRequested);
  const int stop = LastLogLine("Servidor: se cierra (orden stop)");
  const int save = LastLogLine("Guardar: orden save del servidor");
  // A missing line gives -1, which would let the order check below pass, so the earlier line is
  // checked for presence first.
  EXPECT_GE(stop, 0);
  EXPECT_GT(save, stop);
}

TEST(ServerDuties, PlayersWhoComeAndGoAreLoggedAndListed) {
  ServerRig r;
  r.Guest(1, "Ana");
  // The escape and bell bytes in this name must each come out as '?', in the list and in the log
  // alike.
  r.Guest(3, "Beto\x1b]0;x\x07");
  EXPECT_EQ(r.Frame({"list"}), "2/4 jugadores: Ana, Beto?]0;x?\n");
  const int ana = LastLogLine("Servidor: entra Ana (hueco 1)");
  const int beto = LastLogLine("Servidor: entra Beto?]0;x? (hueco 3)");
  EXPECT_GE(ana, 0);
  EXPECT_GT(beto, ana);
  // Another guest in slot 1 within one frame: a leave, then a join.
  r.Guest(1, "Carla");
  r.Frame();
  const int left = LastLogLine("Servidor: sale Ana");
  const int came = LastLogLine("Servidor: entra Carla (hueco 1)");
  EXPECT_GE(left, 0);
  EXPECT_GT(came, left);
  // Nothing changed: nothing logged.
  const size_t lines = RecentLogLines().size();
  r.Frame();
  EXPECT_EQ(RecentLogLines().size(), lines);
}

TEST(ServerDuties, TheWorldFollowsOneConnectedGuestAtATime) {
  ServerRig r;
  SessionState& s = r.S();
  // With nobody connected the focus falls back to the server's own hero and the world counts as
  // inactive.
  r.Frame();
  EXPECT_FALSE(s.serverDuties.worldActive);
  EXPECT_EQ(s.serverDuties.worldFocus.x, s.hero.body.position.x);
  EXPECT_EQ(s.serverDuties.worldFocus.z, s.hero.body.position.z);
  r.Guest(2, "Ana", Vector3{100, 70, 0});
  r.Guest(5, "Beto", Vector3{-300, 70, 0});
  // Long frames bring the change of guest within a few calls: from the second frame on, each guest
  // keeps the focus for two frames of 30 s. The two x values tell which guest has it.
  s.time.frameDtF = 30.0f;
  const float expected[] = {-300, 100, 100, -300, -300};
  for (float x : expected) {
    r.Frame();
    EXPECT_TRUE(s.serverDuties.worldActive);
    EXPECT_EQ(s.serverDuties.worldFocus.x, x);
  }
}

TEST(ServerDuties, TheServersHeroWaitsWhereItCameInUnharmed) {
  ServerRig r;
  SessionState& s = r.S();
  // Set before the first frame, because that frame's position is the one the hero is returned to
  // later.
  s.hero.body.position = Vector3{10, 160, 20};
  s.heroStats.derived.combat.maxHealth = 80;
  s.heroStats.derived.combat.health = 5;
  s.flags.dead = true;
  r.Frame();
  EXPECT_EQ(s.hero.body.position.y, 160.0f);
  EXPECT_EQ(s.heroStats.derived.combat.health, 80.0f);
  EXPECT_EQ(s.heroStats.derived.combat.invulnerable, 1.0f);
  EXPECT_FALSE(s.flags.dead);
  s.hero.body.position = Vector3{50, 20, 50};  // pushed meanwhile
  // The hero goes back to 10, 160, 20 from the first frame; the pushed position is not taken as a
  // new place to wait.
  r.Frame();
  EXPECT_EQ(s.hero.body.position.x, 10.0f);
  EXPECT_EQ(s.hero.body.position.y, 160.0f);
  EXPECT_EQ(s.hero.body.position.z, 20.0f);
}

TEST(ServerDuties, TheNightPassesWhenEveryGuestSleeps) {
  struct Case {
    float hour;
    bool bothInBed;
    bool passes;
  };
  const Case kCases[] = {{22.0f, true, true}, {3.0f, true, true}, {12.0f, true, false}, {22.0f, false, false}};
  for (const Case& c : kCases) {
    // A new rig for each case, so no clock, guest or sleep timer carries over.
    ServerRig r;
    SessionState& s = r.S();
    s.clock.hours = c.hour;
    s.clock.day = 4;
    // Hours 22 and 3 let the night pass and 12 does not: the span from 18 to 6 runs across
    // midnight.
    s.clock.sleep = SleepRule{18, 6, 2, true};
    r.Guest(1, "Ana", Vector3{}, 0x80 | 0x40);
    // Bit 0x80 is what counts as sleeping: Beto with 0x40 alone holds the night back, though Ana
    // has both bits.
    r.Guest(2, "Beto", Vector3{}, c.bothInBed ? 0x80 : 0x40);
    s.time.frameDtF = 1.0f;
    r.Frame();
    r.Frame();
    EXPECT_EQ(s.clock.hours, c.hour) << c.hour;  // 2 s: not yet past the fade and half a second
    r.Frame();
    EXPECT_EQ(s.clock.hours, c.passes ? 6.0f : c.hour) << c.hour;
    // From 22 the morning belongs to the next day, 4 to 5; from 3 it is still the morning of day
    // 4.
    EXPECT_EQ(s.clock.day, c.passes && c.hour > 6.0f ? 5u : 4u) << c.hour;
    if (c.passes) {
      EXPECT_GE(LastLogLine("Servidor: los 2 conectados duermen; pasa la noche"), 0);
    }
    // Zero in every case: reset once the night has passed, and not counting at noon or while a
    // guest is awake.
    EXPECT_EQ(s.serverDuties.guestsAsleepTimer, 0.0f);
  }
}

TEST(ServerDuties, AKickInCapitalsReachesItsGuest) {
  ServerRig r;
  LanSession& host = r.Net();
  LanSession guest;
  test::Join(guest, test::HostAddress(host), "Ana");
  // Both ends must agree before the kick: the guest sees itself connected and the host has it in
  // its player table.
  ASSERT_TRUE(test::TickUntil(host, {&guest}, [&] { return test::Connected(guest) && host.players[1].inUse; }));
  // Names are compared without regard to case, unlike command words. A successful kick prints
  // nothing; the log line carries the name as the guest spelled it.
  EXPECT_EQ(r.Frame({"kick ANA"}), "");
  EXPECT_GE(LastLogLine("Servidor: echado Ana"), 0);
  EXPECT_EQ(host.slots[1].inUse, 0);
  // The host frees the slot within the frame, but the guest learns of it only when its message
  // arrives, so both ends are ticked until the status changes.
  EXPECT_TRUE(test::TickUntil(host, {&guest}, [&] { return std::string(guest.status) == "El servidor te ha echado"; }))
      << guest.status;
}

TEST(ServerDuties, APeersChatReachesTheTerminalAndTheLogWithoutControls) {
  ServerRig r;
  StdoutCapture out;
  // The literals are split because a hex escape takes every hex digit after it: \x9b followed by
  // 31m would be read as one longer escape.
  HandleChatLine(r.S().events, 0, 1,
                 "Ana\xc2\x9b"
                 "31m",
                 "hola\x1b[2J\xc2\x9b"
                 "0m\x9b");
  // The name shows its controls as '?'; the line is the one the chat history
  // shows, its controls (the C1 CSI, whole or as a lone byte) dropped.
  EXPECT_EQ(out.Take(), "<Ana?31m> hola[2J0m\n");
  const int line = LastLogLine("Chat: <Ana");
  ASSERT_GE(line, 0);
  // The first 11 characters come before the message and are skipped. Where the terminal loses or
  // replaces the control bytes, the log spells them out as \xHH.
  EXPECT_EQ(RecentLogLines()[static_cast<size_t>(line)].substr(11),
            "Chat: <Ana\\xC2\\x9B31m> hola\\x1B[2J\\xC2\\x9B0m\\x9B");
}

TEST(ServerDuties, NothingButTheFocusWithoutAServer) {
  test::HandRig rig;
  SessionState& s = rig.S();
  // Without a server configuration the command must stay queued. The Take at the end proves it and
  // also empties the queue for later tests.
  PushServerCommand("stop");
  s.heroStats.derived.combat.health = 5;
  RunServerDuties(s);
  EXPECT_FALSE(s.flags.leaveRequested);
  EXPECT_EQ(s.heroStats.derived.combat.health, 5.0f);
  EXPECT_EQ(s.serverDuties.worldFocus.x, s.hero.body.position.x);
  EXPECT_EQ(TakeServerCommands().size(), 1u);
}

}  // namespace
}  // namespace game

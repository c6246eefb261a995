// Heroes nobody drives stay where they are, in whole sessions on a saved
// world: the dedicated server's own hero through three sessions, and a
// player's hero left alone in play and under the pause menu of a LAN game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "core/files.h"
#include "core/json.h"
#include "core/log.h"
#include "net/server_setup.h"
#include "saving_session.h"

namespace game {
namespace {

constexpr int64_t kTenth = 100000000;  // frames of a tenth of a second
constexpr int kTenSeconds = 100;

// A LAN game that is there and does nothing: the world runs under the menu.
class QuietLan : public SessionLanDoor {
 public:
  LanRole Role() const override { return LanRole::Host; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return true; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return "en marcha"; }
};

// Ten seconds of frames with nobody at the keys; where the hero stands then.
Vector3 TenIdleSeconds(test::SavingSession& play) {
  for (int i = 0; i < kTenSeconds; ++i) EXPECT_TRUE(play.rig.Frame(kTenth));
  return play.State().hero.body.position;
}

void ExpectSamePlace(const Vector3& a, const Vector3& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

// The place players.json keeps for the server's hero, read as the file
// holds it; x is NaN when the file or the entry is missing.
Vector3 SavedServerHeroPlace(const test::SaveFolder& folder) {
  Vector3 at{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
  std::string text;
  data::JsonValue root;
  data::JsonError error;
  if (!ReadFileText(folder.world + L"\\players.json", text) || !data::ParseJson(text, root, error)) return at;
  const data::JsonValue* players = root.Find("players");
  const data::JsonValue* hero = players != nullptr ? players->Find("Servidor") : nullptr;
  const data::JsonValue* position = hero != nullptr ? hero->Find("position") : nullptr;
  if (position == nullptr || position->items.size() != 3) return at;
  return Vector3{static_cast<float>(position->items[0].number), static_cast<float>(position->items[1].number),
                 static_cast<float>(position->items[2].number)};
}

// The place the session's last line names, as it is written in the log.
std::string LastEndOfSessionPlace() {
  const std::string head = "Partida: fin de la sesión en el mundo «Valle Guardado», en ";
  std::string place;
  for (const std::string& line : RecentLogLines()) {
    const std::size_t at = line.find(head);
    if (at != std::string::npos) place = line.substr(at + head.size());
  }
  while (!place.empty() && (place.back() == '\n' || place.back() == '\r')) place.pop_back();
  return place;
}

std::string OneDecimalPlace(const Vector3& p) {
  char text[96];
  std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return text;
}

// The server's hero waits 48 blocks above where it comes in, held there
// through every step of movement; a save keeps where it came in, so the next
// session starts it in the same place and holds it at the same height,
// however many times the server starts. The line that ends each session
// names that saved place, not the height where the hero waited.
TEST(IdleHeroes, TheServersOwnHeroComesInAndWaitsInTheSamePlacesSessionAfterSession) {
  test::SaveFolder folder;
  ServerConfig config;
  config.world = "Valle Guardado";
  config.maxPlayers = 4;
  Vector3 firstStart, firstHeld;
  for (int session = 0; session < 3; ++session) {
    test::SavingSession play(folder);
    play.rig.app.server = &config;
    play.rig.start.heroName = "Servidor";
    SessionState& s = play.State();
    SetUpSession(s);
    ASSERT_FALSE(s.flags.loadCancelled);
    const Vector3 start = s.hero.body.position;
    PrepareFrameLoop(s);
    ASSERT_TRUE(play.rig.Frame(kTenth));
    const Vector3 held = s.hero.body.position;
    EXPECT_EQ(held.x, start.x);
    EXPECT_EQ(held.y, std::min(start.y + 48.0f, 188.0f));
    EXPECT_EQ(held.z, start.z);
    // Not let fall a little between two frames.
    ExpectSamePlace(TenIdleSeconds(play), held);
    EXPECT_EQ(s.hero.body.velocity.y, 0.0f);
    if (session == 0) {
      firstStart = start;
      firstHeld = held;
    } else {
      ExpectSamePlace(start, firstStart);
      ExpectSamePlace(held, firstHeld);
    }
    play.Close();
    const Vector3 saved = SavedServerHeroPlace(folder);
    ExpectSamePlace(saved, start);
    EXPECT_EQ(LastEndOfSessionPlace(), OneDecimalPlace(saved)) << "session " << session;
  }
}

// A player's hero standing still: alone in play, then under the pause
// menu of a LAN game, whose world runs on.
TEST(IdleHeroes, APlayersHeroLeftAloneStaysPutInPlayAndUnderTheMenu) {
  test::SaveFolder folder;
  test::SavingSession play(folder);
  QuietLan lan;
  play.Start();
  SessionState& s = play.State();
  TenIdleSeconds(play);  // whatever settling a fresh arrival does
  const Vector3 standing = s.hero.body.position;
  ExpectSamePlace(TenIdleSeconds(play), standing);
  s.events.lan = &lan;
  play.rig.presses = {27};  // Esc: the pause menu
  ASSERT_TRUE(play.rig.Frame(kTenth));
  ASSERT_TRUE(s.flags.menuOpen);
  ExpectSamePlace(TenIdleSeconds(play), standing);
  EXPECT_TRUE(s.flags.menuOpen);
  EXPECT_FALSE(s.flags.paused);
  s.events.lan = nullptr;
}

}  // namespace
}  // namespace game

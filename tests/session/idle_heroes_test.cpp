// Heroes nobody drives stay where they are, in whole sessions on a saved
// world: the dedicated server's own hero through two sessions, and a
// player's hero left alone in play and under the pause menu of a LAN game.
#include <gtest/gtest.h>

#include <string>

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

// The server's hero is held where it starts, unharmed; the next session
// starts it where the last one saved it, and holds it there again.
TEST(IdleHeroes, TheServersOwnHeroStaysWhereItStartsSessionAfterSession) {
  test::SaveFolder folder;
  ServerConfig config;
  config.world = "Valle Guardado";
  config.maxPlayers = 4;
  Vector3 start, end;
  {
    test::SavingSession play(folder);
    play.rig.app.server = &config;
    play.rig.start.heroName = "Servidor";
    play.Start();
    start = play.State().hero.body.position;
    end = TenIdleSeconds(play);
    play.Close();
  }
  ExpectSamePlace(end, start);
  {
    test::SavingSession play(folder);
    play.rig.app.server = &config;
    play.rig.start.heroName = "Servidor";
    play.Start();
    ExpectSamePlace(play.State().hero.body.position, end);
    ExpectSamePlace(TenIdleSeconds(play), end);
    play.Close();
  }
}

// A server's hero that comes in up in the air (an older version lifted it
// so) is held there through every step of movement, not let fall a little
// between two frames.
TEST(IdleHeroes, TheServersOwnHeroComingInUpInTheAirIsHeldThere) {
  test::SaveFolder folder;
  ServerConfig config;
  config.world = "Valle Guardado";
  config.maxPlayers = 4;
  test::SavingSession play(folder);
  play.rig.app.server = &config;
  play.rig.start.heroName = "Servidor";
  SessionState& s = play.State();
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  s.hero.body.position.y += 30.0f;
  const Vector3 start = s.hero.body.position;
  PrepareFrameLoop(s);
  ExpectSamePlace(TenIdleSeconds(play), start);
  EXPECT_EQ(s.hero.body.velocity.y, 0.0f);
  play.Close();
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

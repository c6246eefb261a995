// A guest's wait for its host's world: the progress text, the 20 s without
// progress, the refusal and the two-minute wait for a host that left.

#include "session/lan/host_wait.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Puts the session in the middle of a download. The size of the buffer is the count of bytes
// received so far.
void Connected(LanSession& lan, uint32_t total, size_t received) {
  lan.role = LanRole::Guest;
  lan.guestState = GuestState::Connected;
  lan.streamTotal = total;
  lan.streamBuffer.assign(received, 1);
}

TEST(HostWait, KilobytesAreCountedDown) {
  // Both figures are whole kilobytes rounded down: 4095 / 1024 gives 3 and 5000 / 1024 gives 4.
  EXPECT_EQ(KilobytesText(4095, 5000), "3 de 4 KB");
  EXPECT_EQ(KilobytesText(4096, 5000), "4 de 4 KB");
  LanSession lan;
  Connected(lan, 5000, 4096);
  HostWait w;
  const HostWaitFrame f = StepHostWait(w, lan, 0.1f, false, "Valle");
  EXPECT_EQ(f.title, "Recibiendo el mundo del anfitrión");
  EXPECT_EQ(f.text, "4 de 4 KB");
  // 0.02 x 4096 / 5000 = 0.0164: receiving moves the bar within its first fiftieth.
  EXPECT_NEAR(f.bar, 0.02f * 4096 / 5000, 1e-6);
}

TEST(HostWait, AHostThatSendsNothingIsLeftAfterTwentySeconds) {
  LanSession lan;
  Connected(lan, 0, 0);
  HostWait w;
  int passes = 0;
  HostWaitFrame f;
  // The cap of 1000 passes makes a wait that never ends fail the test instead of hanging it.
  do {
    f = StepHostWait(w, lan, 0.1f, false, "Valle");
    ++passes;
  } while (f.outcome == HostWaitOutcome::Waiting && passes < 1000);
  EXPECT_EQ(f.outcome, HostWaitOutcome::Stalled);
  EXPECT_NEAR(passes, 202, 1);  // the first pass sets the count to 0; 20 s is not yet "more than 20"
}

TEST(HostWait, CreepingProgressKeepsTheWaitGoingAndAStopEndsIt) {
  LanSession lan;
  Connected(lan, 100000, 0);
  HostWait w;
  for (int i = 0; i < 300; ++i) {  // 30 s of slow progress
    // 300 passes of 100 bytes reach 30000 of 100000, so the world is still incomplete after 30 s,
    // and each pass brings enough to restart the count.
    lan.streamBuffer.resize(lan.streamBuffer.size() + 100, 1);
    ASSERT_EQ(StepHostWait(w, lan, 0.1f, false, "Valle").outcome, HostWaitOutcome::Waiting) << i;
  }
  int passes = 0;
  while (StepHostWait(w, lan, 0.5f, false, "Valle").outcome == HostWaitOutcome::Waiting) ++passes;
  // Forty steps of 0.5 s make exactly 20 s, which still waits; the next step passes 20 and ends
  // the loop uncounted.
  EXPECT_EQ(passes, 40);
  lan.streamBuffer.resize(lan.streamTotal, 1);
  // The outcome is judged afresh on each step, so a full buffer counts as arrived even after a
  // stall.
  EXPECT_EQ(StepHostWait(w, lan, 0.1f, false, "Valle").outcome, HostWaitOutcome::Arrived);
}

TEST(HostWait, ARefusalEndsTheWaitWithTheStatusLine) {
  LanSession lan;
  lan.role = LanRole::Guest;
  lan.guestState = GuestState::Stopped;
  lan.joinRefused = 1;
  FormatStatus(lan, "Contraseña incorrecta");
  HostWait w;
  const HostWaitFrame f = StepHostWait(w, lan, 0.1f, false, "Valle");
  EXPECT_EQ(f.outcome, HostWaitOutcome::Refused);
  EXPECT_EQ(f.notice, "No se pudo entrar en «Valle»: Contraseña incorrecta");
}

TEST(HostWait, AfterAHostLossItCountsDownTwoMinutes) {
  LanSession lan;
  lan.role = LanRole::Guest;
  lan.guestState = GuestState::Joining;
  HostWait w;
  // A step of 0 s shows the untouched two minutes.
  HostWaitFrame f = StepHostWait(w, lan, 0.0f, true, "Valle");
  EXPECT_EQ(f.title, "Esperando al anfitrión…");
  EXPECT_EQ(
      f.text,
      "«Valle» cerró la partida o se cortó la red · entras sola en cuanto la abra de nuevo · 2:00 · Esc: al menú");
  f = StepHostWait(w, lan, 61.5f, true, "Valle");
  // 120 - 61.5 leaves 58.5 s, shown rounded down as 0:58.
  EXPECT_NE(f.text.find(" · 0:58 · "), std::string::npos) << f.text;
  EXPECT_EQ(f.outcome, HostWaitOutcome::Waiting);
  f = StepHostWait(w, lan, 58.5f, true, "Valle");
  // 61.5 + 58.5 is exactly 120, and that already ends the wait, unlike the 20 s limit, which has
  // to be exceeded.
  EXPECT_EQ(f.outcome, HostWaitOutcome::HostGone);
  EXPECT_EQ(f.notice, "«Valle» no volvió a abrir la partida en 2 minutos");
}

}  // namespace
}  // namespace game

/*
 * Steps a guest's wait for the host's world once per loading frame, turning the LAN session's
 * stream counters and status into an outcome plus the texts to draw. A complete buffer ends the
 * wait before anything else is looked at. Otherwise the time without progress is updated, and a
 * restarted session that is not connected takes the count-down path; the remaining cases test
 * refusal first, then stalling. The timers live in HostWait, so the same object must be passed on
 * each call of one wait.
 */
#include "session/lan/host_wait.h"
#include "core/translation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

bool Connected(const LanSession& lan) { return lan.guestState == GuestState::Connected; }

bool WholeWorldIn(const LanSession& lan) {
  // The non-zero total keeps an empty buffer from matching a stream whose size is not yet known.
  return lan.streamComplete == 0 && lan.streamTotal != 0 && lan.streamBuffer.size() == lan.streamTotal;
}

}  // namespace

std::string KilobytesText(uint32_t received, uint32_t total) {
  return TrFormat("{0} de {1} KB", {std::to_string(received / 1024), std::to_string(total / 1024)});
}

HostWaitFrame StepHostWait(HostWait& w, const LanSession& lan, float dt, bool restart, const std::string& hostName) {
  HostWaitFrame f;
  if (WholeWorldIn(lan)) {
    f.outcome = HostWaitOutcome::Arrived;
    return f;
  }
  float progress = 0.0f;
  if (lan.streamTotal != 0) {
    progress = static_cast<float>(lan.streamBuffer.size()) / static_cast<float>(lan.streamTotal);
    // lastProgress starts at -1, so the first known total counts as progress even with 0 bytes
    // received.
    if (progress > w.lastProgress) {
      w.stallTime = 0.0f;
    } else {
      w.stallTime += dt;
    }
  } else {
    w.stallTime = w.first ? 0.0f : w.stallTime + dt;
  }
  w.first = false;
  const std::string text = Connected(lan) && lan.streamTotal != 0
                               ? KilobytesText(static_cast<uint32_t>(lan.streamBuffer.size()), lan.streamTotal)
                               : std::string(lan.status);
  if (restart && !Connected(lan)) {
    w.hostWait += dt;
    const float left = std::max(kHostReturnSeconds - w.hostWait, 0.0f);
    // Truncated to whole seconds: 119.5 s left shows as 1:59.
    const int seconds = static_cast<int>(left);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 60, seconds % 60);
    f.title = "Esperando al anfitrión…";
    f.text =
        TrFormat("{0} cerró la partida o se cortó la red · entras sola en cuanto la abra de nuevo · {1} · Esc: al menú",
                 {ShownQuote(hostName), clock});
    if (w.hostWait >= kHostReturnSeconds) {
      f.outcome = HostWaitOutcome::HostGone;
      f.notice = TrFormat("{0} no volvió a abrir la partida en 2 minutos", {ShownQuote(hostName)});
    }
    // Time spent waiting for the host to return must not count towards the 20 s stall limit once
    // the guest is connected again.
    w.stallTime = 0.0f;
    return f;
  }
  f.title = "Recibiendo el mundo del anfitrión";
  f.text = text;
  // The transfer fills just the first fiftieth of the bar: half the bytes give 0.01.
  f.bar = progress * 0.02f;
  if (lan.joinRefused) {
    f.outcome = HostWaitOutcome::Refused;
    f.notice = TrFormat("No se pudo entrar en {0}: {1}", {ShownQuote(hostName), Tr(lan.status)});
    return f;
  }
  if (w.stallTime > kWorldStallSeconds) {
    f.outcome = HostWaitOutcome::Stalled;
    return f;
  }
  w.lastProgress = progress;
  return f;
}

}  // namespace game

/*
 * Gathers start-up problems into the session's list and writes that list to the log.
 */
#include "session/support/problem_log.h"

#include "core/log.h"
#include "session/session_state.h"

namespace game {

void LogNewProblems(SessionState& s) {
  // The index outlives the call, so new problems must go at the list's end.
  for (; s.problemsLogged < s.problems.size(); ++s.problemsLogged) {
    Log("Partida: problema: %s", s.problems[s.problemsLogged].c_str());
  }
}

void TakeStartupProblems(SessionState& s) {
  if (s.app.problems == nullptr) return;
  s.problems.insert(s.problems.end(), s.app.problems->begin(), s.app.problems->end());
}

}  // namespace game

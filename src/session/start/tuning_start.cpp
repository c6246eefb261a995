#include "app/shell.h"
#include "player/player_rules.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/support/session_tuning.h"

namespace game {

namespace {

// The "swimming" and "climbing" objects of player/movement.json, onto the
// hero's body.
void ApplyMovementRules(const SwimmingRules& swim, const ClimbingRules& climb, MotionBody& body) {
  body.swimSpeed = swim.speed;
  body.swimSprintMultiplier = swim.sprintMultiplier;
  body.floatDepth = swim.floatDepth;
  body.drag = swim.drag;
  body.upAcceleration = swim.upAcceleration;
  body.diveAcceleration = swim.diveAcceleration;
  body.climbOutSpeed = swim.climbOutSpeed;
  body.swimDepth = swim.swimDepth;
  body.underwaterView = swim.underwaterView;
  body.climbSpeed = climb.speed;
  body.climbFall = climb.fall;
}

}  // namespace

// The rule files that shape the hero's body, his vitals and the day are
// read once here; a missing or broken file leaves the built-in values and
// says so on the start problems. A saved world's time of day sets the clock.
void StartTuning(SessionState& s) {
  s.clock = WorldClock{};
  s.hero.body = MotionBody{};
  s.hero.body.position = Vector3{16.0f, 192.0f, 16.0f};
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (!mods.empty()) {
    LoadVitals(mods + L"\\player\\vitals.json", s.vitalsRules, s.problems);
    LoadPetRules(mods + L"\\player\\pets.json", s.petRules, s.problems);
    SwimmingRules swim;
    ClimbingRules climb;
    ReadSwimming(mods + L"\\player\\movement.json", swim, s.problems);
    ReadClimbing(mods + L"\\player\\movement.json", climb, s.problems);
    ApplyMovementRules(swim, climb, s.hero.body);
    TimeSettings time;
    LoadTimeSettings(mods, time, s.problems);
    s.clock.dayLength = time.daySeconds;
    s.clock.sleep = SleepRule{time.sleepFrom, time.wakeAt, time.sleepFadeSeconds, time.sleepInStorm};
  }
  if (s.world.loaded) {
    s.clock.hours = s.world.info.timeOfDay;
    s.clock.day = s.world.info.day;
  }
}

}  // namespace game

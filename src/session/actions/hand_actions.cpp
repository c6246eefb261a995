#include "session/actions/hand_actions.h"

#include "app/shell.h"
#include "app/window.h"
#include "session/actions/block_breaking.h"
#include "session/actions/block_placing.h"
#include "session/actions/right_press.h"
#include "session/actions/taming.h"
#include "session/combat/attacks.h"
#include "session/use/use_step.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "session/vehicles/boarding.h"

namespace game {

void LoadHandRules(SessionState& s) {
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (mods.empty()) return;
  LoadMiningRules(mods + L"\\world\\mining.json", s.hand.miningRules, s.problems);
}

void PrepareHandActions(SessionState& s) {
  // Creative mode as the session plays it: the world's, never a guest's.
  s.hand.creativeMode = s.world.info.creative && !s.flags.isLanGuest;
}

void RunHandActions(SessionState& s) {
  CountDownHandTimers(s);
  s.pickedList.clear();
  CountDownAttackTimers(s);
  // The weapon, the fist or a raised shield may take the left button first.
  if (!RunAttacks(s)) RunBlockBreaking(s);
  // The use key is the place key: what the crosshair points at answers
  // first, and only a press it did not spend places a block.
  PlatformWindow* window = s.platform.window;
  const bool input = window != nullptr && s.hand.worldInteraction;
  RunVehicleMountKey(s);  // a press it uses never reaches the pet
  RunMountAndTaming(s);
  const bool useKey = input && !s.flags.dead && ConsumeKeyPress(*window, BoundKey(s, keyslot::kPlaceBlock));
  const bool spent = UseTarget(s, useKey);
  if (input && !s.flags.dead && ConsumeKeyPress(*window, BoundKey(s, keyslot::kDropItem))) DropOneFromHand(s);
  s.hand.placeAsked = useKey && !spent;
}

void PlaceAskedBlock(SessionState& s) {
  RunBlockPlacing(s, s.hand.placeAsked);
  s.hand.placeAsked = false;
}

}  // namespace game

/*
 * Turns the LAN session's player list into an array of poses indexed by slot and passes it to the
 * avatar drawing in the main pass. The shadow pass shares the same conditions on registry and LAN
 * role, but is given no poses.
 */
#include "session/draw/peer_figures.h"

#include "models/model_registry.h"
#include "models/peer_avatars.h"
#include "session/lan/lan_game.h"
#include "session/session_content.h"
#include "session/session_state.h"

namespace game {

std::array<PeerPose, kPeerSlots> PeerPosesOf(const LanGame* game) {
  std::array<PeerPose, kPeerSlots> poses{};
  if (!game || game->net.role == LanRole::None) return poses;
  const uint32_t own = game->OwnSlot();
  for (uint32_t slot = 0; slot < kPeerSlots; ++slot) {
    const LanPlayerEntry& p = game->net.players[slot];
    // Skipped slots keep the zeroed pose from the initialiser, so active stays 0 and slot numbers
    // still match array positions.
    if (!p.inUse || slot == own) continue;
    PeerPose& pose = poses[slot];
    pose.active = 1;
    pose.position = p.position;
    pose.yaw = p.yaw;
    pose.pitch = p.pitch;
    pose.flags = p.actionFlags;
    pose.raceIndex = p.raceIndex;
    pose.heldItem = p.heldItem;
  }
  return poses;
}

void DrawPeerFigures(SessionState& s) {
  ModelRegistry* models = s.app.models;
  if (!models || !s.world.world || !s.lanGame || s.lanGame->net.role == LanRole::None) return;
  const std::array<PeerPose, kPeerSlots> poses = PeerPosesOf(s.lanGame.get());
  DrawPeerAvatars(*models, s.platform.device, poses.data(), *s.world.world, SessionItems(s), s.time.animDt);
}

// RenderWorld runs the sun's pass before DrawSceneObjects, so this comes before DrawPeerFigures
// has handed over the frame's poses.
void DrawPeerFigureShadows(SessionState& s) {
  if (s.app.models && s.lanGame && s.lanGame->net.role != LanRole::None)
    DrawPeerShadows(*s.app.models, s.platform.device);
}

}  // namespace game

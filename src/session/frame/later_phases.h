#pragma once

// The phases of the frame whose systems come later. Each is called at its
// place in the frame (see frame_loop.h) and does nothing until its system
// fills it here:
//   RunChatAndServerDuties   chat lines, the LAN host
//                            loss, the dedicated server's commands
//   RunPlayerActions         fishing, attacks, breaking, vehicles, mounts,
//                            beds, use and placement, crops
//   RunWorldEvents           dungeons, traps, incursions, meteors, skull
//                            gates, vehicles and ambushes
//   RunProgressEvents        kills, pick-ups, quests, guide, achievements
//   (the LAN exchange and its arrivals: lan/lan_frame.h)

namespace game {

struct SessionState;

void RunChatAndServerDuties(SessionState& state);
void RunPlayerActions(SessionState& state);
void RunWorldEvents(SessionState& state);
void RunProgressEvents(SessionState& state);

}  // namespace game

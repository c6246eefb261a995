#pragma once

// The phases of the frame whose systems come later. Each is called at its
// place in the frame (see frame_loop.h) and does nothing until its system
// fills it here:
//   HandDeathOver            the hero's death, handled once (player)
//   RunMenusAndDeathScreen   screenshot key, options, pause menu, LAN leave
//                            dialog, death screen and respawn; today only
//                            the stand-in pause overlay (play session II)
//   RunChatAndServerDuties   chat lines, the LAN host
//                            loss, the dedicated server's commands
//   RunPlayerActions         fishing, attacks, breaking, vehicles, mounts,
//                            beds, use and placement, crops
//   RunWorldEvents           dungeons, traps, incursions, meteors, skull
//                            gates, vehicles and ambushes
//   RunProgressEvents        kills, pick-ups, quests, guide, achievements
//   ExchangeLanTraffic       the LAN exchange and its arrivals
//   UpdateWeatherAndSky      weather, lightning, sky events (effects)

namespace game {

struct SessionState;

void HandDeathOver(SessionState& state);
void RunMenusAndDeathScreen(SessionState& state);
void RunChatAndServerDuties(SessionState& state);
void RunPlayerActions(SessionState& state);
void RunWorldEvents(SessionState& state);
void RunProgressEvents(SessionState& state);
void ExchangeLanTraffic(SessionState& state);
void UpdateWeatherAndSky(SessionState& state);

}  // namespace game

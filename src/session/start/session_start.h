#pragma once

// The set-up of a session, in its fixed order. No step aborts the session:
// a file that cannot be read keeps its defaults and adds a message to
// `problems`; only Esc or a closed window on a loading screen set
// `loadCancelled`.

namespace game {

struct SessionState;

// Steps 1 to 8: hero, world, arrival, rule files. The dedicated server's
// session first trades the window's device for one that draws nothing.
void SetUpSession(SessionState& state);
// Whether the session's frames are drawn: every session's but the
// dedicated server's.
bool DrawsFrames(const SessionState& state);

// 1. The hero: its name, the characters folder, the save flag.
void StartHero(SessionState& state);
// 2. The session's own meshes: the lone blocks of the cell grid around
// the hero and the ambient animals (with a device only).
void BuildSessionMeshes(SessionState& state);
// Shutdown 6: hands them back before the terrain's.
void ReleaseSessionMeshes(SessionState& state);
// 3. The world's description, the World from its seed and the player's
// settings applied to it, the light table.
void StartWorld(SessionState& state);
// 4. A saved world's files: the region edits (before any column is built,
// so saved edits show), furniture, water, crops and boats.
void LoadWorldFiles(SessionState& state);
// 5. Movement and time tuning, the clock.
void StartTuning(SessionState& state);
// 6. Where this hero stood in the saved world, his bed and the places he
// found (players.json), and the explored map (map.bin).
void LoadSavedPlayerAndMap(SessionState& state);
// 7. The first loading frame, the spawn and the terrain around it.
void ArriveInWorld(SessionState& state);
// 8. player/difficulty.json and the world's (or the server's) minimum
// difficulty.
void StartDifficulty(SessionState& state);
// 8. equipment/pouch.json into the hero's inventory, after the mining rules.
void StartPouch(SessionState& state);
// 8. equipment/sets.json.
void StartEquipmentSets(SessionState& state);
// 8. The session's generator, seeded from the world.
void SeedSessionRandom(SessionState& state);

// Shutdown 3 to 6: the weather, the forge, the effects, the debris, the
// traps, the ambient life and the creatures' meshes; the session's own go
// back in ReleaseSessionMeshes just after.
void LeaveLanAndReleaseSystems(SessionState& state);

}  // namespace game

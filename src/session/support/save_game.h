#pragma once

// Saving a play session: the hero file of the player's hero and the files
// of the world folder, in one synchronous call with a reason. A save reads
// the session as it is at that moment: SnapshotHero and SnapshotWorld copy
// the live fields into the plain records the writers of player/ and
// persist/ take, so nothing keeps a pointer into the session between
// saves. A new saved field lives in its record (the loaded Hero, the
// WorldInfo, the player's entry) and its writer; the snapshot starts from
// those records and only lays over what the session keeps elsewhere.
//
// The result shows on the session's notice line: the reason on success,
// "No se pudo guardar: " and why otherwise (and always in the log, for the
// dedicated server has no window).
//
// Order: hero file, a LAN guest's own map, map.bin, region files and
// world.json, furniture.json, agua.bin, crops.json, boats.json,
// players.json. A failing world file stops the save (the files after it
// keep their old contents), except agua.bin when it is only refused because
// a damaged water file could not be moved aside: then the water state alone
// is skipped, with a log line.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "persist/boats_file.h"
#include "persist/players_file.h"
#include "persist/world_info.h"
#include "player/hero.h"
#include "world/edits.h"

namespace game {

struct SessionState;

// The reasons a save is made with; on success the reason is the notice.
inline constexpr char kSaveReasonAutosave[] = "Guardado automático";
inline constexpr char kSaveReasonPlayer[] = "Partida guardada";
inline constexpr char kSaveReasonServer[] = "orden save del servidor";
inline constexpr char kSaveReasonFaultReport[] = "Informe de un fallo";
inline constexpr char kSaveReasonHardcoreDeath[] = "Tu personaje ha caído para siempre";
inline constexpr char kSaveReasonBackground[] = "Guardado al pasar a segundo plano";
// Shown instead of saving in a session started with --no-save.
inline constexpr char kNoSaveNotice[] = "Esta sesión no guarda (arrancada con --no-save)";

// An accepted errand in the session's form: kind 0 gather, 1 hunt, else
// explore.
struct LiveErrand {
  uint8_t kind = 0;
  std::string target;
  std::string name;
  uint32_t count = 1;
  int32_t level = 1;
  uint64_t copper = 0;
  uint64_t xp = 0;
  uint64_t base = 0;
  uint32_t day = 0;
};

// The world folder's own records as a save writes them: world.json, this
// hero's entry of players.json and boats.json. The edits, placed objects,
// crops, water and map are written from the world as they stand.
struct WorldSnapshot {
  WorldInfo info;
  PlayerWorldState player;
  std::vector<BoatRecord> boats;
};

// The hero record a save writes, read from the live session.
Hero SnapshotHero(const SessionState& state);
// The world folder's records a save writes, read from the live session.
WorldSnapshot SnapshotWorld(const SessionState& state);

// Which files the session's saves may write: the hero file when the hero
// was read (or is new) and the session may save at all, the world folder
// when it is this session's own to write.
bool HeroSaveAllowed(const SessionState& state);
bool WorldSaveAllowed(const SessionState& state);
// The log line at the end of the set-up that says what the saves will write.
void LogSaveTargets(const SessionState& state);

// Saves everything the session allows; never throws for an ordinary
// failure. True when it succeeded (or had nothing it may write).
bool SaveGame(SessionState& state, const std::string& reason);

// The handler the session puts in the window's background slot.
std::function<void()> MakeSaveOnBackground(SessionState& state);

// Empties the slot that holds the background handler when the session ends,
// also when it ends by an exception.
struct BackgroundCallbackGuard {
  std::function<void()>* slot = nullptr;
  explicit BackgroundCallbackGuard(std::function<void()>* s) : slot(s) {}
  BackgroundCallbackGuard(const BackgroundCallbackGuard&) = delete;
  BackgroundCallbackGuard& operator=(const BackgroundCallbackGuard&) = delete;
  ~BackgroundCallbackGuard() {
    if (slot != nullptr) *slot = nullptr;
  }
};

}  // namespace game

/*
 * Resets, fills and ends the vehicle state over a session. LoadVehicleRules comes first because it
 * replaces the whole state; StartVehicles then restores saved vehicles into the system that holds
 * the loaded definitions.
 */
#include "session/vehicles/vehicles_start.h"

#include "app/shell.h"
#include "core/log.h"
#include "session/session_state.h"
#include "session/vehicles/riding.h"
#include "vehicles/vehicle_loading.h"

namespace game {

void LoadVehicleRules(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  v = SessionVehicles{};
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  // Without a mods folder or models the state stays freshly reset, with no definitions loaded.
  if (mods.empty() || s.app.models == nullptr) return;
  LoadTransportFares(mods, v.fares, s.problems);
  LoadVehicles(v.system, mods, *s.app.models, s.platform.device, s.problems);
}

void StartVehicles(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  v.system.BuildBlockMeshes(s.platform.device);
  if (!s.world.world) return;
  // Set before the restore, which is handed this same record.
  v.saved.heroName = s.heroName;
  RestoreSavedVehicles(s.saving.boats, v.system, *s.world.world, v.net, s.flags.isLanGuest, v.saved, s.problems);
  SeatSavedRider(s);
  if (s.saving.boats.empty()) return;
  Log("Partida: el mundo trae %zu vehículos: %zu en su sitio, %zu vagonetas esperan su columna, %zu apartados",
      s.saving.boats.size(), v.system.vehicles.size(), v.saved.pendingCarts.size(), v.saved.keptAside.size());
}

void EndVehicles(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  // The lines and the raid end while the system still has its meshes, since each is given the
  // system to work on.
  EndBalloonLine(v.balloon, v.system);
  DespawnMinecartRaid(v.raid, v.system, s.creatures);
  EndCarriageLine(v.carriage, v.system);
  v.riding = 0;
  v.system.ReleaseMeshes(s.platform.device);
}

}  // namespace game

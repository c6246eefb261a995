/*
 * Fills the session's name, password and mods fields: the first two at every SetLanIdentity call,
 * the mods only while `modsFetched` is still false.
 */
#include "net/lan_identity.h"

#include <cstring>

#include "core/manifest.h"
#include "net/mod_summary.h"

namespace game {

void SetLanIdentity(LanSession& s, const std::string& heroName, const GameStart& start, bool& modsFetched,
                    const AppContext& app) {
  CopyNameField(s.playerName, heroName.empty() ? "Jugador" : heroName.c_str());
  // The copy is tested, since a name that was not empty may still leave nothing in the field.
  if (s.playerName[0] == 0) CopyNameField(s.playerName, "Jugador");
  CopyTextField(s.password, sizeof s.password, start.joinPassword.c_str());
  if (modsFetched) return;
  modsFetched = true;
  if (app.modsManifest) SetLanMods(s, app.modsManifest());
}

void SetLanMods(LanSession& s, const ModsManifest& manifest) {
  s.modsHash = manifest.dataHash;
  s.modelsHash = manifest.assetHash;
  const std::vector<ModSummaryLine> lines = BuildModSummary(manifest.folders);
  // At most 40 lines are kept: of 45, the last five are left out.
  s.modCount = static_cast<uint8_t>(lines.size() < 40 ? lines.size() : 40);
  std::memset(s.modList, 0, sizeof s.modList);
  for (uint32_t i = 0; i < s.modCount; ++i) {
    CopyTextField(s.modList[i].name, sizeof s.modList[i].name, lines[i].label.c_str());
    s.modList[i].hash = lines[i].fingerprint;
  }
}

}  // namespace game

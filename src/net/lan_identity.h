#pragma once

// Who this player is to the LAN game: the name and the password, written
// before every start, and the mods listing the host announces and
// compares, fetched once a play session.

#include <string>

#include "app/context.h"
#include "net/lan_session.h"

namespace game {

struct ModsManifest;

// `modsFetched` is false at the session's start; the first call sets it.
void SetLanIdentity(LanSession& session, const std::string& heroName, const GameStart& start, bool& modsFetched,
                    const AppContext& app);

// The mods fields of the session from a manifest.
void SetLanMods(LanSession& session, const ModsManifest& manifest);

}  // namespace game

#include "session/world/streaming.h"

#include <cmath>

#include "content/creature_defs/creature_content.h"
#include "render/device.h"
#include "session/session_state.h"
#include "session/world/lan_step.h"

namespace game {

namespace {

int32_t FloorDiv32(int32_t v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }

// The other players for whom the host keeps creatures: LAN slots 1..7.
void ListRemoteSpawnPlayers(const std::vector<PeerPosition>& peers, std::vector<RemoteSpawnPlayer>& out) {
  out.clear();
  for (const PeerPosition& p : peers)
    if (p.slot >= 1 && p.slot <= 7) out.push_back(RemoteSpawnPlayer{p.slot, p.position});
}

}  // namespace

ColumnCoord ColumnOfPosition(const Vector3& p) {
  const auto bx = static_cast<int32_t>(std::floor(p.x));
  const auto bz = static_cast<int32_t>(std::floor(p.z));
  return ColumnCoord{FloorDiv32(bx), FloorDiv32(bz)};
}

void KeepStreamCentres(World& world, const std::vector<PeerPosition>& peers) {
  std::vector<ColumnCoord>& centres = world.store.extraColumns;
  bool same = centres.size() == peers.size();
  for (size_t i = 0; same && i < peers.size(); ++i) {
    const ColumnCoord c = ColumnOfPosition(peers[i].position);
    same = c.cx == centres[i].cx && c.cz == centres[i].cz;
  }
  if (same) return;
  centres.clear();
  for (const PeerPosition& p : peers) centres.push_back(ColumnOfPosition(p.position));
  world.store.replanRequested = 1;
}

void StreamWorld(SessionState& s) {
  World* world = s.world.world.get();
  if (!world) return;
  // Only a host knows where the others stand; a guest and a lone player
  // have none, and the world then streams around the hero alone.
  LanStep& lan = LanOf(s);
  std::vector<PeerPosition>& peers = s.peerPositions;
  peers.clear();
  if (lan.IsHost()) lan.PeerPositions(peers);
  KeepStreamCentres(*world, peers);
  ListRemoteSpawnPlayers(peers, s.creatures.remoteSpawnPlayers);
  const Vector3& p = s.hero.body.position;
  // A guest's creatures come from the host's snapshots.
  if (!s.flags.isLanGuest && s.app.creatureDefs != nullptr)
    s.creatures.UpdateSpawning(s.app.creatureDefs->creatureTypes, *world, p, s.time.frameDtF);
  if (s.platform.device) world->UpdateStreaming(s.platform.device, 1, p.x, p.z);
}

}  // namespace game

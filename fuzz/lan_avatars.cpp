// Other players' looks and effects as their datagrams arrive, each applied
// the way the frame applies it, and the figures drawn after every one: the
// kept choices, titles, sculptures and pet records stay in bounds, accepted
// effects are finite and near, and no player holds more than its share of
// the registry's models.

#include <cstring>
#include <memory>

#include "lan_input.h"
#include "models/model_registry.h"
#include "models/peer_avatars.h"
#include "net/inbox_records.h"
#include "session/lan/lan_avatars.h"
#include "world/terrain_source.h"
#include "world/world.h"

namespace {

// No land at all: every figure stands in the air.
class NoLand final : public game::TerrainSource {
 public:
  void Configure(const game::GeneratorParams&) override {}
  void GenerateColumn(int32_t, int32_t, game::VoxelGrid32* [6]) override {}
};

struct Looks {
  game::ModelRegistry models;
  game::ItemRegistry items;
  std::vector<game::CreatureType> races;
  std::vector<game::CreatureType> creatures;
  std::unique_ptr<game::World> world;
  game::LanAvatarSync sync;

  Looks() {
    for (const char* id : {"stone", "sword", "helmet"}) {
      game::ItemDef d;
      d.id = id;
      items.Add(std::move(d));
    }
    game::VoxelModel m;
    m.Init(2, 2, 2);
    m.voxels[0] = 1;
    m.palette[1] = 0xFF3060A0u;
    game::CreatureType race;
    race.id = "human";
    game::RigPart body;
    body.bone = game::kBoneBody;
    body.model = models.AddVariantFromModel("body", m);
    race.parts = {body};
    race.partOfBone[game::kBoneBody] = 0;
    game::AppearanceOption skin;
    skin.indices = {1};
    for (uint32_t c = 0; c < 200; ++c) skin.choiceColors.push_back(0xFF000000u | c);
    race.appearance = {skin, skin};
    races.push_back(race);
    creatures.push_back(race);
    models.races = &races;
    models.creatures = &creatures;
    models.itemModels.resize(items.Count());
    models.itemModels[1].modelId = models.AddVariantFromModel("sword", m);
    world = std::make_unique<game::World>(
        1u, [](uint32_t) { return std::make_unique<NoLand>(); }, 0);
  }
};

size_t LiveModels(const game::ModelRegistry& r) {
  size_t n = 0;
  for (const game::ModelEntry& e : r.entries) n += e.name == "#" ? 0 : 1;
  return n;
}

void Apply(Looks& l, const std::vector<uint8_t>& d) {
  using namespace game;
  if (d.size() < lan::kHeaderBytes) return;
  switch (lan::TypeOf(d.data())) {
    case lan::kPlayerAppearance: {
      if (d.size() < sizeof(lan::PlayerAppearance)) return;
      AppearanceBytes m;
      std::memcpy(m.data(), d.data(), m.size());
      ApplyPeerAppearance(l.models, l.items, l.sync, m);
      return;
    }
    case lan::kPetState: {
      lan::PetState p;
      if (lan::ReadRecord(d.data(), d.size(), p)) ApplyPeerPetState(l.models, p);
      return;
    }
    case lan::kPlayerSculpture: {
      lan::SculptureRecord r;
      size_t size = 0;
      if (lan::DecodeSculpture(d.data(), d.size(), r, size)) ApplyPeerSculpture(l.models, l.sync, r);
      return;
    }
    case lan::kPlayerEffect: {
      lan::PlayerEffect e;
      PeerEffect out;
      if (!lan::ReadRecord(d.data(), d.size(), e) || !ReadPeerEffect(e, Vector3{0, 64, 0}, out)) return;
      const Vector3 hero{0, 64, 0};
      const float dx = out.a.x - hero.x, dy = out.a.y - hero.y, dz = out.a.z - hero.z;
      if (dx * dx + dy * dy + dz * dz > 256.0f * 256.0f + 1.0f || out.id > 23) std::abort();
      if (!(out.power >= 0.0f && out.power <= 300.0f) || !(out.strength >= 0.0f && out.strength <= 1.0f)) std::abort();
      return;
    }
    default:
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace game;
  Looks l;
  const size_t modelsAtStart = LiveModels(l.models);
  PeerPose poses[kPeerSlots];
  for (uint32_t i = 0; i < kPeerSlots; ++i) {
    poses[i].active = 1;
    poses[i].position = Vector3{static_cast<float>(i), 64.0f, 0.0f};
    poses[i].heldItem = 1;
  }
  for (const fuzz_lan::Datagram& d : fuzz_lan::Split(data, size)) {
    Apply(l, d.bytes);
    // A sender byte past the slots leaves: its records are forgotten.
    if (d.sender >= kPeerSlots && d.sender < 2 * kPeerSlots) {
      poses[d.sender - kPeerSlots].active = 0;
      ResetPeerAvatar(l.models, d.sender - kPeerSlots, nullptr);
    }
    DrawPeerAvatars(l.models, nullptr, poses, *l.world, l.items, 1.0f / 60.0f);
    for (const PeerAvatar& p : l.models.peers) {
      if (p.options.size() > 16 || p.appearanceMessage[130] != 0 || p.sculpt.size() > 64) std::abort();
      for (const SculptVoxel& v : p.sculpt)
        if (v.material > 8) std::abort();
      if (p.sculptCache.entries.size() > 2 || p.variantsBuilt > kPeerVariantBudget) std::abort();
    }
    // Each slot: the colour variant it wears (one recoloured body part here)
    // and two sculpted weapons at most.
    if (l.models.typeVariants.size() > kPeerSlots) std::abort();
    if (LiveModels(l.models) > modelsAtStart + kPeerSlots * 3) std::abort();
  }
  return 0;
}

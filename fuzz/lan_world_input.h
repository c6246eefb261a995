#pragma once

// What the LAN world-use targets share: a session on the flat world of the
// tests, as a host with three guests or as the guest in slot 2, without
// sockets (nothing leaves), with a chest at (4, 65, 4), a nine-slot chest
// of drawers anchored at (6, 65, 6), an altar at (8, 65, 8) and one crop
// kind, and a datagram of the input handed to its LAN session as it would
// arrive.

#include "../tests/session/hand_fixture.h"
#include "lan_input.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"

namespace fuzz_lan {

struct WorldUseSession {
  game::test::HandRig rig;
  uint16_t gem = rig.AddItem("gema");
  uint16_t drawers = rig.AddItem("cajonera");
  uint16_t altar = rig.AddItem("altar");
  bool host = true;

  explicit WorldUseSession(bool asHost) : host(asHost) {
    using namespace game;
    AddPiece(drawers, FurnitureUse::Storage, 9);
    AddPiece(altar, FurnitureUse::Altar, 0);
    rig.defs.farming.crops.resize(1);
    rig.W().EditBlock(4, 65, 4, block::kChest, rig.device);
    Place(drawers, 6);
    Place(altar, 8);
    SessionState& s = rig.S();
    s.platform.wallSeconds = [] { return int64_t{1700000000}; };
    MakeLanGame(s);
    LanSession& net = Net();
    net.role = asHost ? LanRole::Host : LanRole::Guest;
    if (asHost) {
      for (uint32_t i = 1; i <= 3; ++i) {
        net.slots[i].inUse = 1;
        net.slots[i].hasPose = 1;
        net.slots[i].address = Peer(i);
        net.slots[i].position = Vector3{5.0f, 65.0f, 5.0f};
      }
    } else {
      net.guestState = GuestState::Connected;
      net.hostFound = 1;
      net.mySlot = 2;
      net.hostAddress = net.chosenHost = Peer(0);
    }
    s.inventory.slots[0].id = gem;
    s.inventory.slots[0].count = 5;
  }

  // One session per role for the whole run, each input starting from the
  // same containers, claims, panel, messages and links: making the world
  // anew for every input would leave the targets a few runs a second.
  static WorldUseSession& Shared(bool asHost) {
    static WorldUseSession hostSession(true);
    static WorldUseSession guestSession(false);
    WorldUseSession& w = asHost ? hostSession : guestSession;
    w.Reset();
    return w;
  }

  void Reset() {
    using namespace game;
    SessionState& s = rig.S();
    if (!saved) {
      containers = rig.W().placed.objects.containers;
      saved = true;
    }
    rig.W().placed.objects.containers = containers;
    rig.W().placed.crops.clear();
    Game().containers = LanContainerSync{};
    s.inventoryScreen.open = false;
    s.inventoryScreen.container = OpenContainerState{};
    s.hudMessages.clear();
    s.inventory.slots[0].id = gem;
    s.inventory.slots[0].count = 5;
    LanSession& net = Net();
    net.inbox = LanInboxes{};
    net.hostChannel = ReliableChannel{};
    for (LanPeerSlot& slot : net.slots) slot.channel = ReliableChannel{};
  }

  game::SessionState& S() { return rig.S(); }
  game::LanSession& Net() { return rig.S().lanGame->net; }
  game::LanGame& Game() { return *rig.S().lanGame; }

  // The datagram as its sender's: the host reads it from guest 1 to 3 (the
  // input's sender byte chooses), a guest from its host.
  void Receive(const Datagram& d) {
    if (host) {
      game::lan::HandleHostPacket(Net(), d.bytes.data(), d.bytes.size(), Peer(1 + d.sender % 3));
    } else {
      game::lan::HandleClientPacket(Net(), d.bytes.data(), d.bytes.size(), Net().hostAddress);
    }
    CheckInboxes(Net());
  }

  // Every stack in every container one the game could hold.
  void CheckContainers() {
    const game::ItemRegistry& items = rig.Items();
    for (const auto& [key, slots] : rig.W().placed.objects.containers) {
      for (const game::ItemStack& s : slots) {
        if (s.IsEmpty()) continue;
        const game::ItemDef* def = items.Get(s.id);
        if (def == nullptr || s.count > def->maxStack || s.level > 20) std::abort();
      }
    }
  }

 private:
  bool saved = false;
  std::unordered_map<uint64_t, game::ContainerItems> containers;

  void AddPiece(uint16_t item, game::FurnitureUse use, uint8_t slots) {
    game::FurniturePiece piece;
    piece.use = static_cast<uint8_t>(use);
    piece.slots = slots;
    game::FurnitureVariant variant;
    variant.pieceIndex = static_cast<uint16_t>(rig.content.furniture.pieces.size());
    rig.content.furniture.pieces.push_back(piece);
    rig.content.furniture.variantByItem[item] = static_cast<uint32_t>(rig.content.furniture.variants.size());
    rig.content.furniture.variants.push_back(variant);
  }
  void Place(uint16_t item, int32_t at) {
    game::PlacedObject o;
    o.x = at, o.y = 65, o.z = at;
    o.item = item;
    rig.W().TryPlaceObject(o, false, rig.device);
  }
};

}  // namespace fuzz_lan

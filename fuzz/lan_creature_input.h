#pragma once

// What the creature and combat LAN targets share: an input cut into
// fixed-size records (the tail that does not fill one is dropped), and a
// session with two creature types and a few live creatures, as a host or a
// guest, with no socket, so nothing is ever sent.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/context.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "session/lan/lan_creatures.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/session_state.h"

namespace fuzz_lan {

template <typename Record>
std::vector<Record> Records(const uint8_t* data, size_t size) {
  std::vector<Record> out(size / sizeof(Record));
  if (!out.empty()) std::memcpy(out.data(), data, out.size() * sizeof(Record));
  return out;
}

struct CombatSession {
  game::ItemContent items;
  game::CreatureDefs defs;
  game::AppContext app;
  game::GameStart start;
  std::unique_ptr<game::SessionState> state;

  explicit CombatSession(game::LanRole role) {
    defs.creatureTypes.resize(2);
    app.itemContent = &items;
    app.creatureDefs = &defs;
    app.noSave = true;
    state = std::make_unique<game::SessionState>(app, start);
    game::SessionState& s = *state;
    s.creatures.types = &defs.creatureTypes;
    s.creatures.guestMode = role == game::LanRole::Guest ? 1 : 0;
    game::MakeLanGame(s);
    game::LanSession& lan = s.lanGame->net;
    lan.role = role;
    if (role == game::LanRole::Guest) {
      lan.guestState = game::GuestState::Connected;
      lan.mySlot = 2;
    }
    for (uint32_t i = 1; i < game::lan::kSlots; ++i) {
      lan.slots[i].inUse = 1;
      lan.slots[i].hasPose = 1;
      lan.slots[i].position = game::Vector3{static_cast<float>(i), 65.0f, 0.0f};
    }
    game::CombatStats& hero = s.heroStats.derived.combat;
    hero.maxHealth = hero.health = 100.0f;
    for (int32_t i = 0; i < 8; ++i) {
      game::Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
      c.id = i + 1;
      c.typeIndex = static_cast<uint32_t>(i % 2);
      c.active = 1;
      c.special = i == 3 ? 1 : 0;
      c.body.position = game::Vector3{static_cast<float>(i), 65.0f, 2.0f};
      c.stats.maxHealth = c.stats.health = 40.0f;
    }
    s.creatures.nextId = 9;
  }
  game::SessionState& S() { return *state; }
  game::LanGame& Game() { return *state->lanGame; }
};

// Every creature's combat block stays sane whatever arrived.
inline void CheckCreatures(const game::CreatureSystem& cs) {
  for (const game::Creature& c : cs.creatures) {
    const game::CombatStats& st = c.stats;
    if (!std::isfinite(st.health) || st.health < 0.0f || st.health > st.maxHealth) std::abort();
    if (!std::isfinite(st.frozenSeconds) || st.frozenSeconds > 60.0f || st.stunSeconds > 60.0f) std::abort();
    if (!std::isfinite(st.slowFactor) || !std::isfinite(st.slowSeconds) || st.slowSeconds > 60.0f) std::abort();
  }
}

}  // namespace fuzz_lan

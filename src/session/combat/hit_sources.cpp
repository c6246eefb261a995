#include "session/combat/hit_sources.h"

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "player/ground_items.h"
#include "session/session_state.h"
#include "session/support/loot_rolls.h"
#include "session/world/lan_step.h"

namespace game {

namespace {

const ItemDef* HeldDef(const SessionState& s) {
  if (s.app.itemContent == nullptr || s.inventory.selectedSlot >= 9) return nullptr;
  const ItemStack& st = s.inventory.slots[s.inventory.selectedSlot];
  return st.count > 0 ? s.app.itemContent->items.Get(st.id) : nullptr;
}

HeroHitValues HeroValues(const SessionState& s) {
  HeroHitValues v;
  v.position = s.hero.body.position;
  v.height = s.hero.body.height;
  // The critical chance and damage the inventory shows are the blows' own.
  const CombatStats& combat = s.heroStats.derived.combat;
  v.critChance = combat.critChance;
  v.critBonus = combat.critDamage;
  const ItemDef* held = HeldDef(s);
  if (held != nullptr && !held->effects.empty()) v.weaponEffects = &held->effects;
  return v;
}

// Where a guest's reports go: straight to its host, area ticks gathered
// until the next flush (FlushGuestAreaHits).
HitReportContext ReportContextOf(SessionState& s) {
  HitReportContext report;
  report.connectedGuest = s.events.lan != nullptr && s.events.lan->GuestConnected();
  report.slot = LanOf(s).OwnSlot();
  report.viewDirection = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  report.pending = &s.combat.pendingAreaHits;
  report.sendUnreliable = [&s](const std::vector<uint8_t>& message) { LanOf(s).SendToHost(message); };
  return report;
}

// What a context points at, read from the live session each time one is
// made: nothing of it is kept between hits.
HitSources SourcesOf(SessionState& s) {
  HitSources h;
  h.creatures = &s.creatures;
  if (s.app.creatureDefs != nullptr) {
    h.types = &s.app.creatureDefs->creatureTypes;
    h.rules = &s.app.creatureDefs->combat;
  }
  h.random = &s.randomState;
  h.kills = &s.combat.killList;
  h.damageNumbers = &s.combat.damageNumbers;
  h.markedTargets = &s.combat.markedTargets;
  h.hero = [&s] { return HeroValues(s); };
  h.dropItem = [&s](Vector3 at, uint16_t item, uint16_t count) {
    ItemStack stack;
    stack.id = item;
    stack.count = count;
    DropItemStack(s.groundItems, at, stack);
  };
  if (s.app.itemContent != nullptr) {
    h.dropLoot = [&s](Vector3 at, uint16_t item, uint16_t count, LootOrigin origin) {
      const ItemContent& content = *s.app.itemContent;
      uint32_t* state = &s.randomState;
      DropCreatureLoot(
          s.groundItems, content.items, content.rarity, [state] { return RandomUnitFloat(*state); }, at, item, count,
          origin);
    };
  }
  // While the Crimson Moon is up the uniques' rules double some loot.
  if (s.sky.crimsonMoonUp) {
    h.crimsonDoubleLoot = s.uniques.rules.crimsonDoubleLoot;
    h.crimsonMoonUp = [] { return true; };
  }
  h.lanGuest = [&s] { return LanRoleOf(s.events.lan) == LanRole::Guest; };
  // A guest's area ticks gather per target and kind and go to the host
  // twice a second; its single blows and stuns go at once.
  h.reportHit = [&s](uint32_t target, float amount, int32_t level, DamageKind kind, float pierce, Vector3 point,
                     bool areaHit) {
    HitReportContext report = ReportContextOf(s);
    ReportDamage(report, target, amount, level, static_cast<uint8_t>(kind), pierce, point, areaHit);
  };
  h.reportStatus = [&s](uint32_t target, StatusKind kind, float first, float second) {
    HitReportContext report = ReportContextOf(s);
    ReportStatus(report, target, static_cast<uint8_t>(kind), first, second);
  };
  return h;
}

}  // namespace

HitContext MakeHitContext(SessionState& s, bool heroAttack) { return MakeHitContext(SourcesOf(s), heroAttack); }

}  // namespace game

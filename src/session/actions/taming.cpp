/*
 * Runs the mount key and the feeding clicks once per frame, both working on the one pet record in
 * `s.pets`. The key frees, dismounts or mounts the pet, or gives a taming hint when there is none.
 * Feedings count up on the lured creature until it is taken out of the world and restored as the
 * pet. The naming box then opens, and a later frame picks up the name once the box has closed.
 */
#include "session/actions/taming.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/window.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "effects/debris_system.h"
#include "player/counters.h"
#include "player/inventory.h"
#include "session/draw/key_hints.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "world/blocks.h"
#include "session/session_content.h"

namespace game {

namespace {

constexpr uint8_t kShiftKey = 16;
constexpr float kHintRadius = 6.0f;
constexpr audio::SoundId kPetFeed = 62, kPetWhistle = 63, kLevelUp = 27;

void PlayHere(audio::SoundId id, float volume) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.Play(id, volume);
}

void Say(SessionState& s, std::string text) { PushHudMessage(s.hudMessages, std::move(text)); }

// The display name of an item, "su comida" when the mods do not define it.
std::string FoodName(const SessionState& s, uint16_t item) {
  const ItemDef* def = s.app.itemContent != nullptr ? s.app.itemContent->items.Get(item) : nullptr;
  return def != nullptr ? def->name : std::string("su comida");
}

// Without a pet the key explains the taming of the rideable creature
// nearest in the list, or the generic way when none is around.
void TamingHint(SessionState& s, const std::vector<CreatureType>& types) {
  std::vector<int32_t> ids;
  s.creatures.CollectInRadius(s.hero.body.position, ids, kHintRadius);
  const SettingsKeys& keys = SessionKeys(s);
  // The generic text stands unless the loop below finds a creature to name.
  std::string hint = "No tienes mascota: agachado (Ctrl) y con su comida en la mano, se acerca";
  for (const int32_t id : ids) {
    if (id < 0) continue;
    const uint32_t index = s.creatures.TypeIndexOf(id);
    if (index >= types.size()) continue;
    const CreatureType& t = types[index];
    // Creatures that can be tamed but not ridden get no hint, since the text ends with how to
    // mount.
    if (!t.tameable || !t.mountable) continue;
    hint = t.name + " se monta cuando es tuyo: agachado (" + ActionKeyLabel(keys, "sneak") + ") y con " +
           FoodName(s, t.tameFoodItem) + " en la mano se acerca; dale " + std::to_string(t.tameBites) +
           " con clic derecho y luego " + ActionKeyLabel(keys, "mount") + " para montar";
  }
  Say(s, std::move(hint));
}

// Each refusal tells the player why and leaves the record untouched; `riding` is set only after
// the last check.
void TryMount(SessionState& s, const std::vector<CreatureType>& types) {
  PetRecord& pet = s.pets.pet;
  if (pet.typeIndex >= types.size() || !types[pet.typeIndex].mountable) {
    Say(s, pet.name + " no se puede montar");
    return;
  }
  if (pet.down) {
    Say(s, pet.name + " está inconsciente");
    return;
  }
  const CreatureType& type = types[pet.typeIndex];
  // Measured on the ground plane: a flyer hovering over the hero is in reach.
  const float reach = std::max(1.5f + s.petRules.followDistance, 3.0f) + 0.5f * type.width;
  const Vector3& hero = s.hero.body.position;
  // With a follow distance of 2 and a type 1.4 wide, the reach is 3.5 + 0.7 = 4.2. With a follow
  // distance of 1 the floor of 3 applies, giving 3.7.
  if (std::hypot(hero.x - pet.body.position.x, hero.z - pet.body.position.z) > reach) {
    Say(s, "Acércate a " + pet.name + " para montar");
    return;
  }
  pet.riding = 1;
  PlayHere(audio::kSoundMountSaddle, 0.85f);
  const SettingsKeys& keys = SessionKeys(s);
  // Only flyers and swimmers get an explanation of their controls; other mounts start with just
  // the saddle sound.
  if (type.movementType == static_cast<uint8_t>(MovementType::Air)) {
    Say(s, "A lomos de " + pet.name + ": mantén " + ActionKeyLabel(keys, "jump") + " para volar y " +
               ActionKeyLabel(keys, "sneak") + " para bajar en picado");
  } else if (type.movementType == static_cast<uint8_t>(MovementType::Water)) {
    Say(s, "A lomos de " + pet.name + ": en el agua nada rápido y no te quedas sin aire; en tierra va despacio");
  }
}

void RunMountKey(SessionState& s, PlatformWindow& window, const std::vector<CreatureType>& types) {
  const uint8_t key = BoundKey(s, KeyActionIndex("mount"));
  // Key 0 means no key is bound to the action.
  if (key == 0 || !ConsumeKeyPress(window, key)) return;
  PetRecord& pet = s.pets.pet;
  if (!pet.present) {
    TamingHint(s, types);
    return;
  }
  // Shift counts only while no panel or text input has the keyboard; otherwise the press is
  // treated as a plain one.
  const bool shift = window.keyDown[kShiftKey] != 0 && !s.panels.uiOpen && !window.inputTaken;
  // A ridden pet is never freed: Shift with the key while riding falls through to dismounting.
  if (shift && !pet.riding) {
    // Said before the reset, while the record still holds the name of the pet being freed.
    Say(s, pet.name + " vuelve a la naturaleza");
    MakeDefaultPet(pet);
  } else if (pet.riding) {
    DismountPet(pet);
  } else {
    TryMount(s, types);
  }
}

// The last feeding: the creature leaves the world and comes back as the
// hero's pet where it stood, and the box that names it opens.
void MakeItThePet(SessionState& s, PlatformWindow& window, const std::vector<CreatureType>& types, int32_t id) {
  // Taking the creature out of the world also yields its type, level, variant and place. If it can
  // no longer be taken, no pet is made.
  TakenCreature taken;
  if (!s.creatures.TakeCreature(id, taken) || taken.typeIndex >= types.size()) return;
  const CreatureType& type = types[taken.typeIndex];
  HeroPet tamed;
  tamed.hasPet = true;
  tamed.species = type.id;
  tamed.name = type.name;
  tamed.level = static_cast<int32_t>(taken.level);
  tamed.variant = taken.variant;
  const CombatRules& rules = s.app.creatureDefs->combat;
  if (!RestorePet(s.pets.pet, tamed, types, rules, taken.position, taken.yaw)) return;
  IncrementStatistic(s.counters, "tame", type.id);
  // Three bursts stacked at 0.5, 0.9 and 1.3 above the creature's position.
  for (const float up : {0.5f, 0.9f, 1.3f}) {
    const Vector3 at{taken.position.x, taken.position.y + up, taken.position.z};
    SpawnScaledBlockParticles(s.debris.debris, at, block::kFlowerPink, 8, 1.2f);
  }
  PlayHere(kPetWhistle, 0.9f);
  PlayHere(kLevelUp, 0.8f);
  PetNamingState& naming = s.panels.petNaming;
  naming.text.clear();
  // The species name is offered and the typed text starts empty, so closing the box without typing
  // can still leave a usable name.
  naming.name = type.name;
  naming.open = true;
  // Drops characters already waiting in the window, so that they don't land in the box.
  window.text.clear();
  s.pets.namingPending = true;
}

void Feed(SessionState& s, PlatformWindow& window, const std::vector<CreatureType>& types) {
  SessionPets& p = s.pets;
  const bool down = window.rightDown;
  const bool pressed = down && !p.rightDownLastFrame;
  // Stored before any return below. Otherwise a button held through a skipped frame would later
  // look like a fresh press.
  p.rightDownLastFrame = down;
  if (!pressed || window.inputTaken || s.panels.uiOpen || p.luredCreatureId < 0) return;
  const int32_t id = p.luredCreatureId;
  Vector3 centre;
  // The lured creature may have gone since it was chosen; the click then does nothing.
  if (!s.creatures.CenterOf(id, centre)) return;
  const Vector3& hero = s.hero.body.position;
  const float dx = centre.x - hero.x, dy = centre.y - hero.y, dz = centre.z - hero.z;
  // Measured in all three dimensions from the hero's position to the creature's centre, unlike the
  // mounting reach.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > 0.5f + s.petRules.feedRadius) return;
  // Asked only after the distance check, so right clicks away from the creature don't bring up
  // this message.
  if (p.pet.present) {
    Say(s, "Ya tienes a " + p.pet.name + ": Mayús+R para dejarla libre");
    return;
  }
  const uint32_t index = s.creatures.TypeIndexOf(id);
  if (index >= types.size()) return;
  const CreatureType& type = types[index];
  // The remainder keeps the index inside the hotbar.
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot % kHotbarSlots];
  // An empty hand or the wrong food costs nothing and doesn't count as a feeding.
  if (held.count == 0 || held.id != type.tameFoodItem) return;
  ConsumeSelected(s.inventory);
  ++p.tamingFeeds;
  SpawnBlockParticles(s.debris.debris, Vector3{centre.x, centre.y + 0.4f, centre.z}, block::kFlowerPink, 4);
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.PlayAt(kPetFeed, centre, Vector3{}, 0.85f, 1.0f, 1.5f, 48.0f);
  // With `tameBites` at 3, the first two feedings end here and the third goes on to make it the
  // pet.
  if (p.tamingFeeds < type.tameBites) return;
  MakeItThePet(s, window, types, id);
  // The creature has left the world, so its id must not be fed again, and the next taming counts
  // from zero.
  p.tamingFeeds = 0;
  p.luredCreatureId = -1;
}

// The name typed in the box (or the one offered) is the pet's once the
// box closes.
void TakeTheName(SessionState& s) {
  SessionPets& p = s.pets;
  // Waits for the box to close, however many frames that takes.
  if (!p.namingPending || s.panels.petNaming.open) return;
  p.namingPending = false;
  // A pet lost in the meantime takes no name, and an empty one leaves the species name given at
  // taming.
  if (p.pet.present && !s.panels.petNaming.name.empty()) p.pet.name = s.panels.petNaming.name;
}

}  // namespace

void RunMountAndTaming(SessionState& s) {
  // Comes before the checks below, so a name is taken over even while the hero is dead or can't
  // act on the world.
  TakeTheName(s);
  PlatformWindow* window = s.platform.window;
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (window == nullptr || types == nullptr) return;
  if (!s.hand.worldInteraction || s.flags.dead) {
    // The button is still tracked here, so one held since before doesn't feed the moment the hero
    // can act again.
    s.pets.rightDownLastFrame = window->rightDown;
    return;
  }
  RunMountKey(s, *window, *types);
  Feed(s, *window, *types);
}

}  // namespace game

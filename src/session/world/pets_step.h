#pragma once

// The session's side of the hero's pet in the fixed step: the pet saved
// with the hero arrives behind him, a rider is taken off when he dies, the
// pet steps after the creatures with the hero's fight target, and the hero
// crouching with a creature's food in hand lures it toward him. The
// movement asks here how a ridden pet changes the hero's speeds and seat;
// the saves take the live pet from here.

#include <cstdint>

#include "creatures/pets.h"
#include "player/hero.h"

namespace game {

struct SessionState;

struct SessionPets {
  PetRecord pet;
  bool arrivalChecked = false;  // the hero file's pet was looked at
  int32_t luredCreatureId = -1;
  uint32_t tamingFeeds = 0;  // food given to the lured creature
  float animalScareTimer = 0.0f;
  bool rightDownLastFrame = false;  // the feeding click is a fresh press
  bool flightGiven = false;         // the hero's body flies because he rides a flyer
  bool namingPending = false;       // the name box of a new pet was opened
};

// Steps 10 to 14 of a fixed step, after the creatures.
void StepPets(SessionState& state);

// Before the hero's body moves: while he rides, his speeds, flight, swim
// speed and eye height follow the mount; true when he rides. The speeds
// are put back by the movement after the step.
bool RideMount(SessionState& state);

// A share of a kill's experience goes to the pet, which may gain levels.
void SharePetExperience(SessionState& state, uint64_t heroXp);

// The hero's pet as a posed figure, in the sun's shadow pass and in the
// main pass (which advances its animation).
void DrawSessionPet(SessionState& state, bool shadowPass);

}  // namespace game

#pragma once

// The slash commands typed into the chat: help, where am I, the seed, the
// cheats switch and the cheats themselves (teleport, give, heal, fly, time,
// weather, creative). Every answer is a system line of the chat history.
// Command names and their words are compared after folding accents and
// case, so "/DÓNDE" works like "/donde".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/vector.h"
#include "session/events/events_state.h"
#include "player/item_delivery.h"

namespace game {

struct PetRecord;

class PlatformWindow;
struct MotionBody;
struct World;
struct WorldInfo;
struct WorldClock;
struct WeatherState;

// Replaces the thirteen accented letters (á é í ó ú ü ñ Á É Í Ó Ú Ñ) by
// their plain letters and lower-cases ASCII; other bytes stay.
std::string FoldAccents(std::string text);

// True when the word equals one of the names byte for byte.
bool MatchesAnyName(const std::string& word, const char* const* names, size_t count);

// A coordinate as typed: a number, or "~" with an optional number added to
// `current`. False, with `out` untouched, when it is neither.
bool ParseChatCoordinate(const std::string& word, float& out, float current);

// Appends a system line (no speaker) in the player's language.
void AddChatLine(std::vector<ChatLine>& log, const std::string& text);

// Who may use the cheat commands: the host or a solo player in a world
// whose cheats (or, failing that, creative mode) are on.
struct CheatGate {
  bool lanGuest = false;
  std::vector<ChatLine>* log = nullptr;
  const WorldInfo* world = nullptr;
};
// Answers why not in the chat when the cheats are refused.
bool RequireCheats(const CheatGate& gate);

// What a teleport moves and clears: the hero leaves his vehicle, bed and
// seat and gets off his pet first.
struct TeleportContext {
  bool dead = false;
  uint32_t* riddenVehicle = nullptr;  // 0: none
  bool* inBed = nullptr;
  bool* resting = nullptr;   // held at a seat or a bed
  PetRecord* pet = nullptr;  // the hero's pet: he gets off it (with the saddle's sound)
  const World* world = nullptr;
  MotionBody* body = nullptr;
  // The loading screen over the columns around the new place, "Teletransporte".
  std::function<void(const Vector3& at)> showLoading;
  PlatformWindow* window = nullptr;  // its pending input is dropped
};

inline constexpr int32_t kTeleportTop = 189;

// Moves the hero to `target`: onto dry land at its x and z when
// `snapToLand`, else to the first free two-block space at or above it.
void TeleportPlayer(TeleportContext& context, bool snapToLand, Vector3 target);

struct ChatCommandContext {
  bool lanGuest = false;
  WorldInfo* world = nullptr;
  std::vector<ChatLine>* log = nullptr;
  MotionBody* body = nullptr;
  bool* flying = nullptr;
  WorldClock* clock = nullptr;
  bool hasBed = false;
  Vector3i bedCell;
  TeleportContext teleport;
  std::function<Vector3()> spawnPoint;  // the generator's spawn point
  ItemDeliveryContext delivery;         // its registry is the one /dar searches
  float* health = nullptr;
  float maxHealth = 0.0f;
  float* mana = nullptr;
  float maxMana = 0.0f;
  float* stamina = nullptr;
  float maxStamina = 0.0f;
  WeatherState* weather = nullptr;
  bool* effectiveCreative = nullptr;  // creative mode as the session plays it
};

// Runs one line whose first non-space character is "/".
void HandleChatCommand(ChatCommandContext& context, const std::string& line);

}  // namespace game

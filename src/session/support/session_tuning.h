#pragma once

// The session's own tuning files, each read once when a session starts and
// fixed for it: world/time.json (day length, sleeping hours),
// combat/juice.json (hit-stop, screen shake), economy/transport.json
// (fares), the session's share of world/incursions.json and
// world/meteors.json (meteor showers). These are their only readers.

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct TimeSettings {
  float daySeconds = 1200;  // "dayMinutes" x 60
  float sleepFrom = 18;
  float wakeAt = 6;
  float sleepFadeSeconds = 2;
  bool sleepInStorm = true;
};

struct JuiceSettings {
  bool enabled = true;
  float hitstopSeconds = 0.05f;
  float heavyCooldown = 0.8f;
  bool hitstopOnCrit = true;
  float shakeSeconds = 0.18f;
  float shakeHit = 0.035f;
  float shakeHeavy = 0.09f;
  float shakeHurt = 0.08f;
  float shakeExplosion = 0.18f;
};

struct TransportFares {
  uint64_t carriageFare = 15;
  uint64_t airshipFare = 40;
};

struct IncursionGroupSettings {
  float groupHealth = 0.65f;
  float groupHealthMax = 5.55f;
  float groupRadius = 128;
  int32_t relicSlots = 4;
};

struct MeteorSettings {
  float checkMinutes = 6;
  float chance = 0.3f;
  int32_t minDanger = 220;
  float showerSeconds = 40;
  float perShower = 7;
  float furySeconds = 15;
  float warnSeconds = 2.5f;
  float distanceMin = 6;
  float distanceMax = 40;
  float craterRadius = 1.6f;
  float damage = 220;
  float hitRadius = 3;
  std::vector<uint8_t> cores;  // block ids; adamantite and astralite unless the file says
};

// Each takes the mods folder, sets its defaults and reads its file.
void LoadTimeSettings(const std::wstring& modsFolder, TimeSettings& time, std::vector<std::string>& problems);
void LoadJuiceSettings(const std::wstring& modsFolder, JuiceSettings& juice, std::vector<std::string>& problems);
void LoadTransportFares(const std::wstring& modsFolder, TransportFares& fares, std::vector<std::string>& problems);
// Silent on a broken file: the incursion rules' loader reads it first and
// reports it.
void LoadIncursionGroupSettings(const std::wstring& modsFolder, IncursionGroupSettings& group,
                                std::vector<std::string>& problems);
void LoadMeteorSettings(const std::wstring& modsFolder, MeteorSettings& meteors, std::vector<std::string>& problems);

struct SessionTuning {
  TimeSettings time;
  JuiceSettings juice;
  TransportFares fares;
  IncursionGroupSettings incursions;
  MeteorSettings meteors;
};

// All five, in that order.
void LoadSessionTuning(const std::wstring& modsFolder, SessionTuning& tuning, std::vector<std::string>& problems);

}  // namespace game

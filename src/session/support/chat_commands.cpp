/*
 * Runs the slash commands typed in the chat. HandleChatCommand splits the line, folds the
 * command's name to plain lower case and picks the handler; commands that change the hero, the
 * time, the weather or creative mode must first pass RequireCheats, which explains a refusal
 * itself. Handlers check their own arguments and reply through AddChatLine for fixed sentences or
 * Answer for patterns with values, both of which also write to the program's log. TeleportPlayer
 * does the actual move for /tp and ends whatever held the hero in place.
 */
#include "session/support/chat_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "core/translation.h"
#include "creatures/motion_body.h"
#include "creatures/pets.h"
#include "effects/weather_state.h"
#include "persist/world_info.h"
#include "screens/menu_frame.h"
#include "session/support/world_clock.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// `from` is a string and not a char because an accented letter can take more than one byte; its
// length is measured when it is replaced.
struct AccentFold {
  const char* from;
  char to;
};
// Accented capitals go straight to a plain lower-case letter, since the later pass over A to Z
// would not recognise them.
constexpr AccentFold kAccentFolds[13] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ú", 'u'},
                                         {"ü", 'u'}, {"ñ", 'n'}, {"Á", 'a'}, {"É", 'e'}, {"Í", 'i'},
                                         {"Ó", 'o'}, {"Ú", 'u'}, {"Ñ", 'n'}};

// N is deduced from the array, so a name added to a list is searched without a count to update.
template <size_t N>
bool Is(const std::string& word, const char* const (&names)[N]) {
  return MatchesAnyName(word, names, N);
}

// A number that the whole word spells (C locale).
bool ParseWholeNumber(std::string_view text, float& out) {
  if (text.empty()) return false;
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must reach the end of the word: "12a" stops at the "a" and is refused. `out` is
  // written only on success, so callers keep their old value after a failure.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

// The leading decimal digits of a word; 0 when it has none.
uint64_t LeadingDigits(const std::string& word) {
  uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') break;
    // The cap holds at each step, so value * 10 plus a digit never passes 10,000,000,009 and a
    // very long row of digits cannot overflow.
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), 1000000000ull);
  }
  return value;
}

// Splits on spaces and drops empty pieces. For "tp  1" with two spaces, the pieces are "tp", an
// empty one that is skipped, and "1"; `start` then becomes 6, past the size of 5, and the loop
// ends.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Rounds down and not towards zero, so -0.5 reads as -1, the cell the point is in; a plain cast
// would give 0.
std::string FloorText(float v) { return std::to_string(static_cast<int64_t>(std::floor(v))); }

void PushSystemLine(std::vector<ChatLine>& log, std::string text) {
  // The oldest line makes room for the new one, which keeps the log from growing past
  // kChatLogLines.
  if (log.size() >= kChatLogLines) log.erase(log.begin());
  log.push_back({"", std::move(text), 0u, 0.0f});
}

// A system line whose arguments are filled into its translated pattern.
void Answer(std::vector<ChatLine>& log, std::string_view pattern, const std::vector<std::string>& args) {
  // The views borrow the characters of `args`, which lives until the text has been built.
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::string text = TranslateKey(pattern, views.data(), views.size());
  Log("Comando: %s", text.c_str());
  PushSystemLine(log, std::move(text));
}

void Help(std::vector<ChatLine>& log) {
  AddChatLine(log, "Comandos: /ayuda, /donde, /semilla, /trucos si|no");
  AddChatLine(log,
              "Con trucos: /tp x y z | cama | inicio, /dar objeto [n], /curar, /volar, /hora 0-24|dia|noche, "
              "/clima auto|despejado|lluvia|nieve|tormenta, /creativo");
  AddChatLine(log, "Las coordenadas aceptan ~ (donde estás): /tp ~ ~10 ~");
}

void Where(ChatCommandContext& c) {
  const Vector3& p = c.body->position;
  Answer(*c.log, "Estás en {0}, {1}, {2} (día {3})",
         {FloorText(p.x), FloorText(p.y), FloorText(p.z), std::to_string(c.clock ? c.clock->day : 0u)});
}

void Cheats(ChatCommandContext& c, const std::vector<std::string>& args) {
  // Tested before the arguments, so a guest gets this answer even when just asking for the state.
  // The command itself is not behind RequireCheats, or cheats could never be turned on with it.
  if (c.lanGuest) {
    AddChatLine(*c.log, "Los trucos los activa el anfitrión");
    return;
  }
  if (args.empty()) {
    AddChatLine(*c.log, c.world->cheats ? "Los trucos están activados (/trucos no para quitarlos)"
                                        : "Los trucos están desactivados (/trucos si para activarlos)");
    return;
  }
  static const char* const kOn[] = {"si", "on", "yes", "1"};
  // Any word outside the list turns cheats off, not just "no". Folding lets "Sí" match "si".
  c.world->cheats = Is(FoldAccents(args[0]), kOn);
  AddChatLine(*c.log, c.world->cheats ? "Trucos activados en este mundo" : "Trucos desactivados");
}

void Teleport(ChatCommandContext& c, const std::vector<std::string>& args) {
  const char* kUsage = "Uso: /tp x y z, /tp cama o /tp inicio";
  if (args.size() == 1) {
    static const char* const kBed[] = {"cama", "bed"};
    static const char* const kSpawn[] = {"inicio", "spawn"};
    const std::string word = FoldAccents(args[0]);
    if (Is(word, kBed)) {
      if (!c.hasBed) {
        AddChatLine(*c.log, "No tienes cama: duerme en una para poder volver");
        return;
      }
      // The middle of the bed's cell, one block up: a bed at (10, 64, -3) gives (10.5, 65, -2.5).
      const Vector3 target{static_cast<float>(c.bedCell.x) + 0.5f, static_cast<float>(c.bedCell.y) + 1.0f,
                           static_cast<float>(c.bedCell.z) + 0.5f};
      TeleportPlayer(c.teleport, false, target);
      AddChatLine(*c.log, "Vuelves a tu cama");
    } else if (Is(word, kSpawn)) {
      // The only teleport that snaps to land: x and z come from the spawn point, or from the
      // hero's own place when there is no such callback, and the height is searched for.
      TeleportPlayer(c.teleport, true, c.spawnPoint ? c.spawnPoint() : c.body->position);
      AddChatLine(*c.log, "Vuelves al punto de aparición");
    } else {
      AddChatLine(*c.log, kUsage);
    }
    return;
  }
  if (args.size() != 3) {
    AddChatLine(*c.log, kUsage);
    return;
  }
  const Vector3& at = c.body->position;
  // Parsed into a copy, so a bad third coordinate leaves the hero where he is instead of moving
  // him halfway.
  Vector3 target = at;
  if (!ParseChatCoordinate(args[0], target.x, at.x) || !ParseChatCoordinate(args[1], target.y, at.y) ||
      !ParseChatCoordinate(args[2], target.z, at.z)) {
    AddChatLine(*c.log, kUsage);
    return;
  }
  TeleportPlayer(c.teleport, false, target);
  // Read back from the body and not from `target`, because TeleportPlayer may clamp the height or
  // raise it out of solid blocks.
  const Vector3& now = c.body->position;
  Answer(*c.log, "Teletransporte a {0}, {1}, {2}", {FloorText(now.x), FloorText(now.y), FloorText(now.z)});
}

// The item of a query: its exact id, else the first item (by id) whose
// folded name or folded id equals the folded query.
uint32_t FindItemForQuery(const ItemRegistry& items, const std::string& query) {
  // An index below Count() means found. The exact id is tried first so that another item whose
  // folded name happens to match cannot win over it.
  const uint32_t exact = items.FindById(query);
  if (exact < items.Count()) return exact;
  const std::string folded = FoldAccents(query);
  for (uint32_t i = 0; i < items.Count(); ++i) {
    const ItemDef& def = items.items[i];
    if (FoldAccents(def.name) == folded || FoldAccents(def.id) == folded) return i;
  }
  return kNoItemIndex;
}

// Takes its own copy of the words because the amount is removed from the end before the rest is
// joined into the item's name.
void Give(ChatCommandContext& c, std::vector<std::string> args) {
  if (args.empty()) {
    AddChatLine(*c.log, "Uso: /dar objeto [cantidad] (el id o el nombre: /dar iron_ingot 10)");
    return;
  }
  uint32_t count = 1;
  // A lone word is always the item, even if it is a number. With two or more, a last word starting
  // with digits is the amount: "lingote de hierro 1500" asks for "lingote de hierro" and gives
  // 999. A last word worth 0 stays part of the name and the amount stays 1.
  if (args.size() >= 2) {
    const uint64_t value = LeadingDigits(args.back());
    if (value > 0) {
      count = static_cast<uint32_t>(std::min<uint64_t>(value, 999));
      args.pop_back();
    }
  }
  std::string query;
  for (const std::string& word : args) query += (query.empty() ? "" : " ") + word;
  const ItemRegistry* items = c.delivery.items;
  const uint32_t id = items ? FindItemForQuery(*items, query) : kNoItemIndex;
  // An unknown item arrives as an index that is not below Count(), so this test has to stand
  // before the item is used as an index.
  if (items == nullptr || id >= items->Count()) {
    Answer(*c.log, "No existe el objeto «{0}»", {query});
    return;
  }
  GiveItemOrDrop(c.delivery, static_cast<uint16_t>(id), count);
  Answer(*c.log, "Recibes {0} × {1}", {std::to_string(count), items->items[id].name});
}

void Heal(ChatCommandContext& c) {
  // Each of the three is optional; a null pointer is just skipped.
  if (c.health) *c.health = c.maxHealth;
  if (c.mana) *c.mana = c.maxMana;
  if (c.stamina) *c.stamina = c.maxStamina;
  AddChatLine(*c.log, "Vida, maná y estamina al máximo");
}

void Fly(ChatCommandContext& c) {
  if (!*c.flying) {
    // Flight starts from rest, so the speed of a fall is not carried into it. The caller has
    // already checked that `flying` is not null.
    c.body->velocity = Vector3{};
    *c.flying = true;
    AddChatLine(*c.log, "Vuelas (/volar otra vez para bajar)");
  } else {
    *c.flying = false;
    AddChatLine(*c.log, "Ya no vuelas");
  }
}

void Time(ChatCommandContext& c, const std::vector<std::string>& args) {
  const char* kUsage = "Uso: /hora 0-24, /hora dia o /hora noche";
  if (args.empty()) {
    AddChatLine(*c.log, kUsage);
    return;
  }
  // Written as FoldAccents leaves them, so "mañana" and "Día" match "manana" and "dia".
  static const char* const kMorning[] = {"dia", "day", "manana", "morning"};
  static const char* const kNoon[] = {"mediodia", "noon"};
  static const char* const kEvening[] = {"tarde", "evening"};
  static const char* const kNight[] = {"noche", "night"};
  static const char* const kMidnight[] = {"medianoche", "midnight"};
  const std::string word = FoldAccents(args[0]);
  float hour = 0.0f;
  if (Is(word, kMorning)) {
    hour = 7.0f;
  } else if (Is(word, kNoon)) {
    hour = 12.0f;
  } else if (Is(word, kEvening)) {
    hour = 18.0f;
  } else if (Is(word, kNight)) {
    hour = 21.0f;
  } else if (Is(word, kMidnight)) {
    hour = 0.0f;
  } else if (!ParseWholeNumber(word, hour) || !(hour >= 0.0f && hour <= 24.0f)) {
    // Reached by words that are no number and by numbers outside 0 to 24. The range test is
    // written as a negation so that "nan", which from_chars can parse, fails it too.
    AddChatLine(*c.log, kUsage);
    return;
  }
  // 24 is accepted as another way to say midnight and becomes 0 before it reaches the clock.
  if (hour == 24.0f) hour = 0.0f;
  if (c.clock) {
    // Put back to midnight first, so that the hour handed to AdvanceClock counts from 0 and not
    // from the present time.
    c.clock->hours = 0.0f;
    AdvanceClock(*c.clock, hour);
  }
  Answer(*c.log, "Son las {0}:00", {std::to_string(static_cast<int32_t>(hour) % 24)});
}

void Weather(ChatCommandContext& c, const std::vector<std::string>& args) {
  struct Mode {
    const char* name;
    uint8_t mode;
  };
  static const Mode kModes[] = {{"auto", 0}, {"despejado", 1}, {"sol", 1},  {"clear", 1},    {"lluvia", 2},
                                {"rain", 2}, {"nieve", 3},     {"snow", 3}, {"tormenta", 4}, {"storm", 4}};
  // Without an argument the word is empty, matches no mode and falls through to the usage line.
  const std::string word = args.empty() ? std::string() : FoldAccents(args[0]);
  for (const Mode& m : kModes) {
    if (word != m.name) continue;
    if (c.weather) {
      c.weather->mode = m.mode;
      c.weather->phaseTimer = 2.5f;
    }
    AddChatLine(*c.log, "El clima cambia");
    return;
  }
  AddChatLine(*c.log, "Uso: /clima auto, despejado, lluvia, nieve o tormenta");
}

void Creative(ChatCommandContext& c) {
  c.world->creative = !c.world->creative;
  // The world's own setting and the one in effect are separate; the latter also needs the player
  // not to be a guest.
  if (c.effectiveCreative) *c.effectiveCreative = c.world->creative && !c.lanGuest;
  AddChatLine(*c.log, c.world->creative ? "Modo creativo: sí (fabricas sin materiales y rompes de un golpe)"
                                        : "Modo creativo: no");
}

}  // namespace

std::string FoldAccents(std::string text) {
  for (const AccentFold& fold : kAccentFolds) {
    const size_t length = std::strlen(fold.from);
    size_t at = 0;
    // Each match shrinks to one letter and the search goes on just after it, so "Mañana" becomes
    // "Manana" here and "manana" in the pass below.
    while ((at = text.find(fold.from, at)) != std::string::npos) {
      text.replace(at, length, 1, fold.to);
      at += 1;
    }
  }
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool MatchesAnyName(const std::string& word, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (word == names[i]) return true;
  return false;
}

// Reads a plain number, or one relative to `current` after "~". With current at 64.5, "~" gives
// 64.5, "~10" gives 74.5 and "~-3" gives 61.5. An empty or malformed word returns false and leaves
// `out` as it was.
bool ParseChatCoordinate(const std::string& word, float& out, float current) {
  if (word.empty()) return false;
  if (word[0] == '~') {
    const std::string_view rest = std::string_view(word).substr(1);
    if (rest.empty()) {
      out = current;
      return true;
    }
    float value = 0.0f;
    if (!ParseWholeNumber(rest, value)) return false;
    out = value + current;
    return true;
  }
  return ParseWholeNumber(word, out);
}

void AddChatLine(std::vector<ChatLine>& log, const std::string& text) {
  // The sentence doubles as its translation key: the chat shows the translated text, while the
  // program's log gets the key as written.
  PushSystemLine(log, Tr(text));
  Log("Comando: %s", text.c_str());
}

// Answers the player itself when it refuses, so callers simply do nothing on false.
bool RequireCheats(const CheatGate& gate) {
  if (gate.lanGuest) {
    AddChatLine(*gate.log, "En LAN, de momento los comandos de trucos sólo los usa el anfitrión");
    return false;
  }
  // Creative mode opens the gate as well, so a world with cheats off can still use /creativo to
  // leave it.
  if (gate.world->cheats || gate.world->creative) return true;
  AddChatLine(*gate.log, "Los trucos están desactivados en este mundo: actívalos con /trucos si");
  return false;
}

void TeleportPlayer(TeleportContext& c, bool snapToLand, Vector3 target) {
  // A dead hero, or no body, makes the call do nothing at all, before any ride or rest is ended.
  if (c.dead || c.body == nullptr) return;
  // Vehicle, bed, rest and mount are all let go before the body moves, so none of them still
  // claims the hero at his new place. Each is optional.
  if (c.riddenVehicle) *c.riddenVehicle = 0;
  if (c.inBed) *c.inBed = false;
  if (c.resting) *c.resting = false;
  if (c.pet != nullptr) DismountPet(*c.pet);
  MotionBody& body = *c.body;
  target.y = std::clamp(target.y, 1.0f, static_cast<float>(kTeleportTop));
  body.velocity = Vector3{};
  if (snapToLand) {
    // 192 is a provisional height for the loading callback; with a world, FindDryLandSpawn then
    // supplies the final position from x and z alone.
    body.position = Vector3{target.x, 192.0f, target.z};
    if (c.showLoading) c.showLoading(body.position);
    if (c.world)
      body.position = FindDryLandSpawn(*c.world, static_cast<int32_t>(std::floor(target.x)),
                                       static_cast<int32_t>(std::floor(target.z)));
  } else {
    body.position = target;
    // Called before any block is read, so that loading around the target can happen ahead of the
    // search below.
    if (c.showLoading) c.showLoading(body.position);
    if (c.world) {
      const auto x = static_cast<int32_t>(std::floor(target.x));
      const auto z = static_cast<int32_t>(std::floor(target.z));
      // The result when no gap is found up to kTeleportTop: the hero is put one block above that
      // limit.
      int32_t free = kTeleportTop + 1;
      // Climbs from the target's own cell to the first one that is passable together with the cell
      // above it, room for two blocks. With y at 64.7, solid blocks at 64 and 65 and air at 66 and
      // 67, the hero lands at 66.
      for (int32_t h = static_cast<int32_t>(std::floor(target.y)); h <= kTeleportTop; ++h) {
        if (IsPassable(c.world->GetBlock(x, h, z)) && IsPassable(c.world->GetBlock(x, h + 1, z))) {
          free = h;
          break;
        }
      }
      body.position.y = static_cast<float>(free);
    }
  }
  // Cleared a second time because the loading callback may have run since the first.
  body.velocity = Vector3{};
  if (c.window) ClearPendingInput(*c.window);
}

void HandleChatCommand(ChatCommandContext& c, const std::string& line) {
  // The command starts after the first slash; text before it is ignored, and a line without one
  // does nothing.
  const size_t slash = line.find('/');
  if (slash == std::string::npos || c.log == nullptr || c.world == nullptr || c.body == nullptr) return;
  const std::string commandText = line.substr(slash + 1);
  if (commandText.empty()) return;
  std::vector<std::string> words = SplitWords(commandText);
  // A slash followed by nothing but spaces leaves no words and gets no answer.
  if (words.empty()) return;
  Log("Comando: /%s", commandText.c_str());
  // Only the command's name is folded here. Arguments keep their spelling, because /dar tries the
  // exact item id first; handlers fold what they need.
  const std::string name = FoldAccents(words[0]);
  words.erase(words.begin());
  const CheatGate gate{c.lanGuest, c.log, c.world};

  // These lists are compared with a folded name, so an entry with a capital or an accent from the
  // fold table would never match.
  static const char* const kHelp[] = {"ayuda", "help", "?"};
  static const char* const kWhere[] = {"donde", "where", "pos"};
  static const char* const kSeed[] = {"semilla", "seed"};
  static const char* const kCheats[] = {"trucos", "cheats"};
  static const char* const kTeleport[] = {"tp", "teletransporte", "teleport"};
  static const char* const kGive[] = {"dar", "give"};
  static const char* const kHeal[] = {"curar", "heal"};
  static const char* const kFly[] = {"volar", "fly"};
  static const char* const kTime[] = {"hora", "time"};
  static const char* const kWeather[] = {"clima", "weather", "tiempo"};
  static const char* const kCreative[] = {"creativo", "creative"};

  if (Is(name, kHelp)) {
    Help(*c.log);
  } else if (Is(name, kWhere)) {
    Where(c);
  } else if (Is(name, kSeed)) {
    Answer(*c.log, "Semilla del mundo: {0}", {std::to_string(c.world->seed)});
  } else if (Is(name, kCheats)) {
    Cheats(c, words);
  } else if (Is(name, kTeleport)) {
    if (RequireCheats(gate)) Teleport(c, words);
  } else if (Is(name, kGive)) {
    if (RequireCheats(gate)) Give(c, words);
  } else if (Is(name, kHeal)) {
    if (RequireCheats(gate)) Heal(c);
  } else if (Is(name, kFly)) {
    // The gate is asked first, so a refusal is still explained when there is no flying flag to
    // switch.
    if (RequireCheats(gate) && c.flying) Fly(c);
  } else if (Is(name, kTime)) {
    if (RequireCheats(gate)) Time(c, words);
  } else if (Is(name, kWeather)) {
    if (RequireCheats(gate)) Weather(c, words);
  } else if (Is(name, kCreative)) {
    if (RequireCheats(gate)) Creative(c);
  } else {
    Answer(*c.log, "Comando desconocido: /{0}. Escribe /ayuda", {name});
  }
}

}  // namespace game

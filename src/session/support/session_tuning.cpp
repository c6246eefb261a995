/*
 * Fills the session's tuning structs from JSON files under the mods folder. Each loader first
 * resets its struct to defaults, so a missing or broken file leaves usable values, then lays the
 * file's fields over them one by one. What goes wrong is appended to one shared problem list
 * instead of stopping the load. The loaders do not depend on each other, and LoadSessionTuning
 * runs them in turn.
 */
#include "session/support/session_tuning.h"

#include "core/files.h"
#include "core/json.h"
#include "session/support/tuning_fields.h"
#include "world/block_names.h"

namespace game {

namespace {

// Parses the file when it is there. `label` (ending in ": ") names it in
// the message of a broken file, or is null to stay silent.
bool ReadTuning(const std::wstring& path, const char* label, data::JsonValue& root,
                std::vector<std::string>& problems) {
  std::string text;
  // A file that cannot be read counts as absent: false, with no message even when there is a
  // label.
  if (!ReadFileText(path, text)) return false;
  data::JsonError error;
  if (data::ParseJson(text, root, error) && root.IsObject()) return true;
  if (label != nullptr) {
    // A root such as [1, 2] is valid JSON and may leave the error message empty, so the fallback
    // text says that an object was expected.
    problems.push_back(std::string(label) +
                       (error.message.empty() ? std::string("se esperaba un objeto") : error.message));
  }
  return false;
}

// Block ids are looked up by name, and a name that is not found is left out, so the list may come
// out shorter or empty.
MeteorSettings DefaultMeteors() {
  MeteorSettings m;
  for (const char* name : {"adamantite", "astralite"}) {
    uint8_t id = 0;
    if (BlockIdFromName(name, id)) m.cores.push_back(id);
  }
  return m;
}

}  // namespace

// Does not go through ReadTuning because it must tell an absent file from a broken one: `read`
// without `parsed` still reports the day length.
void LoadTimeSettings(const std::wstring& modsFolder, TimeSettings& time, std::vector<std::string>& problems) {
  time = TimeSettings();
  std::string text;
  data::JsonValue root;
  bool parsed = false;
  const bool read = ReadFileText(modsFolder + L"\\world\\time.json", text);
  if (read) {
    data::JsonError error;
    parsed = data::ParseJson(text, root, error) && root.IsObject();
  }
  const data::JsonValue* day = parsed ? root.Find("dayMinutes") : nullptr;
  if (day != nullptr && day->IsNumber() && day->number >= 1 && day->number <= 1440) {
    // Minutes become seconds: 20 gives 1200, and the accepted range gives 60 to 86400.
    time.daySeconds = static_cast<float>(day->number * 60.0);
  } else if (read) {
    // A file that is there but broken, or a bad or missing day length.
    problems.push_back("world/time.json: 'dayMinutes' debe ser un número de 1 a 1440; se usan 20");
  }
  // The context holds pointers to this call's locals, so it must not be kept after the return.
  const TimeTuningContext c{&parsed, &root, &problems};
  ReadTimeNumber(c, "sleepFrom", &time.sleepFrom, 0, 24);
  ReadTimeNumber(c, "wakeAt", &time.wakeAt, 0, 24);
  ReadTimeNumber(c, "sleepFadeSeconds", &time.sleepFadeSeconds, 0.2f, 10);
  // From here on `root` is searched directly, which needs a parsed object.
  if (!parsed) return;
  // An absent key keeps the default silently; a value of another type, such as 1, is reported.
  if (const data::JsonValue* storm = root.Find("sleepInStorm"); storm != nullptr) {
    if (storm->IsBool()) {
      time.sleepInStorm = storm->boolean;
    } else {
      problems.push_back("world/time.json: 'sleepInStorm' debe ser true o false; se usa el de siempre");
    }
  }
}

void LoadJuiceSettings(const std::wstring& modsFolder, JuiceSettings& juice, std::vector<std::string>& problems) {
  juice = JuiceSettings();
  data::JsonValue root;
  if (!ReadTuning(modsFolder + L"\\combat\\juice.json", "combat/juice.json: ", root, problems)) return;
  // Borrows `root` and `problems`, so both must outlive the reads below.
  const TuningContext c{&root, &problems};
  ReadJsonBool(c, "enabled", &juice.enabled);
  ReadJuiceNumber(c, "hitstopSeconds", &juice.hitstopSeconds, 0.3f);
  ReadJuiceNumber(c, "heavyCooldown", &juice.heavyCooldown, 10);
  ReadJsonBool(c, "hitstopOnCrit", &juice.hitstopOnCrit);
  ReadJuiceNumber(c, "shakeSeconds", &juice.shakeSeconds, 2);
  ReadJuiceNumber(c, "shakeHit", &juice.shakeHit, 1);
  ReadJuiceNumber(c, "shakeHeavy", &juice.shakeHeavy, 1);
  ReadJuiceNumber(c, "shakeHurt", &juice.shakeHurt, 1);
  ReadJuiceNumber(c, "shakeExplosion", &juice.shakeExplosion, 1);
}

void LoadTransportFares(const std::wstring& modsFolder, TransportFares& fares, std::vector<std::string>& problems) {
  fares = TransportFares();
  data::JsonValue root;
  if (!ReadTuning(modsFolder + L"\\economy\\transport.json", "economy/transport.json: ", root, problems)) return;
  const TuningContext c{&root, &problems};
  ReadTransportFare(c, "carriageFare", &fares.carriageFare);
  ReadTransportFare(c, "airshipFare", &fares.airshipFare);
}

void LoadIncursionGroupSettings(const std::wstring& modsFolder, IncursionGroupSettings& group,
                                std::vector<std::string>& problems) {
  group = IncursionGroupSettings();
  data::JsonValue root;
  // The null label keeps a broken incursions.json out of the problem list here; the field reads
  // below still receive that list.
  if (!ReadTuning(modsFolder + L"\\world\\incursions.json", nullptr, root, problems)) return;
  const TuningContext c{&root, &problems};
  ReadIncursionsNumber(c, "groupHealth", &group.groupHealth, 0, 10);
  ReadIncursionsNumber(c, "groupHealthMax", &group.groupHealthMax, 1, 50);
  ReadIncursionsNumber(c, "groupRadius", &group.groupRadius, 8, 1024);
  ReadWholeThroughFloat(ReadIncursionsNumber, c, "relicSlots", &group.relicSlots, 0, 27);
}

void LoadMeteorSettings(const std::wstring& modsFolder, MeteorSettings& meteors, std::vector<std::string>& problems) {
  // The default cores need a block lookup, so a plain MeteorSettings() would not be enough.
  meteors = DefaultMeteors();
  data::JsonValue root;
  if (!ReadTuning(modsFolder + L"\\world\\meteors.json", "world/meteors.json: ", root, problems)) return;
  const TuningContext c{&root, &problems};
  ReadMeteorsNumber(c, "checkMinutes", &meteors.checkMinutes, 0.1f, 600);
  ReadMeteorsNumber(c, "chance", &meteors.chance, 0, 1);
  ReadWholeThroughFloat(ReadMeteorsNumber, c, "minDanger", &meteors.minDanger, 1, 500);
  ReadMeteorsNumber(c, "showerSeconds", &meteors.showerSeconds, 1, 600);
  ReadMeteorsNumber(c, "perShower", &meteors.perShower, 1, 100);
  ReadMeteorsNumber(c, "furySeconds", &meteors.furySeconds, 0, 120);
  ReadMeteorsNumber(c, "warnSeconds", &meteors.warnSeconds, 0.5f, 10);
  ReadMeteorsNumber(c, "distanceMin", &meteors.distanceMin, 0, 200);
  ReadMeteorsNumber(c, "distanceMax", &meteors.distanceMax, 1, 200);
  ReadMeteorsNumber(c, "craterRadius", &meteors.craterRadius, 0.5f, 6);
  ReadMeteorsNumber(c, "damage", &meteors.damage, 0, 100000);
  ReadMeteorsNumber(c, "hitRadius", &meteors.hitRadius, 0.5f, 12);
  const data::JsonValue* cores = root.Find("cores");
  // Without an array the default cores stay.
  if (cores == nullptr || !cores->IsArray()) return;
  // The file's list replaces the defaults instead of adding to them, so an empty array leaves no
  // cores.
  meteors.cores.clear();
  for (const data::JsonValue& e : cores->items) {
    // An entry that is not a string, such as 5, goes through the same lookup as an empty name.
    const std::string name = e.IsString() ? e.text : std::string();
    uint8_t id = 0;
    if (BlockIdFromName(name, id)) {
      // Repeats are kept: a block named twice is in the list twice.
      meteors.cores.push_back(id);
    } else {
      problems.push_back("world/meteors.json: 'cores' nombra '" + name + "', que no es un bloque");
    }
  }
}

// The order of the calls sets the order of the messages. Calling it again rebuilds every struct
// from the files, but `problems` is not cleared, so a fault still present is listed again.
void LoadSessionTuning(const std::wstring& modsFolder, SessionTuning& tuning, std::vector<std::string>& problems) {
  LoadTimeSettings(modsFolder, tuning.time, problems);
  LoadJuiceSettings(modsFolder, tuning.juice, problems);
  LoadTransportFares(modsFolder, tuning.fares, problems);
  LoadIncursionGroupSettings(modsFolder, tuning.incursions, problems);
  LoadMeteorSettings(modsFolder, tuning.meteors, problems);
}

}  // namespace game

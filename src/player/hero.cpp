/*
 * Turns a hero into JSON text and back, and carries along stacks that the running game cannot
 * place. SaveHero builds the text with WriteHeroJson and writes it to the file named by
 * HeroFilePath; LoadHero checks the file, reads it section by section into a temporary hero and
 * hands that over at the end. Stacks whose item is unknown travel as raw JSON in keptItems, and
 * stacks without room in held. Where a reader sets copyFileBeforeSave, the next save first copies
 * the old file aside. SelectHero uses the same loader and falls back to a fresh hero.
 */
#include "player/hero.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files.h"
#include "core/paths.h"
#include "core/problems.h"
#include "core/save_json.h"
#include "core/set_aside.h"
#include "player/inventory.h"
#include "player/item_stack_json.h"

namespace game {

namespace {

constexpr char kPrefix[] = "Personaje: ";

// The slot codes each equipment position takes, in position order.
constexpr EquipSlot kPositionTakes[kEquipPositions] = {
    EquipSlot::Helmet, EquipSlot::Chest, EquipSlot::Legs,    EquipSlot::Boots, EquipSlot::Amulet, EquipSlot::Ring,
    EquipSlot::Ring,   EquipSlot::Wings, EquipSlot::Offhand, EquipSlot::Back,  EquipSlot::Belt,
};

std::string NowStamp() {
  const LocalTime t = LocalTimeNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", t.year % 10000, t.month % 100, t.day % 100, t.hour % 100,
                t.minute % 100);
  return buf;
}

void Problem(std::vector<std::string>& problems, const std::string& text) { problems.push_back(kPrefix + text); }

// ---- Writing.

void WriteStringArray(data::JsonWriter& w, const char* key, const std::vector<std::string>& list) {
  w.Key(key);
  w.BeginArray(true);
  for (const std::string& s : list) w.String(s);
  w.EndArray();
}

void WriteSkills(data::JsonWriter& w, const Hero& hero) {
  w.Key("skills");
  w.BeginObject();
  for (const HeroSkillTree& tree : hero.skills) {
    // A tree without ranks is left out; ReadSkills may produce one when no rank in it was valid.
    if (tree.ranks.empty()) continue;
    w.Key(tree.tree);
    w.BeginObject(true);
    for (const HeroSkillRank& r : tree.ranks) {
      w.Key(r.node);
      w.Int(r.rank);
    }
    w.EndObject();
  }
  w.EndObject();
}

// "item", "count", "level" and the extras of a stack, inside an open object.
void WriteStackMembers(data::JsonWriter& w, const ItemStack& stack, const ItemRegistry& items, bool withCount) {
  w.Key("item");
  // Get is dereferenced without a test, so a stack must have passed IsSavableStack first, as it
  // has in each caller.
  w.String(items.Get(stack.id)->id);
  if (withCount) {
    w.Key("count");
    w.Int(stack.count);
  }
  // Level 0 is left out because StackLevelOf reads a missing level as 0.
  if (stack.level != 0) {
    w.Key("level");
    w.Int(stack.level);
  }
  WriteItemExtrasJson(w, stack, items);
}

void WriteInventory(data::JsonWriter& w, const Hero& hero, const ItemRegistry& items) {
  w.Key("inventory");
  w.BeginArray();
  for (uint32_t i = 0; i < kInventorySlots; ++i) {
    const ItemStack& s = hero.inventory.slots[i];
    if (!IsSavableStack(s, items)) continue;
    w.BeginObject(true);
    w.Key("slot");
    // The slot number is written because skipped slots leave gaps, and each stack must come back
    // to its own place.
    w.Int(i);
    WriteStackMembers(w, s, items, true);
    w.EndObject();
  }
  w.EndArray();
}

void WriteQuests(data::JsonWriter& w, const Hero& hero) {
  w.Key("quests");
  w.BeginArray();
  for (const HeroQuest& q : hero.quests) {
    w.BeginObject(true);
    w.Key("kind");
    w.String(q.kind);
    w.Key("target");
    w.String(q.target);
    w.Key("name");
    w.String(q.name);
    w.Key("count");
    w.Int(q.count);
    w.Key("level");
    w.Int(q.level);
    w.Key("copper");
    w.Uint(q.copper);
    w.Key("xp");
    w.Uint(q.xp);
    w.Key("base");
    w.Uint(q.base);
    w.Key("day");
    w.Int(q.day);
    w.EndObject();
  }
  w.EndArray();
}

void WritePet(data::JsonWriter& w, const HeroPet& pet) {
  w.Key("pet");
  w.BeginObject();
  w.Key("species");
  w.String(pet.species);
  w.Key("name");
  w.String(pet.name);
  w.Key("level");
  w.Int(pet.level);
  w.Key("xp");
  w.Uint(pet.xp);
  w.Key("health");
  // A health of -1, which ReadPet sets for a missing or bad value, is written as it is and read
  // back as -1.
  w.Float(pet.health);
  w.Key("variant");
  w.Int(pet.variant);
  if (pet.riding) {
    w.Key("riding");
    w.Bool(true);
  }
  w.EndObject();
}

void WriteEquipment(data::JsonWriter& w, const Hero& hero, const ItemRegistry& items) {
  w.Key("equipment");
  w.BeginObject();
  for (uint32_t i = 0; i < kEquipPositions; ++i) {
    const ItemStack& s = hero.inventory.equipment[i];
    if (!IsSavableStack(s, items)) continue;
    w.Key(kEquipmentSlotNames[i]);
    // A plain stack shrinks to its item id. Others become an object without a count, since
    // ReadEquipment gives each worn stack a count of 1.
    if (s.IsPlain()) {
      w.String(items.Get(s.id)->id);
      continue;
    }
    w.BeginObject(true);
    WriteStackMembers(w, s, items, false);
    w.EndObject();
  }
  w.EndObject();
}

// Members that carry what the inventory has no place for; written only when
// there is something, so files of heroes without them look as they always
// did.
void WriteCarriedAside(data::JsonWriter& w, const Hero& hero, const ItemRegistry& items) {
  bool any = false;
  // Looks for savable stacks before opening the list, so a hero whose held stacks are all
  // unsavable gets no empty "held".
  for (const ItemStack& s : hero.held) any = any || IsSavableStack(s, items);
  if (any) {
    w.Key("held");
    w.BeginArray();
    for (const ItemStack& s : hero.held) {
      if (!IsSavableStack(s, items)) continue;
      w.BeginObject(true);
      WriteStackMembers(w, s, items, true);
      w.EndObject();
    }
    w.EndArray();
  }
  if (!hero.keptItems.empty()) {
    w.Key("keptItems");
    w.BeginArray();
    // Written back as the raw JSON that was read, so the members of an unknown item survive until
    // its id is known again.
    for (const data::JsonValue& v : hero.keptItems) w.Value(v);
    w.EndArray();
  }
}

// ---- Reading.

// A whole number in [min, max], or the fallback.
template <typename T>
void TakeInt(const data::JsonValue& o, const char* key, T& field, double min, double max) {
  double v = 0;
  // The cast does not check the size of T, so the caller's bounds must fit it, such as 0 to 255
  // for a byte.
  if (data::GetIntInRange(o, key, v, min, max)) field = static_cast<T>(v);
}

std::vector<std::string> StringsOf(const data::JsonValue& o, const char* key, bool keepEmpty) {
  std::vector<std::string> out;
  const data::JsonValue* list = o.Find(key);
  if (list == nullptr || !list->IsArray()) return out;
  for (const data::JsonValue& e : list->items) {
    // Entries that are not strings are skipped. Empty strings stay just where the caller asks, as
    // for guide.done and achievements.
    if (e.IsString() && (keepEmpty || !e.text.empty())) out.push_back(e.text);
  }
  return out;
}

// Truncated toward zero and cut to [0, 20], in double precision first.
uint8_t StackLevelOf(const data::JsonValue& o) {
  const data::JsonValue* v = o.Find("level");
  if (v == nullptr || !v->IsNumber()) return 0;
  // For example 25.7 gives 20, 3.9 gives 3 and -3 gives 0. Clamping before the cast matters
  // because converting an out-of-range double to uint8_t is undefined.
  return static_cast<uint8_t>(std::clamp(std::trunc(v->number), 0.0, 20.0));
}

void ReadAppearance(const data::JsonValue& root, Hero& hero) {
  const data::JsonValue* list = root.Find("appearance");
  if (list != nullptr && list->IsArray()) {
    for (const data::JsonValue& e : list->items) {
      // A bad entry becomes 0 instead of being skipped, so the entries after it keep their index.
      const bool ok = e.IsNumber() && e.number == std::floor(e.number) && e.number >= 0 && e.number <= 255;
      hero.appearance.push_back(ok ? static_cast<uint8_t>(e.number) : 0);
    }
  } else if (hero.hairColor != 0) {
    // Without a list, a nonzero hairColor becomes the first entry. This relies on LoadHero having
    // read hairColor before calling here.
    hero.appearance.push_back(hero.hairColor);
  }
}

void ReadPet(const data::JsonValue& root, HeroPet& pet) {
  const data::JsonValue* p = root.Find("pet");
  if (p == nullptr || !p->IsObject()) return;
  const std::string_view species = p->GetString("species", "");
  // The species decides whether there is a pet; without one the pet keeps its defaults and the
  // other members are ignored.
  if (species.empty()) return;
  pet.hasPet = true;
  pet.species.assign(species);
  pet.name.assign(p->GetString("name", ""));
  TakeInt(*p, "level", pet.level, 1, 100000);
  TakeInt(*p, "xp", pet.xp, 0, 1e15);
  TakeInt(*p, "variant", pet.variant, 0, 255);
  pet.riding = p->GetBool("riding", false);
  const data::JsonValue* h = p->Find("health");
  // -1 marks a health that is missing, not a number, negative or too large; 0 is a valid value and
  // is kept.
  pet.health =
      h != nullptr && h->IsNumber() && h->number >= 0 && h->number < 1e12 ? static_cast<float>(h->number) : -1.0f;
}

void ReadJournal(const data::JsonValue& root, Hero& hero) {
  const data::JsonValue* j = root.Find("journal");
  if (j == nullptr || !j->IsObject()) return;
  for (std::size_t i = 0; i < j->items.size(); ++i) {
    const std::string& key = j->keys[i];
    const data::JsonValue& v = j->items[i];
    // Keys must contain a colon. The negated comparison also turns away NaN, which a plain test
    // for less than 0 would let through.
    if (key.empty() || key.find(':') == std::string::npos || !v.IsNumber() || !(v.number >= 0)) continue;
    hero.journal[key] = data::ClampToUint64(v.number);
  }
}

void ReadGuide(const data::JsonValue& root, Hero& hero) {
  const data::JsonValue* g = root.Find("guide");
  if (g == nullptr || !g->IsObject()) return;
  hero.guide.done = StringsOf(*g, "done", true);
  hero.guide.hidden = g->GetBool("hidden", false);
}

uint64_t PositiveUint64(const data::JsonValue& o, const char* key) {
  const double v = o.GetNumber(key, 0.0);
  // Zero, negative numbers and NaN fail the test and give 0, so only positive values reach the
  // conversion.
  return v > 0 ? data::ClampToUint64(v) : 0;
}

void ReadQuests(const data::JsonValue& root, Hero& hero) {
  const data::JsonValue* list = root.Find("quests");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& e : list->items) {
    if (!e.IsObject()) continue;
    HeroQuest q;
    q.kind.assign(e.GetString("kind", ""));
    q.target.assign(e.GetString("target", ""));
    q.name.assign(e.GetString("name", ""));
    // Numbers are pulled into range rather than refused: a count of 0 becomes 1 and 5000000
    // becomes 1000000.
    q.count = static_cast<uint32_t>(std::clamp(e.GetNumber("count", 1.0), 1.0, 1000000.0));
    q.level = static_cast<int32_t>(std::clamp(e.GetNumber("level", 1.0), 1.0, 100000.0));
    q.copper = PositiveUint64(e, "copper");
    q.xp = PositiveUint64(e, "xp");
    q.base = PositiveUint64(e, "base");
    const double day = e.GetNumber("day", 0.0);
    q.day = day > 0 ? data::ClampToUint32(day) : 0;
    // A quest of some other kind is dropped without a message, so a new kind must be added here to
    // survive loading.
    if (q.kind == "gather" || q.kind == "hunt" || q.kind == "explore") hero.quests.push_back(std::move(q));
  }
}

void ReadSkills(const data::JsonValue& root, Hero& hero) {
  const data::JsonValue* s = root.Find("skills");
  if (s == nullptr || !s->IsObject()) return;
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    const data::JsonValue& tree = s->items[i];
    if (!tree.IsObject()) continue;
    HeroSkillTree t;
    t.tree = s->keys[i];
    for (std::size_t n = 0; n < tree.items.size(); ++n) {
      double rank = 0;
      // A rank outside 1 to 1000 or not whole is skipped, while the tree itself is still added.
      if (data::GetIntInRange(tree, tree.keys[n], rank, 1, 1000)) {
        t.ranks.push_back({tree.keys[n], static_cast<uint32_t>(rank)});
      }
    }
    hero.skills.push_back(std::move(t));
  }
}

std::string ItemGone(const std::string& item, const std::string& tail) {
  return "el objeto '" + item + "' ya no existe en los mods; " + tail;
}

// Reads the extras into a stack being built and says so when some rarity
// or affix is gone.
void ReadExtras(const data::JsonValue& e, const ItemRegistry& items, const std::string& item, ItemStack& stack,
                Hero& hero, std::vector<std::string>& problems) {
  // Zero means the extras were read whole. Otherwise part of them was left out of the stack, and
  // the next save would lose it without the copy.
  if (ReadItemExtrasJson(e, items, stack) == 0) return;
  Problem(problems, "'" + item + "' tenía una rareza o propiedad que ya no existe; se quita");
  hero.copyFileBeforeSave = true;
}

void ReadInventory(const data::JsonValue& list, const ItemRegistry& items, Hero& hero,
                   std::vector<std::string>& problems) {
  bool taken[kInventorySlots] = {};
  for (const data::JsonValue& e : list.items) {
    const std::string item = e.IsObject() ? std::string(e.GetString("item", "")) : std::string();
    double slotNumber = 0, countNumber = 0;
    // The object test comes first so that the member lookups run on objects alone.
    if (!e.IsObject() || !data::GetIntInRange(e, "slot", slotNumber, 0, 116) ||
        !data::GetIntInRange(e, "count", countNumber, 1, 1000000) || item.empty()) {
      Problem(problems, "una ranura del inventario está mal escrita; se ignora");
      hero.copyFileBeforeSave = true;  // what is dropped stays in the copy
      continue;
    }
    const uint32_t slot = static_cast<uint32_t>(slotNumber);
    uint32_t count = static_cast<uint32_t>(countNumber);
    // A slot counts as taken once a stack was placed in it, so an entry with an unknown item
    // leaves it open for a later one.
    if (taken[slot]) {
      Problem(problems, "la ranura " + std::to_string(slot) + " aparece dos veces; se queda la primera");
      hero.copyFileBeforeSave = true;
      continue;
    }
    const uint32_t found = items.FindById(item);
    if ((found & 0xFFFFu) == kNoItem) {
      Problem(problems, ItemGone(item, "se guardan aparte " + std::to_string(count) + " por si vuelve"));
      // The whole entry is kept, count and extras included, so nothing is lost and no copy of the
      // file is needed.
      hero.keptItems.push_back(e);
      continue;
    }
    const ItemDef* def = items.Get(found);
    if (def->maxStack < count) {
      Problem(problems, std::to_string(count) + " de '" + item + "' superan su apilado máximo; se recortan a " +
                            std::to_string(def->maxStack));
      // With a limit of 99, an entry of 150 keeps 99; the 51 cut off remain in the file copy
      // alone.
      count = def->maxStack;
      hero.copyFileBeforeSave = true;
    }
    ItemStack& s = hero.inventory.slots[slot];
    s.Clear();
    s.id = static_cast<uint16_t>(found);
    s.count = static_cast<uint16_t>(count);
    s.level = StackLevelOf(e);
    taken[slot] = true;
    ReadExtras(e, items, item, s, hero, problems);
  }
}

// Puts a stack that has no place of its own into the backpack; what does
// not fit stays with the hero's held stacks, so nothing is lost.
void IntoBackpack(const ItemStack& stack, const ItemRegistry& items, Hero& hero, std::vector<std::string>& problems) {
  // AddStack returns what did not fit: of 20 items with room for 12, 8 go to held with the stack's
  // level and extras.
  const uint32_t left = AddStack(hero.inventory, stack, items);
  if (left == 0) return;
  Problem(problems, "no cabe en la mochila; se guarda aparte hasta que haya sitio");
  hero.held.push_back(stack);
  hero.held.back().count = static_cast<uint16_t>(left);
}

void ReadEquipment(const data::JsonValue& equipment, const ItemRegistry& items, Hero& hero,
                   std::vector<std::string>& problems) {
  for (std::size_t m = 0; m < equipment.items.size(); ++m) {
    const std::string& key = equipment.keys[m];
    const data::JsonValue& value = equipment.items[m];
    // kEquipPositions stands for no match, so an unknown key is caught by the test below and never
    // used as an index.
    uint32_t position = kEquipPositions;
    for (uint32_t p = 0; p < kEquipPositions; ++p) {
      if (key == kEquipmentSlotNames[p]) position = p;
    }
    std::string item;
    if (value.IsString()) {
      item = value.text;
    } else if (value.IsObject()) {
      item.assign(value.GetString("item", ""));
    }
    if ((!value.IsString() && !value.IsObject()) || position == kEquipPositions || item.empty()) {
      Problem(problems, "la ranura de equipo '" + key + "' no existe o está mal escrita; se ignora");
      continue;
    }
    const uint32_t found = items.FindById(item);
    if ((found & 0xFFFFu) == kNoItem) {
      Problem(problems, ItemGone(item, "se guarda aparte por si vuelve"));
      if (value.IsObject()) {
        hero.keptItems.push_back(value);
      } else {
        // A bare id string is wrapped as an object with an "item" member, because ReadCarriedAside
        // skips kept entries that are not objects.
        data::JsonValue kept;
        kept.kind = data::JsonKind::Object;
        kept.keys.push_back("item");
        kept.items.push_back(value);
        hero.keptItems.push_back(std::move(kept));
      }
      continue;
    }
    ItemStack stack;
    stack.id = static_cast<uint16_t>(found);
    stack.count = 1;
    if (value.IsObject()) {
      stack.level = StackLevelOf(value);
      ReadExtras(value, items, item, stack, hero, problems);
    }
    // The item's slot may differ from the one it was saved in. The two ring positions both take
    // EquipSlot::Ring, so a ring fits either.
    if (items.Get(found)->equipSlot == static_cast<uint8_t>(kPositionTakes[position])) {
      hero.inventory.equipment[position] = std::move(stack);
      continue;
    }
    Problem(problems, "'" + item + "' ya no va en la ranura '" + key + "'; se pasa a la mochila");
    IntoBackpack(stack, items, hero, problems);
  }
}

// One stack written whole under "held" or "keptItems": "item", "count"
// (1 when absent), "level" and the extras.
bool ReadLooseStack(const data::JsonValue& e, const ItemRegistry& items, ItemStack& stack, Hero& hero,
                    std::vector<std::string>& problems) {
  const std::string item(e.GetString("item", ""));
  const uint32_t found = items.FindById(item);
  // An unknown item returns before stack is touched, and the caller stores the raw entry in
  // keptItems.
  if ((found & 0xFFFFu) == kNoItem) return false;
  double count = 1;
  data::GetIntInRange(e, "count", count, 1, 1000000);
  stack.Clear();
  stack.id = static_cast<uint16_t>(found);
  if (count > items.Get(found)->maxStack) hero.copyFileBeforeSave = true;
  // The count is cut to the item's limit while still a double, before it is narrowed to 16 bits.
  stack.count = static_cast<uint16_t>(std::min<double>(count, items.Get(found)->maxStack));
  stack.level = StackLevelOf(e);
  ReadExtras(e, items, item, stack, hero, problems);
  return true;
}

void ReadCarriedAside(const data::JsonValue& root, const ItemRegistry& items, Hero& hero,
                      std::vector<std::string>& problems) {
  // Held stacks stay held after loading; this step does not try to fit them into the backpack.
  // Those whose item is unknown move over to keptItems.
  if (const data::JsonValue* held = root.Find("held"); held != nullptr && held->IsArray()) {
    for (const data::JsonValue& e : held->items) {
      if (!e.IsObject() || e.GetString("item", "").empty()) continue;
      ItemStack stack;
      if (ReadLooseStack(e, items, stack, hero, problems)) {
        hero.held.push_back(std::move(stack));
      } else {
        Problem(problems, ItemGone(std::string(e.GetString("item", "")), "se guarda aparte por si vuelve"));
        hero.keptItems.push_back(e);
      }
    }
  }
  // Each load tries the kept entries again. It walks the list in the file, not hero.keptItems, so
  // entries added earlier in this load are not read twice.
  if (const data::JsonValue* kept = root.Find("keptItems"); kept != nullptr && kept->IsArray()) {
    for (const data::JsonValue& e : kept->items) {
      if (!e.IsObject()) continue;
      const std::string item(e.GetString("item", ""));
      ItemStack stack;
      if (!ReadLooseStack(e, items, stack, hero, problems)) {
        Problem(problems, ItemGone(item, "se guarda aparte por si vuelve"));
        hero.keptItems.push_back(e);
        continue;
      }
      Problem(problems, "'" + item + "' vuelve a existir en los mods; se pasa a la mochila");
      IntoBackpack(stack, items, hero, problems);
    }
  }
}

}  // namespace

void ToggleGuide(HeroGuide& guide) { guide.hidden = !guide.hidden; }

std::wstring HeroFilePath(const std::wstring& charactersFolder, const std::string& name) {
  // Saving and loading both take the path from here; a change to it would leave existing hero
  // files unfound.
  return charactersFolder + L"\\" + Utf8ToWide(SanitizeFolderName(name)) + L".json";
}

std::string WriteHeroJson(const Hero& hero, const ItemRegistry& items) {
  data::JsonWriter w;
  w.BeginObject();
  w.Key("formatVersion");
  w.Int(kHeroFormatVersion);
  w.Key("name");
  w.String(hero.name);
  w.Key("race");
  w.String(hero.race);
  w.Key("hairColor");
  w.Int(hero.hairColor);
  w.Key("appearance");
  w.BeginArray(true);
  for (uint8_t a : hero.appearance) w.Int(a);
  w.EndArray();
  w.Key("selectedSlot");
  // Taken from the inventory, not from hero.selectedSlot; LoadHero sets both to the same value.
  w.Int(hero.inventory.selectedSlot);
  w.Key("level");
  w.Int(hero.level);
  w.Key("xp");
  w.Uint(hero.xp);
  w.Key("lastSaved");
  w.String(NowStamp());
  WriteStringArray(w, "biomes", hero.biomes);
  WriteSkills(w, hero);
  WriteInventory(w, hero, items);
  if (!hero.difficulty.empty()) {
    w.Key("difficulty");
    w.String(hero.difficulty);
  }
  if (hero.fallen) {
    w.Key("fallen");
    w.Bool(true);
  }
  if (!hero.eaten.empty()) WriteStringArray(w, "eaten", hero.eaten);
  if (!hero.journal.empty()) {
    w.Key("journal");
    w.BeginObject();
    for (const auto& [key, count] : hero.journal) {
      w.Key(key);
      w.Uint(count);
    }
    w.EndObject();
  }
  if (!hero.guide.done.empty() || hero.guide.hidden) {
    w.Key("guide");
    w.BeginObject(true);
    WriteStringArray(w, "done", hero.guide.done);
    if (hero.guide.hidden) {
      w.Key("hidden");
      w.Bool(true);
    }
    w.EndObject();
  }
  if (!hero.achievements.empty()) WriteStringArray(w, "achievements", hero.achievements);
  if (!hero.title.empty()) {
    w.Key("title");
    w.String(hero.title);
  }
  if (!hero.quests.empty()) WriteQuests(w, hero);
  if (hero.pet.hasPet) WritePet(w, hero.pet);
  WriteEquipment(w, hero, items);
  WriteCarriedAside(w, hero, items);
  w.EndObject();
  // w.out is a member of a local, so without std::move the return would copy the text.
  return std::move(w.out);
}

bool SaveHero(const std::wstring& charactersFolder, const Hero& hero, const ItemRegistry& items, std::string& error,
              SaveBatch* batch) {
  if (!CreateDirectories(charactersFolder)) {
    error = "no se pudo crear " + NativePath(charactersFolder);
    return false;
  }
  const std::wstring path = HeroFilePath(charactersFolder, hero.name);
  // A first save has no file to copy. If the copy fails the save stops, because writing would
  // destroy the last record of what was removed. The hero is const, so the flag stays set after a
  // save.
  if (hero.copyFileBeforeSave && IsRegularFile(path)) {
    std::wstring copy;
    if (!CopyAsideDated(path, path + L".copia-", L"", copy)) {
      error = "no se pudo copiar aparte " + NativePath(path) + " antes de quitarle lo que ya no existe";
      return false;
    }
  }
  const std::string text = WriteHeroJson(hero, items);
  return WriteSaveFile(batch, path, text.data(), text.size(), error);
}

LoadResult LoadHero(const std::wstring& charactersFolder, const std::string& name, const ItemRegistry& items,
                    Hero& hero, std::vector<std::string>& problems, std::string& error) {
  const std::wstring path = HeroFilePath(charactersFolder, name);
  switch (KindOfPath(path)) {
    case PathKind::File:
      break;
    case PathKind::Missing:
      return LoadResult::NoFile;
    // Something else in the file's place, or in the folder's, is never
    // taken for "no hero yet": that would play a new hero over him.
    case PathKind::ParentNotFolder:
      error = NativePath(path) + ": la carpeta de personajes no es una carpeta";
      return LoadResult::Refused;
    case PathKind::Other:
      error = NativePath(path) + ": no es un archivo de personaje (una carpeta u otra cosa ocupa su sitio)";
      return LoadResult::Refused;
  }
  data::JsonValue root;
  if (!data::ReadJsonObjectFile(path, root, error)) return LoadResult::Refused;
  if (data::CheckFormatVersion(root, kHeroFormatVersion, error, path)) return LoadResult::Refused;
  const data::JsonValue* inventory = root.Find("inventory");
  // A missing inventory is accepted, but one of the wrong type refuses the file: loading it as
  // empty would let the next save wipe its content.
  if (inventory != nullptr && !inventory->IsArray()) {
    error = NativePath(path) + ": 'inventory' debe ser una lista";
    return LoadResult::Refused;
  }

  Hero read;
  std::vector<std::string> found;
  const data::JsonValue* n = root.Find("name");
  read.name = n != nullptr && n->IsString() ? n->text : name;
  read.race.assign(root.GetString("race", ""));
  TakeInt(root, "hairColor", read.hairColor, 0, 255);
  ReadAppearance(root, read);
  TakeInt(root, "selectedSlot", read.selectedSlot, 0, 8);
  read.inventory.selectedSlot = read.selectedSlot;
  TakeInt(root, "level", read.level, 1, 100000);
  // The bound of 1e15 lies below 2^53, so each whole number up to it is exact in the double it is
  // read through.
  TakeInt(root, "xp", read.xp, 0, 1e15);
  ReadPet(root, read.pet);
  read.biomes = StringsOf(root, "biomes", false);
  read.difficulty.assign(root.GetString("difficulty", ""));
  read.fallen = root.GetBool("fallen", false);
  read.eaten = StringsOf(root, "eaten", false);
  ReadJournal(root, read);
  ReadGuide(root, read);
  read.achievements = StringsOf(root, "achievements", true);
  read.title.assign(root.GetString("title", ""));
  ReadQuests(root, read);
  ReadSkills(root, read);
  read.lastSaved.assign(root.GetString("lastSaved", ""));
  // The inventory must come first: it clears and fills fixed slots, so a stack already moved to
  // the backpack by ReadEquipment or ReadCarriedAside could be overwritten.
  if (inventory != nullptr) ReadInventory(*inventory, items, read, found);
  if (const data::JsonValue* e = root.Find("equipment"); e != nullptr && e->IsObject()) {
    ReadEquipment(*e, items, read, found);
  }
  ReadCarriedAside(root, items, read, found);

  // Replaces the hero whole, so no field of a previous one survives, while problems are appended
  // to what the caller's list already holds.
  hero = std::move(read);
  problems.insert(problems.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  return LoadResult::Loaded;
}

void SelectHero(HeroSelection& state, const std::string& name) {
  // An unchanged name skips the disk. An empty name never matches, so it loads each time. The name
  // is stored before loading, so a failed load of a named hero is not repeated while the name
  // stays the same.
  if (!name.empty() && name == state.selectedName) return;
  state.selectedName = name;
  std::vector<std::string> problems;
  std::string error;
  const ItemRegistry empty;
  const ItemRegistry& items = state.items != nullptr ? *state.items : empty;
  if (LoadHero(state.charactersFolder, name, items, state.hero, problems, error) == LoadResult::Loaded) return;
  // A missing and a refused file end alike: the selection gets a fresh human of level 1 under the
  // chosen name, and nothing is written to disk.
  state.hero = Hero();
  state.hero.name = name;
  state.hero.race = "human";
  state.hero.level = 1;
}

}  // namespace game

#pragma once

// A small world of goods for the economy's tests: the three coins, raw
// materials, food, gear of every kind made at stations of different zones,
// and a price book with round prices set by hand (an oracle the tests can
// work out on paper). Files for the loaders go into a temporary folder.

#include <string>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/progression.h"
#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "content/items/recipes.h"
#include "core/files.h"
#include "core/temp_folder.h"
#include "economy/feedback.h"
#include "economy/goals.h"
#include "economy/prices.h"
#include "player/counters.h"
#include "player/experience.h"
#include "player/ground_items.h"
#include "player/inventory.h"

namespace game::test {

struct Market {
  ItemRegistry items;
  RarityRules rarity;
  RecipeBook recipes;
  PriceBook book;
  uint16_t copper, silver, gold;
  uint16_t wood, stone, iron_ore, coal, wool, berries, gem, stick;                   // materials
  uint16_t bread, meat, elixir;                                                      // food; the elixir is for good
  uint16_t club, axe_sword, bow, helmet, chest, ring, amulet, shield, wings, crate;  // gear and a block
  uint16_t rare_blade, loot_fang, pick;

  Market() {
    copper = Add("copper_coin", "Moneda de cobre", 1, PriceSource::Coin, 0, 999);
    silver = Add("silver_coin", "Moneda de plata", 100, PriceSource::Coin, 0, 999);
    gold = Add("gold_coin", "Moneda de oro", 10000, PriceSource::Coin, 0, 999);
    wood = Add("wood", "Madera", 2, PriceSource::Recipe);
    stone = Add("stone", "Piedra", 3, PriceSource::Grade);
    iron_ore = Add("iron_ore", "Mena de hierro", 30, PriceSource::Grade);
    coal = Add("coal", "Carbón", 10, PriceSource::Grade);
    wool = Add("wool", "Lana", 4, PriceSource::Loot);
    berries = Add("berries", "Bayas", 2, PriceSource::Category);
    gem = Add("gem", "Gema", 200, PriceSource::Table);
    stick = Add("stick", "Palo", 0.2f, PriceSource::Recipe);
    bread = Food("bread", "Pan", 16, false);
    meat = Food("cooked_meat", "Carne asada", 5, false);
    elixir = Food("elixir", "Elixir", 1000, true);
    club = Gear("club", "Garrote", 8, 3, 0, 4, 1);                       // workbench, zone 1
    axe_sword = Gear("iron_sword", "Espada de hierro", 60, 3, 0, 4, 3);  // anvil, zone 2
    bow = Gear("long_bow", "Arco largo", 20, 3, 0, 5, 1);
    helmet = Gear("iron_helmet", "Yelmo de hierro", 50, 4, 1, 0, 3);
    chest = Gear("iron_chest", "Coraza de hierro", 80, 4, 2, 0, 3);
    ring = Gear("copper_ring", "Anillo de cobre", 30, 4, 5, 0, 3);
    amulet = Gear("amber_amulet", "Amuleto de ámbar", 200, 4, 8, 0, 6);  // runic forge, zone 3
    shield = Gear("wooden_shield", "Escudo de madera", 2, 4, 7, 0, 1);
    wings = Gear("wings", "Alas", 500, 4, 6, 0, 3);  // not merchant gear
    crate = Gear("crate", "Caja", 1, 1, 7, 0, 1);    // an off-hand block: not a shield
    rare_blade = Gear("rune_blade", "Hoja rúnica", 900, 3, 0, 4, 6);
    loot_fang = Add("fang", "Colmillo", 12, PriceSource::Loot);
    pick = Add("pick", "Pico", 15, PriceSource::Recipe, 2);
    book.rules.copperCoin = copper;
    book.rules.silverCoin = silver;
    book.rules.goldCoin = gold;
    rarity.rarities.resize(2);
    rarity.rarities[0].name = "Común";
    rarity.rarities[1].name = "Raro";
    rarity.rarities[1].red = 10;
    rarity.rarities[1].green = 20;
    rarity.rarities[1].blue = 30;
    rarity.rarities[1].chance = 0.5f;
    rarity.rarities[1].affixes = 1;
    AffixDef sharp;
    sharp.id = "afilado";
    sharp.stat = 3;  // damage
    sharp.min = 0.1f;
    sharp.max = 0.1f;
    sharp.classMask = 2 | 4 | 8 | 16;
    rarity.affixes.push_back(sharp);
    items.rarityRules = &rarity;
  }

  uint16_t Add(const std::string& id, const std::string& name, float price, PriceSource source, uint8_t category = 0,
               uint16_t maxStack = 99) {
    ItemDef def;
    def.id = id;
    def.name = name;
    def.category = category;
    def.maxStack = maxStack;
    const uint16_t n = items.Add(std::move(def));
    book.price.resize(n + 1u, -1.0f);
    book.source.resize(n + 1u, 0);
    book.price[n] = price;
    book.source[n] = static_cast<uint8_t>(source);
    return n;
  }
  uint16_t Food(const std::string& id, const std::string& name, float price, bool permanent) {
    const uint16_t n = Add(id, name, price, PriceSource::Recipe);
    items.items[n].hasFood = true;
    items.items[n].hasPermanent = permanent;
    return n;
  }
  // Gear made at `station`: weaponType makes a weapon, slot an equipment slot.
  uint16_t Gear(const std::string& id, const std::string& name, float price, uint8_t category, uint8_t slot,
                uint8_t weaponType, uint8_t station) {
    const uint16_t n = Add(id, name, price, PriceSource::Recipe, category, 1);
    items.items[n].equipSlot = slot;
    items.items[n].weaponType = weaponType;
    Recipe r;
    r.id = id;
    r.result = n;
    r.station = station;
    r.ingredients.push_back({wood, 1});
    recipes.Add(std::move(r));
    return n;
  }

  static ItemStack Stack(uint16_t id, uint16_t count) {
    ItemStack s;
    s.id = id;
    s.count = count;
    return s;
  }
};

// A unique creature type, or a plain one living in some biomes.
inline CreatureType UniqueType(const std::string& id, const std::string& name, int32_t level,
                               std::vector<std::string> biomes = {}, float from = -1, float to = -1,
                               uint8_t weather = 0) {
  CreatureType t;
  t.id = id;
  t.name = name;
  t.stats.level = level;
  t.isUnique = 1;
  t.uniqueBiomes = std::move(biomes);
  t.uniqueHourFrom = from;
  t.uniqueHourTo = to;
  t.uniqueWeather = weather;
  return t;
}

inline CreatureType WildType(const std::string& id, const std::string& name, uint64_t biomeMask) {
  CreatureType t;
  t.id = id;
  t.name = name;
  t.spawnBiomes = biomeMask;
  return t;
}

// What a reward reaches: the hero's bags, the ground at his feet, his
// experience and counters.
struct Hero {
  Inventory inventory;
  GroundItemList ground;
  PlayerCounters counters;
  HeroExperience experience;
  ProgressionRules progression;
  ExperienceContext xp;
  RewardDelivery delivery;
  EconomyFeedback feedback;

  explicit Hero(const ItemRegistry& items) {
    xp.hero = &experience;
    xp.rules = &progression;
    xp.counters = &counters;
    delivery.items.items = &items;
    delivery.items.counters = &counters;
    delivery.items.inventory = &inventory;
    delivery.items.groundItems = &ground;
    delivery.items.heroPosition = {10.0f, 64.0f, -3.0f};
    delivery.experience = &xp;
  }
  Hero(const Hero&) = delete;

  uint64_t OnGround(uint16_t id) const {
    uint64_t n = 0;
    for (const GroundItem& g : ground.items)
      if (g.id == id) n += g.count;
    return n;
  }
  uint64_t Carried(uint16_t id) const {
    uint64_t n = 0;
    for (const ItemStack& s : inventory.slots)
      if (s.id == id) n += s.count;
    return n;
  }
  // Every bag slot of the main range taken by something else.
  void FillBags(uint16_t with, uint16_t count) {
    for (uint32_t i = 0; i < kMainSlots; ++i) inventory.slots[i] = Market::Stack(with, count);
  }
};

// A file written into a fresh temporary folder.
struct DataFile {
  TempFolder folder;
  std::wstring Write(const wchar_t* name, const std::string& text) {
    const std::wstring path = folder / name;
    WriteFileBytes(path, text.data(), text.size(), false, false, nullptr);
    return path;
  }
};

}  // namespace game::test

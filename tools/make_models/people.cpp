// The humanoid creatures: the walking dead at night, the bandits' camp,
// the city guards, the ogres and the villagers, on figure parts of their
// own with the weapons of their faction in hand.

#include <string>

#include "creature_files.h"

namespace authoring {

using namespace game;

// --- People.

Palette16 People(uint32_t skin, uint32_t hair, uint32_t shirt, uint32_t trousers, uint32_t accent, uint32_t accent2) {
  // Each channel is cut to three quarters on its own, so nothing borrows across bytes, and integer
  // division drops the remainder: 0xD9A07A holds 217, 160 and 122, which become 162, 120 and 91,
  // giving 0xA2785B.
  auto shade = [](uint32_t c) {
    const uint32_t r = ((c >> 16) & 255) * 3 / 4, g = ((c >> 8) & 255) * 3 / 4, b = (c & 255) * 3 / 4;
    return r << 16 | g << 8 | b;
  };
  // Code further down writes slots by number, so this order must hold: skin and its darker tone at
  // 0 and 1, hair at 2 and 3, shirt at 7 and 8, trousers at 11, the accents at 14 and 15. The
  // other slots are the same for everyone built here.
  return {skin,         shade(skin), hair,     shade(hair), 0xFFFFFF, 0x1E1E28, 0xA0524A, shirt,
          shade(shirt), 0x4A3222,    0xC8A040, trousers,    0x3A2A1A, 0x1E1610, accent,   accent2};
}

// Takes the creature by value and fills in only what belongs to the figure: parts, id, texts,
// style and voxel size. Speed, health, loot, spawn and extra come from the caller, whose own
// record stays unchanged, so it can adjust a few fields and call again for the next person.
void WritePerson(Output& out, const Person& p, const char* destination, Creature c) {
  const std::string& folder = p.folder;
  // The parts are saved before the rig is built, because the rig is laid out from the measures
  // returned here and not from p.bodyWidth. The fixed false is the argument that the playable
  // races fill with their bare flag.
  const HumanoidSizes sizes = SaveHumanoid(out, folder, p.colours, p.head, p.garb, p.gloved, false, p.bodyWidth);
  c.parts = HumanoidRig(folder, sizes.bodyWidth, sizes.headWidth, sizes.headDepth);
  c.id = p.id;
  c.name = p.name;
  c.description = p.description;
  c.style = "biped";
  c.voxelSize = p.voxelSize;
  WriteCreature(out, destination, c);
}

// Builds the faction block that goes into a creature's extra. Id, role and pose are written every
// time; a null model or missile name leaves its keys out instead of writing an empty value.
data::JsonValue Faction(const char* id, const char* role, const char* pose, const char* right, Hold rightHold,
                        const char* left, Hold leftHold, const char* ranged, double range) {
  data::JsonValue f = Obj({{"id", Str(id)}, {"role", Str(role)}, {"pose", Str(pose)}});
  if (right)
    Set(f, "right",
        Obj({{"model", Str(right)}, {"grip", Vec(rightHold.grip[0], rightHold.grip[1], rightHold.grip[2])}}));
  if (left)
    Set(f, "left", Obj({{"model", Str(left)}, {"grip", Vec(leftHold.grip[0], leftHold.grip[1], leftHold.grip[2])}}));
  // The range counts only together with a missile: the thug and the chief also pass 18, but their
  // missile name is null, so neither key is written.
  if (ranged) {
    Set(f, "ranged", Str(ranged));
    Set(f, "range", Num(range));
  }
  return f;
}

void MakePeople(Output& out) {
  const Hold none{};
  // Looks before it indexes, since operator[] would add an empty entry for an unknown model. A
  // model not in out.holds at this moment gets the default grip without any message, so the holds
  // must be filled before this runs.
  auto hold = [&](const char* model) { return out.holds.count(model) ? out.holds[model] : none; };

  // Walking dead and skeletons at night.
  {
    Creature c;
    c.speed = 2.4f;
    c.width = 0.6f;
    c.height = 1.8f;
    c.temper = "hostile";
    c.health = 24;  // a new hero with the starting kit fells one in a few blows
    c.damage = 6;
    c.level = 3;
    c.loot = {{"raw_meat", 1, 1, 0.3}, {"cloth", 1, 1, 0.3}, {"copper_coin", 1, 3, 0.5}};
    c.tags = {"undead"};
    c.spawn = {3, 2, 20, 5, {"plains", "forest", "swamp", "savanna", "snowy"}, {}};
    WritePerson(out,
                {"mobs/zombie",
                 "zombie",
                 "Zombi",
                 "Un muerto que camina; ronda de noche y teme al sol.",
                 People(0x7A9A6A, 0x3A3A2A, 0x4A6A9A, 0x3A3A4A, 0x5A5A40, 0xE8E0C8),
                 {Hair::Short, Ears::Round, Face::Plain},
                 Garb::Rags,
                 false,
                 9,
                 0.09f},
                "mobs", c);
    // Starts from the zombie's numbers: speed, size, temper, level 3, the undead tag and the spawn
    // rule carry over, so a change to those above changes the archer too.
    Creature s = c;
    s.health = 28;
    s.damage = 5;
    s.loot = {{"copper_coin", 1, 2, 0.5}};
    s.extra = Obj({{"faction", Faction("restless_dead", "shooter", "bow", "weapons/short_bow",
                                       hold("weapons/short_bow"), nullptr, {}, "arrow", 16)}});
    // The spawn rule copied from the zombie is still in s; this flag is what sets the archer
    // apart.
    s.spawns = false;
    WritePerson(out,
                {"mobs/skeleton",
                 "skeleton_archer",
                 "Esqueleto arquero",
                 "Huesos que no descansan, con un arco viejo. Guarda las criptas.",
                 People(0xE8E0C8, 0xE8E0C8, 0xC8C0A8, 0xB8B098, 0x5A5A60, 0xF0ECD8),
                 {Hair::Bald, Ears::Round, Face::Skull},
                 Garb::Ribs,
                 false,
                 9,
                 0.09f},
                "factions", s);
  }

  // The bandits: a thug, an archer and their chief.
  const Palette16 bandit = People(0xD9A07A, 0x4A2A18, 0x6A4A2A, 0x3A3A3A, 0xB03A2E, 0x8A5A30);
  struct Outlaw {
    const char* id;
    const char* name;
    const char* description;
    const char* role;
    const char* pose;
    const char* weapon;
    const char* ranged;
    Hair hair;
    float health, damage;
    int level;
  };
  const Outlaw outlaws[] = {
      {"bandits_thug", "Bandido", "Asalta los caminos con una espada y un pañuelo en la cara.", "warrior", "slash",
       "weapons/iron_sword", nullptr, Hair::Bandana, 40, 7, 5},
      {"bandits_archer", "Bandida arquera", "Dispara desde los árboles del campamento.", "shooter", "bow",
       "weapons/short_bow", "arrow", Hair::Hood, 32, 6, 5},
      {"bandits_chief", "Jefe de bandidos", "Manda el campamento con un martillo de guerra.", "leader", "heavy",
       "weapons/iron_warhammer", nullptr, Hair::Cap, 90, 11, 9},
  };
  // A new Creature on each turn keeps one outlaw's values from leaking into the next.
  for (const Outlaw& o : outlaws) {
    Creature c;
    c.spawns = false;
    c.speed = 3.6f;
    c.width = 0.6f;
    c.height = 1.8f;
    c.temper = "hostile";
    c.health = o.health;
    c.armor = 2;
    c.damage = o.damage;
    c.level = o.level;
    c.loot = {{"copper_coin", 2, 6, 0.9}, {"silver_coin", 1, 2, 0.3}, {"bread", 1, 1, 0.3}};
    c.extra =
        Obj({{"faction", Faction("bandits", o.role, o.pose, o.weapon, hold(o.weapon), nullptr, {}, o.ranged, 18)}});
    // A copy, because the palette is shared by the whole band and the changes below are for one
    // member only.
    Palette16 colours = bandit;
    // The ids are plain C strings, and == on two of them would compare addresses, so one side
    // becomes a std::string. Slot 14 is the first accent.
    if (std::string(o.id) == "bandits_archer") colours[14] = 0x3A5A2A;
    if (std::string(o.id) == "bandits_chief") {
      // Slot 7 is the shirt. Its darker tone in slot 8 was worked out inside People and is not
      // recomputed, so it stays at three quarters of 0x6A4A2A, which is 0x4F371F.
      colours[7] = 0x8E2418;
      colours[14] = 0x2A2A2A;
    }
    WritePerson(out,
                {std::string("factions/") + o.id,
                 o.id,
                 o.name,
                 o.description,
                 colours,
                 {o.hair, Ears::Round, Face::Plain},
                 Garb::Vest,
                 true,
                 9,
                 0.09f},
                "factions", c);
  }

  // The city guards: a spearman with a shield and a crossbowman.
  const Palette16 guard = People(0xE0B090, 0x5A3A22, 0x2A5AB0, 0x3A3A4A, 0x8A92A0, 0xE8C050);
  {
    Creature c;
    c.spawns = false;
    c.speed = 3.4f;
    c.width = 0.6f;
    c.height = 1.8f;
    c.temper = "defensive";
    c.health = 70;
    c.armor = 6;
    c.damage = 9;
    c.level = 10;
    c.loot = {{"silver_coin", 1, 2, 0.4}};
    c.extra = Obj({{"faction", Faction("city_guards", "warrior", "thrust", "weapons/iron_spear",
                                       hold("weapons/iron_spear"), "items/kite_shield", hold("items/kite_shield"))}});
    WritePerson(out,
                {"factions/city_guard",
                 "city_guard",
                 "Guardia de la ciudad",
                 "Vigila las puertas y las calles con lanza y escudo.",
                 guard,
                 {Hair::Helmet, Ears::Round, Face::Plain},
                 Garb::Plate,
                 true,
                 9,
                 0.09f},
                "factions", c);
    // From here on c describes the crossbowman. Armour 6, level 10, speed and silver carry over
    // from the spearman, while extra is replaced whole, so neither spear nor shield lingers in it.
    c.health = 55;
    c.damage = 8;
    c.extra = Obj({{"faction", Faction("city_guards", "shooter", "gun", "weapons/crossbow", hold("weapons/crossbow"),
                                       nullptr, {}, "arrow", 22)}});
    WritePerson(out,
                {"factions/city_crossbowman",
                 "city_crossbowman",
                 "Ballestero de la ciudad",
                 "Dispara desde las murallas y las torres.",
                 guard,
                 {Hair::Cap, Ears::Round, Face::Plain},
                 Garb::Plate,
                 true,
                 9,
                 0.09f},
                "factions", c);
  }

  // Ogres: big, slow and strong, with clubs and boulders.
  const Palette16 ogre = People(0x8A9A6A, 0x3A3A2A, 0x6A4A2A, 0x4A3A2A, 0x8A6A4A, 0xF0ECD8);
  {
    Creature c;
    c.spawns = false;
    c.speed = 2.6f;
    c.width = 1.2f;
    c.height = 2.8f;
    c.temper = "hostile";
    c.health = 160;
    c.armor = 4;
    c.damage = 18;
    c.level = 14;
    c.loot = {{"raw_meat", 2, 4, 0.9}, {"leather", 1, 3, 0.7}, {"silver_coin", 1, 4, 0.6}};
    // The grip is set by hand instead of being looked up, so an entry for the club in out.holds
    // would have no effect here.
    Hold club;
    club.grip[0] = club.grip[1] = 4.5f;
    club.grip[2] = 3;
    c.extra = Obj({{"faction", Faction("ogres", "warrior", "heavy", "items/ogre_club", club)}});
    WritePerson(out,
                {"factions/ogre",
                 "ogre_brute",
                 "Ogro",
                 "Golpea con una porra del tamaño de un tronco.",
                 ogre,
                 {Hair::Bald, Ears::Big, Face::Tusks},
                 Garb::Rags,
                 false,
                 11,
                 0.15f},
                "factions", c);
    Hold boulder;
    boulder.grip[0] = 4.5f;
    boulder.grip[1] = 4;
    boulder.grip[2] = 4.5f;
    // Only health, damage and extra change for the thrower; armour 4, level 14, loot, speed and
    // size stay as set for the brute.
    c.health = 130;
    c.damage = 15;
    c.extra =
        Obj({{"faction", Faction("ogres", "shooter", "block", "items/boulder", boulder, nullptr, {}, "boulder", 20)}});
    WritePerson(out,
                {"factions/ogre_thrower",
                 "ogre_thrower",
                 "Ogro lanzarrocas",
                 "Arranca piedras y las lanza de lejos.",
                 ogre,
                 {Hair::Short, Ears::Big, Face::Tusks},
                 Garb::Rags,
                 false,
                 11,
                 0.15f},
                "factions", c);
  }

  // Villagers: the farmer, the trader and the village guard.
  {
    // One record passes through three villagers in turn, so what is set for one stays for the next
    // unless overwritten. Temper, loot and tags are not set and keep the defaults of Creature.
    Creature c;
    c.spawns = false;
    c.speed = 2.8f;
    c.width = 0.6f;
    c.height = 1.8f;
    c.health = 30;
    c.damage = 2;
    c.level = 2;
    c.extra = Obj({{"faction", Faction("villagers", "villager", "none", "tools/iron_hoe", hold("tools/iron_hoe"))}});
    WritePerson(out,
                {"villagers/farmer",
                 "farmer",
                 "Granjera",
                 "Cuida los campos de trigo del pueblo.",
                 People(0xE8B48A, 0x8A4A24, 0x4E8A3A, 0x5A4A3A, 0xE8C870, 0xC8B080),
                 {Hair::StrawHat, Ears::Round, Face::Plain},
                 Garb::Apron,
                 false,
                 9,
                 0.09f},
                "villagers", c);
    // With a null model the empty hold beside it is not read. Replacing extra also takes away the
    // farmer's hoe; health 30, damage 2 and level 2 remain.
    c.extra = Obj({{"faction", Faction("villagers", "villager", "none", nullptr, {})}});
    WritePerson(out,
                {"villagers/trader",
                 "trader",
                 "Mercader",
                 "Compra y vende de todo en la plaza del pueblo.",
                 People(0xA8704A, 0x2A2420, 0x6A3A8A, 0x3A2A4A, 0xE8C050, 0xB03A2E),
                 {Hair::Turban, Ears::Round, Face::Plain},
                 Garb::Robe,
                 false,
                 9,
                 0.09f},
                "villagers", c);
    // These stronger values must follow the farmer and the trader; set earlier, they would reach
    // those two as well.
    c.health = 50;
    c.armor = 3;
    c.damage = 7;
    c.level = 5;
    // He is written among the villagers and has their role, but his faction id is the one the two
    // city guards carry.
    c.extra = Obj({{"faction",
                    Faction("city_guards", "villager", "thrust", "weapons/stone_spear", hold("weapons/stone_spear"))}});
    WritePerson(out,
                {"villagers/village_guard",
                 "village_guard",
                 "Guardia del pueblo",
                 "Vecino de guardia: pasea su lanza por el pueblo de día.",
                 People(0xD9A07A, 0x6B3E26, 0x8A5A30, 0x4A4A5A, 0x9A6434, 0x6E4422),
                 {Hair::Cap, Ears::Round, Face::Plain},
                 Garb::Vest,
                 true,
                 9,
                 0.09f},
                "villagers", c);
  }
}

}  // namespace authoring

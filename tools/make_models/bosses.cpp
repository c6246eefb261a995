// The bosses at the end of the dungeons: ten tall figures in their own
// colours, a sea serpent that swims and a herald of the void that flies.
// Each has its title, the thresholds where it grows stronger with what it
// says then, and the minions it calls; none belongs to a faction that
// garrisons buildings ("jefes" is theirs alone), so no camp is ever led by
// one.

#include <string>
#include <vector>

#include "boss_files.h"

namespace authoring {

// Builds one effect object and leaves out whatever would say nothing: a value or seconds of 0, and
// a chance of 1. Effect("stun", 0, 0.6, 0.25) gives type, seconds and chance without a value,
// while Effect("lifesteal", 0.2) gives just type and value.
data::JsonValue Effect(const char* type, double value, double seconds, double chance) {
  data::JsonValue e = Obj({{"type", Str(type)}});
  // A negative value is dropped like a 0, so an effect that takes something away says so by its
  // type and keeps a positive number, as "slow" does with 0.4.
  if (value > 0) Set(e, "value", Num(value));
  if (seconds > 0) Set(e, "seconds", Num(seconds));
  // A missing chance stands for 1, the default in the declaration, so an effect that always
  // applies carries no chance key.
  if (chance < 1) Set(e, "chance", Num(chance));
  return e;
}

// Copies the phases in the order given and neither sorts nor checks them. The tables below list
// them from the highest threshold down, such as 0.7, 0.4 and 0.15 for lich_de_escarcha, and a new
// row should keep to that.
data::JsonValue BossBlock(const char* title, double scale, double radius, const std::vector<Phase>& phases) {
  data::JsonValue list = Arr({});
  for (const Phase& p : phases) {
    data::JsonValue phase = Obj({{"below", Num(p.below)},
                                 {"damage", Num(p.damage)},
                                 {"armor", Num(p.armor)},
                                 {"speed", Num(p.speed)},
                                 {"say", Str(p.say)}});
    // A phase without effects holds the empty array of Phase's default and gets no effects key.
    // The first phase of rey_esqueleto therefore has five keys, and the first of reina_naga has
    // six.
    if (!p.effects.items.empty()) Set(phase, "effects", p.effects);
    list.items.push_back(phase);
  }
  // The scale is just a number in the block here. It changes neither the voxel size nor the width
  // and height of the creature, which the callers set by themselves.
  return Obj({{"title", Str(title)}, {"scale", Num(scale)}, {"radius", Num(radius)}, {"phases", list}});
}

data::JsonValue Abilities(bool leap, bool demolish, std::initializer_list<const char*> minions) {
  data::JsonValue list = Arr({});
  for (const char* m : minions) list.items.push_back(Str(m));
  return Obj({{"leap", Bool(leap)}, {"demolish", Bool(demolish)}, {"minions", list}});
}

// Saves the figure's models, builds the rig from the sizes that come back, fills a Creature and
// hands it to WriteCreature. What has no field of its own in Creature, such as the boss block and
// the faction, travels in extra.
void WriteLord(Output& out, const Lord& l) {
  const Hold none{};
  // The count comes first so that a weapon without an entry in holds falls back to a default Hold,
  // and the lookup does not add an empty entry for it. The weapon's hold must already be in
  // out.holds when this runs, or the lord gets that default grip.
  const Hold grip = out.holds.count(l.weapon) ? out.holds[l.weapon] : none;
  const std::string folder = std::string("mobs/") + l.id;
  // This comes before the rig because the rig needs the body and head sizes it returns. Both calls
  // must use the same folder, since the parts refer to the saved models by that path.
  const HumanoidSizes sizes = SaveHumanoid(out, folder, l.colours, l.head, l.garb, true, false, 11);
  Creature c;
  c.id = l.id;
  c.name = l.name;
  c.description = l.description;
  c.style = "biped";
  // A human figure uses 0.09, so the same number of voxels stands a third taller here: 0.12 / 0.09
  // is about 1.33.
  c.voxelSize = 0.12f;
  c.parts = HumanoidRig(folder, sizes.bodyWidth, sizes.headWidth, sizes.headDepth);
  c.speed = l.speed;
  c.width = 0.9f;
  c.height = 2.4f;
  c.temper = "hostile";
  c.health = l.health;
  c.armor = l.armor;
  c.damage = l.damage;
  c.level = l.level;
  c.tags = l.tags;
  c.loot = l.loot;
  // With spawns off and keepsHome left at false, WriteCreature writes no spawn key at all. The
  // faction block below is what keeps a lord at home, so it needs no spawn count of 0.
  c.spawns = false;
  // WriteCreature picks "boss" out of this object and writes it before the tags, while the other
  // keys follow after the spawn block. A fighter passes a null bolt and a range of 0 to Faction.
  c.extra = Obj({{"boss", l.boss},
                 {"boss_abilities", l.abilities},
                 {"faction", Faction("jefes", "leader", l.pose, l.weapon, grip, nullptr, {}, l.ranged, l.range)}});
  // This has to follow the assignment above, which replaces the whole of extra. The dungeon lords
  // leave the field at its null default, so their files have no "unique" key.
  if (!l.unique.IsNull()) Set(c.extra, "unique", l.unique);
  WriteCreature(out, "mobs", c);
}

// The rows are filled by position in the order of Lord's fields, so the plain numbers are easy to
// mix up. For rey_esqueleto, 0, 5, 260, 3, 5 and 2.6 are range, level, health, armor, damage and
// speed. Rows with a bolt have a range of 16 to 20, and the rest pair a null bolt with 0.
void MakeBosses(Output& out) {
  const Lord lords[] = {
      {"rey_esqueleto",
       "Rey esqueleto",
       "Se sentó en el trono de la cripta hace siglos y no piensa levantarse por las buenas.",
       People(0xE8E0C8, 0xE8E0C8, 0x6A5A8A, 0xB8B098, 0xC8A040, 0x8A2A2A),
       {Hair::Helmet, Ears::Round, Face::Skull},
       Garb::Ribs,
       "slash",
       "weapons/iron_sword",
       nullptr,
       0,
       5,
       260,
       3,
       5,
       2.6f,
       {"undead"},
       {{"bone", 2, 5, 1}, {"silver_coin", 3, 8, 1}, {"emerald", 1, 1, 0.3}},
       BossBlock("Señor de la cripta del alba", 1.4, 40,
                 {{0.6, 1.3, 1.0, 1.1, "¡Mis huesos aún recuerdan la guerra!"},
                  {0.25, 1.6, 1.2, 1.25, "¡Levantaos, siervos! ¡Vuestro rey os llama!"}}),
       Abilities(true, true, {"zombie", "skeleton_archer"})},
      {"rey_goblin",
       "Rey goblin",
       "Lleva una corona robada y un martillo aún más robado.",
       People(0x6A9A3A, 0x2A3A1A, 0x8A3A2A, 0x4A3A2A, 0xE8C040, 0xC83A2A),
       {Hair::Crest, Ears::Pointed, Face::Tusks},
       Garb::Vest,
       "heavy",
       "weapons/stone_warhammer",
       nullptr,
       0,
       10,
       300,
       2,
       11,
       3.2f,
       {"goblin"},
       {{"silver_coin", 4, 10, 1}, {"gold_coin", 1, 2, 0.5}, {"ruby_ring", 1, 1, 0.15}},
       BossBlock("El de la corona robada", 1.3, 40,
                 {{0.6, 1.3, 1.0, 1.2, "¡Nadie toca el tesoro del rey!"},
                  {0.25, 1.7, 0.8, 1.4, "¡A mí, mis arañas! ¡Comeos a este ladrón!"}}),
       Abilities(true, true, {"cave_spider", "spider"})},
      {"jefe_kobold",
       "Jefe kobold",
       "Manda en la mina a gritos y a picotazos; huele el oro a veinte pasos.",
       People(0xA86A3A, 0x6A3A1A, 0x5A5A6A, 0x4A3A2A, 0xE8A030, 0xF0C850),
       {Hair::Cap, Ears::Pointed, Face::Beak},
       Garb::Apron,
       "thrust",
       "weapons/bronze_spear",
       nullptr,
       0,
       18,
       340,
       4,
       12,
       3.4f,
       {"kobold"},
       {{"gold_coin", 1, 3, 1}, {"silver_coin", 4, 9, 1}, {"mithril_ingot", 1, 2, 0.25}},
       BossBlock("Capataz de la mina", 1.3, 40,
                 {{0.6, 1.2, 1.3, 1.1, "¡Esta veta es mía! ¡Fuera de mi mina!"},
                  {0.25, 1.6, 1.0, 1.35, "¡Que se caiga el techo si hace falta!"}}),
       Abilities(true, true, {"cave_spider", "cave_bat"})},
      {"reina_naga",
       "Reina naga",
       "Canta bajo el agua del templo y las serpientes obedecen.",
       People(0x3A8A7A, 0x1A4A4A, 0x2A6A8A, 0x3A8A7A, 0xE8C040, 0x40E0C0),
       {Hair::Crest, Ears::Pointed, Face::Plain},
       Garb::Robe,
       "staff",
       "weapons/thorn_staff",
       "nature",
       16,
       25,
       380,
       3,
       13,
       3.0f,
       {},
       {{"gold_coin", 2, 4, 1}, {"abyssal_pearl", 1, 2, 0.5}, {"poison_spirit", 1, 1, 0.4}},
       BossBlock("Señora del templo hundido", 1.4, 44,
                 {{0.6, 1.25, 1.0, 1.2, "¡El mar reclama lo que es suyo!", Arr({Effect("poison", 0.6, 4, 0.5)})},
                  {0.25, 1.6, 1.2, 1.3, "¡Hijos del pantano, venid a mí!", Arr({Effect("poison", 1.0, 5)})}}),
       Abilities(true, false, {"bog_lurker"})},
      {"faraon_momia",
       "Faraón momia",
       "Envuelto en vendas y en oro, maldice a quien pisa su tumba.",
       People(0xD8C8A0, 0xB8A880, 0xE8D8B0, 0xC8B890, 0xE8B830, 0x2A6AB0),
       {Hair::Turban, Ears::Round, Face::Skull},
       Garb::Robe,
       "heavy",
       "weapons/holy_mace",
       nullptr,
       0,
       40,
       480,
       6,
       15,
       2.8f,
       {"undead"},
       {{"gold_coin", 3, 7, 1}, {"emerald", 1, 2, 0.6}, {"fire_ruby", 1, 1, 0.25}},
       BossBlock("El que no quiso morir", 1.5, 44,
                 {{0.6, 1.3, 1.2, 1.1, "¡La arena se tragará tus huesos!"},
                  {0.25, 1.7, 1.4, 1.2, "¡Despertad, guardianes de mi sueño!", Arr({Effect("slow", 0.4, 2.5, 0.5)})}}),
       Abilities(true, true, {"zombie", "sand_basilisk"})},
      {"lich_de_escarcha",
       "Lich de escarcha",
       "Un hechicero que cambió su corazón por un trozo de hielo eterno.",
       People(0xB8D8E8, 0xE0F0FF, 0x3A5A8A, 0x2A3A5A, 0x60C0FF, 0xE0F0FF),
       {Hair::Hood, Ears::Round, Face::Skull},
       Garb::Robe,
       "staff",
       "weapons/frost_staff",
       "ice",
       18,
       60,
       560,
       5,
       17,
       2.6f,
       {"undead"},
       {{"gold_coin", 3, 8, 1}, {"glacial_sapphire", 1, 2, 0.5}, {"ice_spirit", 1, 2, 0.6}},
       BossBlock("Guardián de las catacumbas heladas", 1.4, 48,
                 {{0.7, 1.2, 1.0, 1.0, "El frío no duele... al cabo de un rato.", Arr({Effect("slow", 0.3, 2)})},
                  {0.4, 1.4, 1.3, 1.1, "¡Que el invierno no termine nunca!", Arr({Effect("slow", 0.5, 3)})},
                  {0.15, 1.8, 1.5, 1.2, "¡Si caigo, caeréis conmigo bajo el hielo!",
                   Arr({Effect("slow", 0.6, 3), Effect("stun", 0, 0.6, 0.25)})}}),
       Abilities(true, true, {"frost_stalker", "ice_crawler", "skeleton_archer"})},
      {"sumo_sacerdote",
       "Sumo sacerdote",
       "Reza a algo que no debería escuchar, y algo le contesta.",
       People(0xC8A088, 0x1A1A1A, 0x5A1A2A, 0x2A1A1A, 0xC8A040, 0x8A2AC0),
       {Hair::Hood, Ears::Round, Face::Beard},
       Garb::Robe,
       "staff",
       "weapons/shadow_staff",
       "shadow",
       18,
       75,
       620,
       5,
       18,
       2.8f,
       {"cultist"},
       {{"gold_coin", 4, 9, 1}, {"shadow_crystal", 1, 2, 0.5}, {"magic_dust", 2, 4, 0.8}},
       BossBlock(
           "Voz del culto", 1.4, 48,
           {{0.6, 1.3, 1.0, 1.1, "¡Tu sangre abrirá la puerta!", Arr({Effect("lifesteal", 0.2)})},
            {0.25, 1.7, 1.2, 1.2, "¡Hermanos del vacío, el sacrificio está aquí!", Arr({Effect("lifesteal", 0.35)})}}),
       Abilities(true, false, {"void_crawler", "zombie"})},
      {"senor_de_la_forja",
       "Señor de la forja",
       "Un gigante de piedra y brasas que martillea la montaña desde dentro.",
       People(0x5A4A44, 0x2A2220, 0x3A2A24, 0x2A2220, 0xFF7A20, 0xFFC040),
       {Hair::Bald, Ears::Round, Face::Stone},
       Garb::Stone,
       "heavy",
       "weapons/iron_warhammer",
       nullptr,
       0,
       110,
       820,
       10,
       22,
       2.4f,
       {"golem"},
       {{"gold_coin", 5, 12, 1}, {"fire_ruby", 1, 2, 0.6}, {"adamantite", 1, 2, 0.35}},
       BossBlock("Yunque viviente", 1.6, 52,
                 {{0.6, 1.3, 1.3, 1.0, "¡El metal se templa a golpes!", Arr({Effect("burn", 0.8, 4, 0.5)})},
                  {0.25, 1.7, 1.5, 1.2, "¡Que arda la forja entera!",
                   Arr({Effect("burn", 1.5, 5), Effect("knockback", 8)})}}),
       Abilities(true, true, {"magma_hound", "lava_crawler"})},
      {"caballero_de_la_muerte",
       "Caballero de la muerte",
       "Juró proteger a su rey y sigue cumpliendo, aunque ambos estén muertos.",
       People(0x8A8A9A, 0x1A1A22, 0x2A2A34, 0x1A1A22, 0x8A1A1A, 0x60E0FF),
       {Hair::Helmet, Ears::Round, Face::Skull},
       Garb::Plate,
       "slash",
       "weapons/adamantite_sword",
       nullptr,
       0,
       150,
       960,
       14,
       25,
       3.0f,
       {"undead"},
       {{"gold_coin", 6, 14, 1}, {"dusk_obsidian", 1, 2, 0.5}, {"adamantite", 1, 3, 0.5}},
       BossBlock("Espada del rey caído", 1.5, 52,
                 {{0.6, 1.3, 1.2, 1.15, "¡Mi juramento no conoce la muerte!", Arr({Effect("knockback", 10, 0, 0.5)})},
                  {0.25, 1.7, 1.4, 1.3, "¡Soldados del bastión, formad a mi lado!",
                   Arr({Effect("knockback", 14), Effect("bleed", 1.0, 4)})}}),
       Abilities(true, true, {"skeleton_archer", "zombie"})},
      {"archiliche",
       "Archiliche",
       "El primero de los muertos que se negó a dormir; todos los demás le obedecen.",
       People(0xD8D0B8, 0x40E080, 0x1A1A2A, 0x14141E, 0x40E080, 0xC8A040),
       {Hair::Hood, Ears::Round, Face::Skull},
       Garb::Robe,
       "staff",
       "weapons/necromancer_staff",
       "shadow",
       20,
       320,
       1400,
       18,
       30,
       2.8f,
       {"undead"},
       {{"gold_coin", 10, 20, 1}, {"void_matter", 1, 2, 0.5}, {"astralite", 1, 2, 0.4}},
       BossBlock("Señor de todos los muertos", 1.6, 56,
                 {{0.75, 1.2, 1.1, 1.0, "¿Crees que la muerte me detiene? Yo soy su dueño.",
                   Arr({Effect("lifesteal", 0.15)})},
                  {0.5, 1.4, 1.3, 1.1, "¡Mil años de odio caerán sobre ti!", Arr({Effect("lifesteal", 0.25)})},
                  {0.2, 1.8, 1.5, 1.25, "¡Todos los muertos del mundo, a mí!",
                   Arr({Effect("lifesteal", 0.35), Effect("slow", 0.4, 2)})}}),
       Abilities(true, true, {"skeleton_archer", "zombie", "void_wisp"})},
  };
  // The id names both the model folder and the creature file, so two rows with the same id would
  // write to the same paths.
  for (const Lord& l : lords) WriteLord(out, l);

  // The sea serpent of the coral abyss: a fish body at a great size.
  {
    // This boss is filled in by hand because WriteLord always builds a biped with a weapon and a
    // faction. It has no faction here, which is why keepsHome matters below.
    Creature c;
    c.id = "leviatan";
    c.name = "Leviatán";
    c.description = "Una sombra del tamaño de un barco que sube del fondo del abismo.";
    c.style = "swim";
    // FishShape draws a body of fixed size, 12 voxels long and 6 high, so the size comes from this
    // number alone: 12 * 0.45 is 5.4 long and 6 * 0.45 is 2.7 high, close to the height of 2.6 set
    // below.
    c.voxelSize = 0.45f;
    c.parts = FishShape(out, "mobs/leviatan", 0x1A4A5A, 0x8AC0B0, 0x40E0C0, 0x2A6A6A);
    // Besides the movement type, "water" makes WriteCreature add the swimmer flag.
    c.movementType = "water";
    c.speed = 5.0f;
    c.width = 2.4f;
    c.height = 2.6f;
    // The depths reach the file because depthMax is above 0; with depthMax at 0, depthMin would be
    // dropped along with it.
    c.depthMin = 4;
    c.depthMax = 20;
    c.temper = "hostile";
    c.health = 900;
    c.armor = 10;
    c.damage = 24;
    c.level = 140;
    c.loot = {{"leviathan_pearl", 1, 2, 1}, {"gold_coin", 6, 14, 1}, {"abyssal_pearl", 1, 3, 0.6}};
    c.spawns = false;
    // Together with spawns set to false this writes a spawn block that holds just a count of 0.
    // Without it the file would have no spawn key, and the creature would be placed in the wild by
    // default.
    c.keepsHome = true;
    // Neither phase names an effect, so both are written without that key, and the bare lists rely
    // on the default in Phase.
    c.extra = Obj({{"boss", BossBlock("Terror del abismo", 1.5, 64,
                                      {{0.6, 1.3, 1.2, 1.2, "El agua se agita... el abismo tiene hambre."},
                                       {0.25, 1.7, 1.4, 1.4, "¡El Leviatán ruge y el mar entero tiembla!"}})},
                   {"boss_abilities", Abilities(false, false, {"shark"})}});
    WriteCreature(out, "mobs", c);
  }

  // The herald of the star sanctuary: wings of night over the altar.
  {
    Creature c;
    c.id = "heraldo_del_vacio";
    c.name = "Heraldo del vacío";
    c.description = "Unas alas de noche sin estrellas; donde se posa, el mundo se deshace un poco.";
    c.style = "flyer";
    // The bat shape is 4 voxels wide with a wing of 9 on each side, 22 in all, so the wings span
    // about 4.4 at this size. That is four times the 0.05 of the ordinary bats.
    c.voxelSize = 0.2f;
    // The last argument picks the bat shape: ears, glowing eyes, ragged wings and no tail part.
    c.parts = FlyerShape(out, "mobs/heraldo_del_vacio", 0x2A1A4A, 0x140A2A, 0x6A40C0, 0x80F0FF, true);
    c.movementType = "air";
    c.speed = 6.0f;
    c.width = 1.6f;
    c.height = 1.4f;
    // The pair is written as flyHeight because flyMax is above 0.
    c.flyMin = 3;
    c.flyMax = 8;
    c.temper = "hostile";
    c.health = 1100;
    c.armor = 12;
    c.damage = 27;
    c.level = 200;
    c.tags = {"void"};
    c.loot = {{"cosmic_ether", 1, 2, 1}, {"void_matter", 1, 2, 0.6}, {"gold_coin", 8, 16, 1}};
    c.spawns = false;
    // As with the leviathan, there is no faction to tie it to its place, so the file must carry
    // the spawn count of 0.
    c.keepsHome = true;
    // All three blocks go into one object because this assignment replaces extra as a whole. The
    // flap rate of 4 is less than half the 9 of the small bats, which suits wings of this size.
    c.extra =
        Obj({{"boss",
              BossBlock("El que anuncia el fin", 1.6, 64,
                        {{0.6, 1.3, 1.1, 1.2, "Las estrellas se apagan una a una...", Arr({Effect("slow", 0.3, 2)})},
                         {0.25, 1.7, 1.3, 1.4, "¡El vacío te ha visto, y ya no te olvidará!",
                          Arr({Effect("slow", 0.5, 3), Effect("lifesteal", 0.2)})}})},
             {"boss_abilities", Abilities(false, false, {"void_wisp", "void_stalker"})},
             {"anim", Obj({{"flapRate", Num(4)}, {"flapAngle", Num(0.9)}})}});
    WriteCreature(out, "mobs", c);
  }
}

}  // namespace authoring

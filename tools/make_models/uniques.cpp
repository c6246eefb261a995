// The unique creatures: named bosses that live in given biomes and come
// out when a player provokes them (breaking their blocks, burning an item
// in magma, blasts, an offering at an altar) or, now and then, on their own
// at the right hour and weather. Two titans of the void wake in the Cosmic
// Storm. Each is a boss with its own horde ("boss:" and its id), so the
// ground ones come out as a horde unit.

#include <string>
#include <vector>

#include "boss_files.h"

namespace authoring {

namespace {

// Turns a braced list of C strings into a JSON array of strings, in the order given and with
// repeats kept. An empty list gives an empty array rather than a missing key, so a caller that
// wants the key gone has to test for that first, as UniqueBlock does with Trigger::what.
data::JsonValue Names(std::initializer_list<const char*> names) {
  data::JsonValue list = Arr({});
  for (const char* n : names) list.items.push_back(Str(n));
  return list;
}

// Filled by position in a braced list, so a later member can only be set when all those before it
// are written out. That is why rows below repeat -1, -1, "any", -512, 512 just to reach the
// chance. The biomes list does not own its strings' array, so a Where is meant to be used up in
// the call that builds it and not stored.
struct Where {
  std::initializer_list<const char*> biomes;
  // Unset is -1 and not 0, because 0 is a real hour: titan_del_vacio keeps 0 to 6. The first hour
  // may be larger than the second when the span runs past midnight, as with coloso_de_escarcha at
  // 20 to 5; nothing here sorts or checks the pair.
  double hourFrom = -1, hourTo = -1;  // both set: the hours it keeps
  const char* weather = "any";
  // This full range stands for "no height limit". UniqueBlock compares with the same two numbers,
  // so a change to either default has to be made there too, or unlimited creatures start to carry
  // a "y" pair.
  double yMin = -512, yMax = 512;
  double chance = 0.15;
  bool cosmic = false;
};

// Also filled by position. {"break", {"wood"}, 12, 4, false} reads as on, what, count, minutes,
// only. A row that stops after its Where gets the default Trigger, whose null `on` makes
// UniqueBlock leave the whole "trigger" object out.
struct Trigger {
  const char* on = nullptr;  // null: no trigger
  // May be left empty for an event that names no block or item: el_demoledor passes {} with
  // "explode", and its trigger is then written without a "what" key.
  std::initializer_list<const char*> what = {};
  int count = 1;
  double minutes = 5;
  // The table leans on this default's meaning in nearly every row; ermitano_del_roble is the one
  // that passes false, so its trigger is not its only way out.
  bool only = true;
};

// Builds the "unique" object in two layers. Biomes, weather and chance are written for every
// creature; hours, y, cosmic and trigger appear only when they differ from the defaults. For
// coloso_de_escarcha the result holds biomes, hours [20, 5], weather "any" and chance 0.2, and
// nothing else. Humanoids get the object through WithUnique, the harpy and the eel through
// Creature::extra.
data::JsonValue UniqueBlock(const Where& w, const Trigger& t = {}) {
  data::JsonValue u = Obj({{"biomes", Names(w.biomes)}});
  // Both ends have to be set. A single hour with the other left at -1 is dropped without a
  // message, and the creature is then written with no hours at all.
  if (w.hourFrom >= 0 && w.hourTo >= 0) Set(u, "hours", Arr({Num(w.hourFrom), Num(w.hourTo)}));
  Set(u, "weather", Str(w.weather));
  // Narrowing one end writes both. minero_maldito gives -512 and 50, so the pair is [-512, 50];
  // titan_estelar gives 90 and 512, so it is [90, 512].
  if (w.yMin > -512 || w.yMax < 512) Set(u, "y", Arr({Num(w.yMin), Num(w.yMax)}));
  Set(u, "chance", Num(w.chance));
  // Written only when true, so in the JSON an absent key is how "not cosmic" looks. The two titans
  // are the rows that set it.
  if (w.cosmic) Set(u, "cosmic", Bool(true));
  // `on` decides alone: when it is null, the count, minutes and only of the Trigger are ignored,
  // whatever they hold.
  if (t.on != nullptr) {
    data::JsonValue trigger = Obj({{"on", Str(t.on)}});
    if (t.what.size() > 0) Set(trigger, "what", Names(t.what));
    Set(trigger, "count", Num(t.count));
    Set(trigger, "minutes", Num(t.minutes));
    // Unlike "cosmic", this is written for false as well as true, so each trigger in the files
    // states it outright.
    Set(trigger, "only", Bool(t.only));
    Set(u, "trigger", trigger);
  }
  return u;
}

// Takes the lord by value, puts the block into that copy and hands it back. This lets each table
// row stay one expression and the table itself stay const, without spelling out whatever members
// of Lord lie between the last braced value and `unique`. A block already in the lord is replaced.
Lord WithUnique(Lord l, data::JsonValue unique) {
  l.unique = std::move(unique);
  return l;
}

// Holds the people-shaped bosses as one table and writes them all at the end. The first five rows
// carry a trigger. The other five have none and are held back by hours and weather instead, the
// two titans also by cosmic and by the lowest chance in the table, 0.02.
void HumanoidUniques(Output& out) {
  // Each Lord is filled by position, so a value left out or swapped shifts its neighbours, often
  // without a compile error where both are numbers. Some patterns to keep: a row with nullptr
  // after the weapon has 0 in the next slot, as minero_maldito does, while one with an element has
  // a number there, such as "fire", 18. In a loot row the first count is no larger than the
  // second. Where a boss has two phases, the one with the larger first number stands first, 0.6
  // before 0.25.
  const Lord lords[] = {
      WithUnique({"ermitano_del_roble",
                  "Ermitaño del Roble",
                  "Vive dentro de un roble hueco; quien tala su bosque sin medida lo oye acercarse.",
                  People(0x8A6A4A, 0x4A6A2A, 0x3A5A2A, 0x4A3A2A, 0x8AC040, 0xE8D8A0),
                  {Hair::Moss, Ears::Pointed, Face::Beard},
                  Garb::Bark,
                  "staff",
                  "weapons/thorn_staff",
                  "nature",
                  14,
                  12,
                  320,
                  3,
                  10,
                  2.8f,
                  {},
                  {{"amber", 1, 3, 1}, {"silver_coin", 4, 9, 1}, {"amber_amulet", 1, 1, 0.25}},
                  BossBlock("Guardián de los árboles viejos", 1.4, 40,
                            {{0.5, 1.3, 1.1, 1.1, "¡Cada tronco que cortas era un hermano mío!",
                              Arr({Effect("poison", 0.5, 4, 0.5)})}}),
                  Abilities(false, false, {"wolf"})},
                 UniqueBlock({{"forest", "autumn_grove", "pine_taiga"}, -1, -1, "any", -512, 512, 0.05},
                             {"break", {"wood"}, 12, 4, false})),
      WithUnique({"minero_maldito",
                  "Minero Maldito",
                  "Murió sepultado bajo la veta que más quería; sigue picando en la oscuridad.",
                  People(0x9AA08A, 0x3A3A3A, 0x5A4A3A, 0x3A3A3A, 0xE8A030, 0x60E0E0),
                  {Hair::Cap, Ears::Round, Face::Skull},
                  Garb::Apron,
                  "heavy",
                  "weapons/stone_warhammer",
                  nullptr,
                  0,
                  28,
                  520,
                  6,
                  16,
                  2.6f,
                  {"undead"},
                  {{"gold_coin", 1, 3, 1}, {"iron_ingot", 2, 5, 1}, {"mithril_ingot", 1, 1, 0.2}},
                  BossBlock("El que nunca salió de la mina", 1.3, 40,
                            {{0.5, 1.4, 1.2, 1.1, "¡Esa veta es mía! ¡Siempre lo fue!"}}),
                  Abilities(true, true, {"cave_spider"})},
                 UniqueBlock({{"mountains", "clay_canyon"}, -1, -1, "any", -512, 50, 0.05},
                             {"break", {"iron_ore", "gold_ore", "silver_ore"}, 6, 10, true})),
      WithUnique({"guardian_del_altar",
                  "Guardián del Altar",
                  "Acepta ofrendas de oro y responde con su espada a quien se atreve a dárselas.",
                  People(0xE8C8A0, 0xE8E0C8, 0xE8E0D0, 0xC8B890, 0xE8B830, 0x4080E0),
                  {Hair::Helmet, Ears::Round, Face::Stone},
                  Garb::Plate,
                  "slash",
                  "weapons/iron_sword",
                  nullptr,
                  0,
                  20,
                  420,
                  8,
                  12,
                  3.0f,
                  {},
                  {{"gold_coin", 2, 5, 1}, {"emerald", 1, 2, 0.6}, {"emerald_ring", 1, 1, 0.2}},
                  BossBlock("Centinela de las ofrendas", 1.4, 40,
                            {{0.5, 1.3, 1.3, 1.0, "¡Tu ofrenda es aceptada... y tu vida también!"}}),
                  Abilities(true, false, {})},
                 UniqueBlock({{"plains", "flower_meadow", "forest", "savanna"}, -1, -1, "any", -512, 512, 0.1},
                             {"altar", {"gold_coin"}, 1, 5, true})),
      WithUnique({"senor_de_las_cenizas",
                  "Señor de las Cenizas",
                  "Lo que arde en el magma le llega como un susurro; tres susurros y sale a ver quién llama.",
                  People(0x3A2A2A, 0xE85A1A, 0x2A1A1A, 0x1A1A1A, 0xF0A030, 0xE83A1A),
                  {Hair::Crest, Ears::Pointed, Face::Tusks},
                  Garb::Stone,
                  "staff",
                  "weapons/fire_staff",
                  "fire",
                  18,
                  120,
                  2600,
                  22,
                  38,
                  2.8f,
                  {},
                  {{"fire_ruby", 1, 2, 1}, {"gold_coin", 6, 12, 1}, {"obsidian", 2, 5, 1}},
                  BossBlock("Rey bajo el volcán", 1.5, 48,
                            {{0.6, 1.3, 1.1, 1.1, "¡El fuego recuerda cada ofrenda!", Arr({Effect("burn", 3, 3)})},
                             {0.25, 1.7, 1.3, 1.3, "¡Arded conmigo!", Arr({Effect("burn", 5, 4)})}}),
                  Abilities(true, true, {"magma_hound", "magma_bat"})},
                 UniqueBlock({{"volcanic_ridge", "ash_wasteland", "infernal_core"}, -1, -1, "any", -512, 512, 0.05},
                             {"throw", {"gold_coin", "fire_ruby", "obsidian"}, 3, 5, true})),
      WithUnique(
          {"el_demoledor",
           "El Demoledor",
           "Le gustan las explosiones más que a nadie; cuando oye varias seguidas, viene a unirse.",
           People(0x8A5A3A, 0x2A2A2A, 0x6A3A1A, 0x3A2A1A, 0xE8C040, 0xE84020),
           {Hair::Bandana, Ears::Big, Face::Tusks},
           Garb::Vest,
           "heavy",
           "weapons/iron_warhammer",
           nullptr,
           0,
           70,
           1500,
           14,
           26,
           3.2f,
           {},
           {{"gold_coin", 3, 8, 1}, {"titanium_ingot", 1, 3, 0.7}, {"silver_coin", 8, 16, 1}},
           BossBlock("El que derriba montañas", 1.5, 44,
                     {{0.5, 1.4, 1.0, 1.3, "¡Más fuerte! ¡Que tiemble todo!", Arr({Effect("knockback", 6)})}}),
           Abilities(true, true, {})},
          UniqueBlock({{"mountains", "clay_canyon", "ash_wasteland", "windy_steppe"}, -1, -1, "any", -512, 512, 0.05},
                      {"explode", {}, 3, 3, true})),
      WithUnique({"coloso_de_escarcha",
                  "Coloso de Escarcha",
                  "Camina de noche por los hielos; su aliento congela las huellas que deja.",
                  People(0xB8D8E8, 0xE8F0F8, 0x6A9AC0, 0x4A6A8A, 0x80E0FF, 0xE8F0F8),
                  {Hair::Long, Ears::Big, Face::Beard},
                  Garb::Rags,
                  "heavy",
                  "weapons/iron_warhammer",
                  nullptr,
                  0,
                  60,
                  1300,
                  12,
                  24,
                  2.6f,
                  {},
                  {{"glacial_sapphire", 1, 2, 1}, {"gold_coin", 3, 7, 1}, {"silver_coin", 6, 12, 1}},
                  BossBlock("Padre de las ventiscas", 1.8, 48,
                            {{0.5, 1.3, 1.2, 1.1, "¡El invierno no termina nunca!", Arr({Effect("slow", 0.4, 3)})}}),
                  Abilities(true, true, {"frost_stalker"})},
                 UniqueBlock({{"snowy", "blue_glacier", "permafrost_wastes"}, 20, 5, "any", -512, 512, 0.2})),
      WithUnique({"rey_de_las_arenas",
                  "Rey de las Arenas",
                  "Aparece a mediodía cuando el sol quema y no hay una nube; su corona es de cristal fundido.",
                  People(0xC89A5A, 0x2A1A0A, 0xE8D8A0, 0xC8B080, 0x40C0E0, 0xE8B830),
                  {Hair::Turban, Ears::Round, Face::Beard},
                  Garb::Robe,
                  "slash",
                  "weapons/dragon_blade",
                  nullptr,
                  0,
                  45,
                  900,
                  9,
                  20,
                  3.4f,
                  {},
                  {{"gold_coin", 3, 6, 1}, {"ruby_ring", 1, 1, 0.3}, {"amber", 2, 4, 1}},
                  BossBlock("Señor del mediodía", 1.4, 44, {{0.5, 1.3, 1.0, 1.3, "¡El desierto entero es mi trono!"}}),
                  Abilities(true, false, {"sand_basilisk"})},
                 UniqueBlock({{"desert", "glass_desert", "savanna"}, 10, 16, "dry", -512, 512, 0.2})),
      WithUnique({"acechador_sombrio",
                  "Acechador Sombrío",
                  "Nadie lo ha visto de día. Por la noche, en el tizón, se oyen sus pasos detrás de los tuyos.",
                  People(0x3A3A4A, 0x14141E, 0x1A1A2A, 0x14141E, 0xA040E0, 0x6A40C0),
                  {Hair::Hood, Ears::Pointed, Face::Plain},
                  Garb::Robe,
                  "slash",
                  "weapons/iron_sword",
                  "shadow",
                  14,
                  160,
                  3400,
                  26,
                  44,
                  3.8f,
                  {},
                  {{"dusk_obsidian", 1, 2, 1}, {"void_matter", 1, 1, 0.4}, {"gold_coin", 8, 14, 1}},
                  BossBlock("La sombra detrás de ti", 1.3, 48,
                            {{0.5, 1.4, 1.1, 1.4, "¿Tienes miedo a la oscuridad? Haces bien.",
                              Arr({Effect("lifesteal", 0.2)})}}),
                  Abilities(true, false, {"void_stalker"})},
                 UniqueBlock({{"shadowblight", "darkwood_mire"}, 21, 4, "any", -512, 512, 0.15})),
      WithUnique(
          {"titan_del_vacio",
           "Titán del Vacío",
           "Duerme bajo las grietas del vacío y solo despierta cuando la Tormenta Cósmica rasga el cielo.",
           People(0x2A1A4A, 0x80F0FF, 0x140A2A, 0x0A0A14, 0x80F0FF, 0xA040E0),
           {Hair::Helmet, Ears::Big, Face::Stone},
           Garb::Stone,
           "heavy",
           "weapons/iron_warhammer",
           "shadow",
           18,
           380,
           9000,
           40,
           70,
           2.4f,
           {"void"},
           {{"cosmic_ether", 2, 4, 1}, {"void_ingot", 2, 4, 1}, {"astralite", 2, 3, 0.8}},
           BossBlock("Titán del fin del mundo", 2.4, 72,
                     {{0.6, 1.3, 1.2, 1.1, "El vacío se abre... y yo con él."},
                      {0.25, 1.8, 1.5, 1.3, "¡Todo lo que existe volverá a la nada!",
                       Arr({Effect("slow", 0.5, 3), Effect("lifesteal", 0.25)})}}),
           Abilities(true, true, {"void_stalker", "void_wisp", "void_crawler"})},
          UniqueBlock({{"void_tear_wastes", "titans_graveyard", "worlds_edge"}, 0, 6, "wet", -512, 512, 0.02, true})),
      WithUnique(
          {"titan_estelar",
           "Titán Estelar",
           "Cayó de las estrellas hace eras; la Tormenta Cósmica lo llama de vuelta a la guerra.",
           People(0xE8E0F8, 0xF0E080, 0x4060C0, 0x2A3A80, 0xF0E080, 0x80C0FF),
           {Hair::Helmet, Ears::Round, Face::Stone},
           Garb::Plate,
           "slash",
           "weapons/dragon_blade",
           "lightning",
           20,
           420,
           10000,
           44,
           76,
           2.6f,
           {},
           {{"astral_ingot", 2, 4, 1}, {"astral_quartz", 2, 5, 1}, {"cosmic_ether", 1, 3, 0.8}},
           BossBlock("Heraldo de las constelaciones", 2.4, 72,
                     {{0.6, 1.3, 1.3, 1.1, "Las estrellas me prestan su fuerza."},
                      {0.25, 1.8, 1.5, 1.3, "¡Que caiga el firmamento entero!", Arr({Effect("stun", 0, 0.8, 0.3)})}}),
           Abilities(true, true, {"void_wisp"})},
          UniqueBlock(
              {{"celestial_glade", "floating_sky_islands", "thunder_spire_peaks"}, 22, 3, "wet", 90, 512, 0.02, true})),
  };
  // Runs in table order, so a new humanoid needs a new row above and no change here.
  for (const Lord& l : lords) WriteLord(out, l);
}

// These two are not people, so they skip Lord and fill a Creature by hand. What Lord has members
// for, such as the boss block, the abilities and the unique block, goes into `extra` here under
// its JSON key. Each creature sits in its own scope with a fresh Creature, so a field set for the
// harpy cannot carry over to the eel.
void FlyingAndSwimmingUniques(Output& out) {
  {
    Creature c;
    c.id = "arpia_de_la_tormenta";
    c.name = "Arpía de la Tormenta";
    c.description = "Vuela dentro de los nubarrones y baja en picado cuando truena sobre las cumbres.";
    c.style = "flyer";
    c.voxelSize = 0.16f;
    // The path repeats the id set above, so renaming the creature means changing both strings. The
    // shape helper also gets `out`, and its result must be in `parts` before WriteCreature runs.
    c.parts = FlyerShape(out, "mobs/arpia_de_la_tormenta", 0x5A6A8A, 0x2A3A5A, 0xC8D8F0, 0xF0E060, false);
    c.movementType = "air";
    c.speed = 7.0f;
    c.width = 1.4f;
    c.height = 1.2f;
    // The height pair goes with the "air" movement; the eel below, which moves in "water", sets
    // the depth pair instead.
    c.flyMin = 4;
    c.flyMax = 10;
    c.temper = "hostile";
    c.health = 700;
    c.armor = 8;
    c.damage = 20;
    c.level = 55;
    c.loot = {{"feather", 4, 9, 1}, {"feather_wings", 1, 1, 0.15}, {"gold_coin", 2, 5, 1}};
    // Turns off the ordinary spawning, so the places and weather are given by the "unique" block
    // below and not by the common spawn settings.
    c.spawns = false;
    c.keepsHome = true;
    // The keys must be spelled exactly, since nothing here checks them. The unique block has no
    // trigger, no hours and the full height range, so it comes down to biomes, weather "wet" and
    // chance 0.25.
    c.extra = Obj(
        {{"boss", BossBlock("Reina de los nubarrones", 1.5, 56,
                            {{0.5, 1.3, 1.1, 1.3, "¡El trueno es mi voz!", Arr({Effect("stun", 0, 0.5, 0.3)})}})},
         {"boss_abilities", Abilities(false, false, {"crow"})},
         {"anim", Obj({{"flapRate", Num(5)}, {"flapAngle", Num(0.9)}})},
         {"unique",
          UniqueBlock({{"cloud_highlands", "thunder_spire_peaks", "windy_steppe"}, -1, -1, "wet", -512, 512, 0.25})}});
    // Comes last because it writes the creature as it stands; a field set after this line would
    // not reach the file.
    WriteCreature(out, "mobs", c);
  }
  {
    Creature c;
    c.id = "anguila_abisal";
    c.name = "Anguila Abisal";
    c.description = "Una boca llena de linternas que sube de la fosa cuando alguien nada demasiado hondo.";
    c.style = "swim";
    c.voxelSize = 0.32f;
    c.parts = FishShape(out, "mobs/anguila_abisal", 0x1A2A4A, 0x4A6A8A, 0x80F0C0, 0x2A4A6A);
    c.movementType = "water";
    c.speed = 5.5f;
    c.width = 1.8f;
    c.height = 1.8f;
    // A separate setting from the height limit in the unique block below: these two belong to the
    // creature's movement, the other to where it may come out.
    c.depthMin = 6;
    c.depthMax = 24;
    c.temper = "hostile";
    c.health = 1000;
    c.armor = 10;
    c.damage = 24;
    c.level = 90;
    c.loot = {{"abyssal_pearl", 1, 3, 1}, {"leviathan_pearl", 1, 1, 0.3}, {"gold_coin", 4, 8, 1}};
    c.spawns = false;
    c.keepsHome = true;
    // The upper limit of 58 differs from the default 512, so a "y" pair of [-512, 58] is written.
    // There is no trigger and no hours, which leaves the two sea biomes, that height and the
    // chance of 0.2.
    c.extra = Obj({{"boss", BossBlock("Luz de la fosa", 1.5, 56,
                                      {{0.5, 1.4, 1.2, 1.3, "Las linternas del fondo se encienden a la vez..."}})},
                   {"boss_abilities", Abilities(false, false, {"shark"})},
                   {"unique", UniqueBlock({{"deep_ocean", "abyssal_trench"}, -1, -1, "any", -512, 58, 0.2})}});
    WriteCreature(out, "mobs", c);
  }
}

}  // namespace

// The way in from outside: the rest of this code sits in the unnamed namespace. Both halves write
// through the same Output, humanoids first.
void MakeUniques(Output& out) {
  HumanoidUniques(out);
  FlyingAndSwimmingUniques(out);
}

}  // namespace authoring

// The bodies of the ten playable races: a biped rig each, the human and the
// frogman on the built-in parts, the other eight on parts of their own under
// races/<race>/, with the colour choices a hero is made with (skin, hair,
// eyes). The rest of each race file (name, modifiers, traits) is kept as it
// is.

#include <string>
#include <vector>

#include "figures.h"

namespace authoring {

namespace {

struct Choice {
  const char* name;
  // Six hex digits as text, without a prefix, because the value goes into the JSON as it is; the
  // palettes hold their colours as numbers.
  const char* colour;
};

// Builds one colour choice for the hero. The indices name the palette entries it covers and run
// one above the position in Palette16: the dwarf's skin and its darker tone sit at 0 and 1 and are
// addressed as 1 and 2, his eyes at 5 as 6.
data::JsonValue Option(const char* id, const char* name, std::initializer_list<int> indices,
                       std::initializer_list<Choice> choices) {
  data::JsonValue list = Arr({});
  for (int i : indices) list.items.push_back(Num(i));
  data::JsonValue options = Arr({});
  for (const Choice& c : choices) options.items.push_back(Obj({{"name", Str(c.name)}, {"color", Str(c.colour)}}));
  return Obj({{"id", Str(id)}, {"name", Str(name)}, {"indices", list}, {"choices", options}});
}

// What WriteRace puts in place of the old body. The id also picks the file, so it must match one
// that already exists in races/.
struct RaceBody {
  const char* id;
  float voxelSize;
  std::vector<PartSpec> parts;
  data::JsonValue appearance;
};

// Rewrites the race file with its body; every other key stays as it was.
void WriteRace(Output& out, const RaceBody& race) {
  const std::string path = std::string("races/") + race.id + ".json";
  data::JsonValue root;
  data::JsonError error;
  // A text that does not parse, or whose root is not an object, is reported, counted in
  // out.failures and nothing is written back. The root is tested second, as it means something
  // only after a good parse.
  if (!data::ParseJson(out.ReadText(path), root, error) || !root.IsObject()) {
    std::fprintf(stderr, "make_models: %s no se pudo leer\n", path.c_str());
    ++out.failures;
    return;
  }
  // A new object is filled instead of editing the parsed one; keys and items run in parallel, so
  // index i pairs a name with its value.
  data::JsonValue kept = Obj({});
  for (std::size_t i = 0; i < root.keys.size(); ++i) {
    const std::string& k = root.keys[i];
    // The first four are set afresh below, so skipping them keeps the old values out; variants is
    // dropped and not written again. A further key set by this function belongs in this test too.
    if (k == "style" || k == "voxelSize" || k == "appearance" || k == "parts" || k == "variants") continue;
    Set(kept, k, root.items[i]);
  }
  Set(kept, "style", Str("biped"));
  Set(kept, "voxelSize", Num(race.voxelSize));
  Set(kept, "appearance", race.appearance);
  Set(kept, "parts", PartsJson(race.parts));
  out.WriteText(path, PrintJson(kept));
}

// The usual three options for palettes in the common slot order: skin at 1 and 2, hair at 3 and 4,
// eyes at 6 alone. Only the hair's name can be changed, as the dwarf does to cover his beard;
// races with feathers, bark or stone need other names for the skin and build their lists by hand.
data::JsonValue Standard(std::initializer_list<Choice> skins, std::initializer_list<Choice> hair,
                         std::initializer_list<Choice> eyes, const char* hairName = "Pelo") {
  return Arr({Option("skin", "Piel", {1, 2}, skins), Option("hair", hairName, {3, 4}, hair),
              Option("eyes", "Ojos", {6}, eyes)});
}

}  // namespace

// Works in two stages: all ten bodies are gathered, saving the parts of the eight own figures on
// the way, and only then are the race files rewritten. A race whose file cannot be read therefore
// still has its parts saved.
void MakeRaceBodies(Output& out) {
  std::vector<RaceBody> races;

  // The human and the frogman wear the built-in parts.
  races.push_back({"human", 0.09f, HumanoidRig("human", 9, 10, 9),
                   Standard({{"Clara", "F2C29B"}, {"Tostada", "D9A07A"}, {"Morena", "A8704A"}, {"Oscura", "6E4A30"}},
                            {{"Castaño", "6B3E26"},
                             {"Negro", "2A2420"},
                             {"Rubio", "D8B060"},
                             {"Pelirrojo", "B0502A"},
                             {"Canoso", "C8C8C0"}},
                            {{"Oscuros", "1E1E28"}, {"Azules", "3A6AC8"}, {"Verdes", "3A9A4A"}, {"Miel", "9A6A2A"}})});
  {
    // Laid out by hand, since the frogman does not go through HumanoidRig. Left and right share
    // one model per limb: the left one takes the opposite x, 6 against -6 for the hands, and has
    // its first flag set.
    std::vector<PartSpec> rig;
    rig.push_back({"body", "frogman/body", {0, 3, 0}, false, true, {4.5f, 0, 3.5f}});
    rig.push_back({"head", "frogman/head", {0, 9, 0}, false, true, {6, 0, 5}});
    rig.push_back({"hand_r", "frogman/hand", {-6, 5.5f, 0}});
    rig.push_back({"hand_l", "frogman/hand", {6, 5.5f, 0}, true});
    rig.push_back({"foot_r", "frogman/foot", {-3, 1, 0}, false, true, {2.5f, 1, 3.5f}});
    rig.push_back({"foot_l", "frogman/foot", {3, 1, 0}, true, true, {2.5f, 1, 3.5f}});
    // These indices follow the frogman's own palette, with the belly at 3 and the eyes at 4, so
    // Standard, which puts the hair there, does not fit.
    races.push_back(
        {"frogman", 0.1f, rig,
         Arr({Option("skin", "Piel", {1, 2, 7},
                     {{"Verde charca", "5DBB3A"},
                      {"Verde oscuro", "3E7A2A"},
                      {"Azulada", "3A8AA8"},
                      {"Dorada", "C8B040"}}),
              Option("belly", "Vientre", {3}, {{"Pálido", "C8E07A"}, {"Crema", "E8E0B0"}, {"Anaranjado", "E8A060"}}),
              Option("eyes", "Ojos", {4}, {{"Amarillos", "F5D23A"}, {"Rojos", "E04030"}, {"Dorados", "E8B030"}})})});
  }

  struct Own {
    const char* id;
    float voxelSize;
    // The same slots as in People, but the darker tones are written out instead of being computed
    // from the base colour.
    Palette16 colours;
    HeadStyle head;
    Garb garb;
    bool gloved, bare;
    int32_t bodyWidth;
    data::JsonValue appearance;
  };
  // In each row the first choice of skin, hair and eyes repeats the palette: the orc's 6A9A4A,
  // 2A2A2A and C8302A are also his slots 0, 2 and 5. Change both together, or the first choice no
  // longer matches the saved colours.
  const Own own[] = {
      {"dwarf",
       0.078f,
       {0xE8B48A, 0xC8946A, 0x8A4A24, 0x6A3418, 0xFFFFFF, 0x2A2A34, 0xA0524A, 0x6A7A3A, 0x4A5A2A, 0x5A3A22, 0xD8A838,
        0x5A4A3A, 0x4A3222, 0x2A1C12, 0x9A6A3A, 0xD8B040},
       {Hair::Short, Ears::Round, Face::Beard},
       Garb::Shirt,
       false,
       false,
       9,
       Standard(
           {{"Rosada", "E8B48A"}, {"Curtida", "C8946A"}, {"Morena", "9A6A4A"}},
           {{"Cobrizo", "8A4A24"}, {"Negro", "2A2420"}, {"Rubio", "D8A850"}, {"Gris", "A8A8A0"}, {"Rojo", "B03A20"}},
           {{"Oscuros", "2A2A34"}, {"Azules", "3A6AC8"}, {"Grises", "7A8A9A"}}, "Pelo y barba")},
      {"elf",
       0.094f,
       {0xF0D8C0, 0xD8BCA0, 0xE8D890, 0xC8B870, 0xFFFFFF, 0x3A9A4A, 0xB8706A, 0x3A7A4A, 0x2A5A3A, 0x6A5A3A, 0xE8E0C0,
        0x5A6A4A, 0x6A5A3A, 0x3A3020, 0xC8D8B0, 0xE8E0C0},
       {Hair::Long, Ears::Pointed, Face::Plain},
       Garb::Robe,
       false,
       false,
       9,
       Standard({{"Marfil", "F0D8C0"}, {"Dorada", "E0C090"}, {"Ceniza", "C8C0C8"}, {"Nocturna", "8A7A9A"}},
                {{"Trigo", "E8D890"}, {"Plata", "E0E0E8"}, {"Negro", "2A2420"}, {"Cobre", "C0703A"}},
                {{"Verdes", "3A9A4A"}, {"Azules", "3A7AD8"}, {"Violetas", "8A4AC8"}, {"Ámbar", "D8A030"}})},
      {"orc",
       0.098f,
       {0x6A9A4A, 0x4E7A36, 0x2A2A2A, 0x1A1A1A, 0xF0E8C0, 0xC8302A, 0x3A2A20, 0x6A4A2A, 0x4A321C, 0x3A2A1A, 0x8A8E96,
        0x4A3A2A, 0x3A2A1A, 0x1A140E, 0x8A6A4A, 0xF0ECD8},
       {Hair::Short, Ears::Round, Face::Tusks},
       Garb::Vest,
       false,
       false,
       10,
       Standard({{"Verde", "6A9A4A"}, {"Oliva", "7A8A3A"}, {"Gris", "7A8A7A"}, {"Parda", "8A6A4A"}},
                {{"Negro", "2A2A2A"}, {"Castaño", "5A3A22"}, {"Rojizo", "8A3A22"}},
                {{"Rojos", "C8302A"}, {"Amarillos", "E8C020"}, {"Negros", "1A1A1A"}})},
      {"goblin",
       0.07f,
       {0x8AB040, 0x6A8A2E, 0x3A3A2A, 0x2A2A1A, 0xF8F0C0, 0xE8C020, 0x4A2A20, 0x8A5A3A, 0x6A4228, 0x5A3A22, 0xC8A040,
        0x5A4A3A, 0x4A3A2A, 0x2A1E14, 0xA87A4A, 0xE8E0D0},
       {Hair::Bald, Ears::Big, Face::Plain},
       Garb::Rags,
       false,
       true,
       9,
       Standard(
           {{"Verde lima", "8AB040"}, {"Verde musgo", "5A8A3A"}, {"Amarillenta", "B8B040"}, {"Grisácea", "8A9A7A"}},
           {{"Negro", "3A3A2A"}, {"Pardo", "6A4A2A"}},
           {{"Amarillos", "E8C020"}, {"Rojos", "D83A2A"}, {"Verdes", "60C040"}})},
      {"undead",
       0.09f,
       {0xA8B0A0, 0x88907E, 0x5A5A50, 0x3A3A34, 0x2A2A2A, 0x60FF80, 0x3A2A2A, 0x4A4058, 0x2E2838, 0x3A3028, 0x7A7060,
        0x3A3440, 0x2A2428, 0x1A1418, 0x7A7088, 0xE8E0C8},
       {Hair::Long, Ears::Round, Face::Skull},
       Garb::Ribs,
       false,
       false,
       9,
       Standard({{"Pálida", "A8B0A0"}, {"Cenicienta", "9A9A9A"}, {"Verdosa", "8AA080"}, {"Azulada", "8A98B0"}},
                {{"Gris", "5A5A50"}, {"Blanco", "D8D8D0"}, {"Negro", "2A2420"}},
                {{"Fuego fatuo", "60FF80"}, {"Azul helado", "60C8FF"}, {"Rojo brasa", "FF5030"}})},
      {"avian",
       0.09f,
       {0x4A6AA8, 0x2A4A88, 0xE8C040, 0xC89A20, 0xFFFFFF, 0x1A1A1A, 0x3A2A2A, 0x8A5A3A, 0x6A4228, 0x5A3A22, 0xD8A838,
        0x6A5A4A, 0xE8A030, 0xC88020, 0xE8A030, 0x3A2A1A},
       {Hair::Crest, Ears::Round, Face::Beak},
       Garb::Feathers,
       false,
       true,
       9,
       Arr({Option("skin", "Plumaje", {1, 2},
                   {{"Azul", "4A6AA8"},
                    {"Pardo", "8A6A4A"},
                    {"Blanco", "E8E8E0"},
                    {"Negro", "3A3A40"},
                    {"Rojo", "B03A2E"}}),
            Option("hair", "Cresta", {3, 4}, {{"Dorada", "E8C040"}, {"Roja", "D83A2E"}, {"Blanca", "F0F0E8"}}),
            Option("eyes", "Ojos", {6}, {{"Negros", "1A1A1A"}, {"Ámbar", "D89A20"}, {"Azules", "3A7AD8"}})})},
      {"sylva",
       0.092f,
       {0x8A6A3A, 0x5A4A2A, 0x4EA03A, 0x2E7A2A, 0xF0F0C0, 0xE8E060, 0x3A2A1A, 0x5A8A3A, 0x3E6A2A, 0x5A4A2A, 0xE8C050,
        0x6A5A3A, 0x5A4A2A, 0x3A2E1A, 0x7AB050, 0xE86A8A},
       {Hair::Crest, Ears::Round, Face::Plain},
       Garb::Bark,
       false,
       true,
       9,
       Arr({Option("skin", "Corteza", {1, 2},
                   {{"Roble", "8A6A3A"}, {"Abedul", "D8D0B8"}, {"Ébano", "4A3A2A"}, {"Cerezo", "A05A3A"}}),
            Option("hair", "Hojas", {3, 4},
                   {{"Verdes", "4EA03A"}, {"Otoñales", "D8782A"}, {"Rojizas", "B83A2A"}, {"Floridas", "E88AB0"}}),
            Option("eyes", "Ojos", {6}, {{"Luciérnaga", "E8E060"}, {"Savia", "80E070"}, {"Rocío", "80D8F0"}})})},
      {"golem",
       0.1f,
       {0x9A968E, 0x6A6660, 0x5A8A3A, 0x3E6A2A, 0x2A2A2A, 0x60D0FF, 0x3A3A3A, 0x8A867E, 0x6A6660, 0x5A5650, 0xC8A040,
        0x7A7670, 0x6A6660, 0x4A4642, 0x8A867E, 0xD8D0C0},
       {Hair::Moss, Ears::Round, Face::Stone},
       Garb::Stone,
       false,
       true,
       11,
       Arr({Option("skin", "Piedra", {1, 2},
                   {{"Granito", "9A968E"}, {"Arenisca", "D8B878"}, {"Basalto", "4A4A50"}, {"Mármol", "E8E4DC"}}),
            Option("hair", "Musgo", {3, 4}, {{"Verde", "5A8A3A"}, {"Líquen", "A8B060"}, {"Cristal", "80C8E8"}}),
            Option("eyes", "Runas", {6}, {{"Azules", "60D0FF"}, {"Ámbar", "FFB040"}, {"Violetas", "C070FF"}})})},
  };
  for (const Own& r : own) {
    const std::string folder = std::string("races/") + r.id;
    // The rig on the next line is laid out from the measures returned here, so this call has to
    // come first.
    const HumanoidSizes sizes = SaveHumanoid(out, folder, r.colours, r.head, r.garb, r.gloved, r.bare, r.bodyWidth);
    std::vector<PartSpec> rig = HumanoidRig(folder, sizes.bodyWidth, sizes.headWidth, sizes.headDepth);
    if (std::string(r.id) == "avian") {
      // Folded wings on the back: they answer the pose of worn wings.
      out.Save(folder + "/wing", FoldedWing(r.colours));
      // Both wings use the one model saved above; the right sits at x -1.5, the left at 1.5 with
      // its first flag set, as with the frogman's limbs.
      rig.push_back({"wing_r", folder + "/wing", {-1.5f, 7, -3.5f}, false, true, {0, 6, 1}});
      rig.push_back({"wing_l", folder + "/wing", {1.5f, 7, -3.5f}, true, true, {0, 6, 1}});
    }
    // Comes after the wings, because the rig is copied here and later additions would not reach
    // the list.
    races.push_back({r.id, r.voxelSize, rig, r.appearance});
  }
  // WriteRace deals with its own failures and returns, so one bad file does not keep the other
  // races from being written.
  for (const RaceBody& race : races) WriteRace(out, race);
}

}  // namespace authoring

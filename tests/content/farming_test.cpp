/*
 * Checks the loading of crops and farming rules from a folder of JSON files, and the small readers
 * for ids, ranges and block lists. Most tests write their texts to a temporary folder, run
 * LoadFarming once and compare the resulting data and the full problem list with literal values. A
 * faulty crop is dropped with one message, while a faulty rules block leaves the earlier rules in
 * place. The numbers expected for seeds and produce depend on the item registry that the shared
 * test helper builds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/creature_defs/farming.h"
#include "creature_test_items.h"
#include "items_fixture.h"

namespace game {
namespace {

// Carries the loaded data and its messages out together, so that a test can check what was kept as
// well as what was reported.
struct FarmingLoaded {
  FarmingData data;
  data::ProblemList problems;
};

// Loads the given files (name, text) from a fresh farming folder.
FarmingLoaded LoadFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  // The temporary folder and the item registry are locals of this helper, so what it returns must
  // stand without them. Crops refer to items by number, which is why that works.
  ItemsTempFolder dir;
  for (const auto& [name, text] : files) dir.Write("farming/" + name, text);
  const ItemRegistry items = creature_test::CropAndFishItems();
  FarmingLoaded out;
  out.data.crops.push_back(CropDef{});  // whatever was there goes
  LoadFarming(out.data, dir.Wide("farming"), items, out.problems);
  return out;
}

// Puts one crop into c.json, which is why the expected messages start with that name. The text is
// pasted in unchecked and may be something other than an object, as the bare string in
// IdAndNameFaults is.
FarmingLoaded LoadCrop(const std::string& crop) { return LoadFiles({{"c.json", R"({"crops": [)" + crop + "]}"}}); }

// Turns block names into ids in the order given, so that expectations can be written with names.
// The ASSERT macros need a function returning void, hence EXPECT here: an unknown name fails the
// test but still adds an entry to the list.
std::vector<uint8_t> Blocks(std::initializer_list<const char*> names) {
  std::vector<uint8_t> ids;
  for (const char* n : names) {
    uint8_t id = 0;
    EXPECT_TRUE(BlockIdFromName(n, id)) << n;
    ids.push_back(id);
  }
  return ids;
}

TEST(FarmingTest, NoFolderGivesTheDefaultRules) {
  const FarmingLoaded l = LoadFiles({});
  // The default crop that LoadFiles puts in first must be gone even though there was no file to
  // read.
  EXPECT_TRUE(l.data.crops.empty());
  EXPECT_TRUE(l.problems.empty());
  const FarmingRules& r = l.data.rules;
  EXPECT_EQ(r.hydrateRadius, 4);
  EXPECT_EQ(r.minLight, 9);
  EXPECT_TRUE(r.rainHydrates);
  EXPECT_EQ(r.dryRate, 0.0f);
  EXPECT_EQ(r.darkRate, 0.0f);
  EXPECT_EQ(r.tillable, Blocks({"dirt", "grass"}));
  EXPECT_EQ(r.updateSeconds, 1.0f);
}

TEST(FarmingTest, ReadsACropWithEveryField) {
  // Several values sit on a limit: 0.05 is the shortest time in minutes, 1 the highest wild
  // chance, and 4 the last regrow phase allowed for six phases, which run from 0 to 5 with 5 as
  // the ripe one.
  const FarmingLoaded l = LoadCrop(R"({"id": "wheat", "name": "Trigo", "seed": "wheat_seeds", "produce": "wheat",
      "phases": 6, "minutes": 0.05, "yield": [2, 5], "seeds": [0, 0], "regrow": 4, "soil": ["farmland", "dirt"],
      "water": false, "light": 0, "model": "crops/trigo",
      "wild": {"chance": 1, "biomes": ["plains", "plainz"], "blocks": ["stone"]}})");
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(l.problems.empty()) << l.problems.front();
  ASSERT_EQ(l.data.crops.size(), 1u);
  const CropDef& c = l.data.crops[0];
  EXPECT_EQ(c.id, "wheat");
  EXPECT_EQ(c.name, "Trigo");
  // Seed and produce are item numbers from the test registry: wheat_seeds is 0 and wheat is 1.
  // Reordering the items there changes them.
  EXPECT_EQ(c.seed, 0);
  EXPECT_EQ(c.produce, 1);
  EXPECT_EQ(c.phases, 6);
  EXPECT_EQ(c.minutes, 0.05f);
  EXPECT_EQ(c.yieldMin, 2);
  EXPECT_EQ(c.yieldMax, 5);
  EXPECT_EQ(c.seedsMin, 0);
  EXPECT_EQ(c.seedsMax, 0);
  EXPECT_EQ(c.regrow, 4);
  EXPECT_EQ(c.soil, Blocks({"farmland", "dirt"}));
  EXPECT_FALSE(c.water);
  EXPECT_TRUE(c.light);  // 0 is no bool
  EXPECT_EQ(c.wildChance, 1.0f);
  // "plainz" is kept without a message because biome names are checked for their spelling rules
  // and not for being known. "Plains" is refused further down for its capital.
  EXPECT_EQ(c.wildBiomes, (std::vector<std::string>{"plains", "plainz"}));
  EXPECT_EQ(c.wildBlocks, Blocks({"stone"}));
  EXPECT_EQ(c.model, "crops/trigo");
  // FindCrop gives the index into crops, so 0 is a hit and -1 means not found. A caller must not
  // test the result as a bool.
  EXPECT_EQ(FindCrop(l.data, "wheat"), 0);
  EXPECT_EQ(FindCrop(l.data, "carrot"), -1);
  EXPECT_EQ(FindCrop(l.data, ""), -1);
}

TEST(FarmingTest, DefaultsOfACrop) {
  // The phases value is text, not a number, so it reads as if absent and gives the default 4.
  // Out-of-range numbers are treated differently: they cost the whole crop.
  const FarmingLoaded l = LoadCrop(R"({"id": "wheat", "name": "Trigo", "seed": "wheat_seeds", "produce": "wheat",
      "phases": "6", "model": ""})");
  ASSERT_TRUE(l.problems.empty()) << l.problems.front();
  const CropDef& c = l.data.crops.at(0);
  EXPECT_EQ(c.phases, 4);
  EXPECT_EQ(c.minutes, 8.0f);
  EXPECT_EQ(c.yieldMin, 1);
  EXPECT_EQ(c.yieldMax, 1);
  EXPECT_EQ(c.seedsMin, 0);
  EXPECT_EQ(c.seedsMax, 1);
  // -1 is the one value outside the phase numbers that regrow accepts, and it is also the default.
  EXPECT_EQ(c.regrow, -1);
  EXPECT_TRUE(c.soil.empty());
  EXPECT_TRUE(c.water);
  EXPECT_TRUE(c.light);
  EXPECT_TRUE(c.wildBiomes.empty());
  EXPECT_TRUE(c.wildBlocks.empty());
  EXPECT_EQ(c.wildChance, 0.0f);
  // The default model path is "crops/" followed by the crop's id.
  EXPECT_EQ(c.model, "crops/wheat");
}

// One row of the fault table. The fields are raw JSON members, and a % stands for a valid seed and
// produce pair, so that a row shows just the member under test.
struct CropCase {
  const char* fields;   // the members after id and name
  const char* message;  // empty: accepted
};

// The first failing check of a crop gives its one message; the crop goes.
TEST(FarmingTest, EveryCropFaultHasItsMessage) {
  const std::string w = "c.json: 'wheat': ";
  // Limits are tested from both sides where it matters: 8 phases pass while 8.5 is refused and not
  // rounded down. The regrow rows rely on the default of four phases, 0 to 3, so 2 passes and 3,
  // the ripe phase, does not. A yield of [0, 0] is refused, but the same range is fine for seeds.
  const CropCase cases[] = {
      {R"("seed": "nothing", "produce": "wheat")", "'seed' y 'produce' deben ser objetos que existan"},
      {R"("seed": "wheat_seeds")", "'seed' y 'produce' deben ser objetos que existan"},
      {R"("seed": "carrot_seeds", "produce": "wheat")", "su semilla debe llevar \"plants\": \"wheat\""},
      {R"("seed": "pebble", "produce": "wheat")", "su semilla debe llevar \"plants\": \"wheat\""},
      {R"(%, "phases": 8)", ""},
      {R"(%, "phases": 8.5)", "'phases' de 2 a 8"},
      {R"(%, "phases": 1)", "'phases' de 2 a 8"},
      {R"(%, "minutes": 0.04)", "'minutes' de 0,05 a 10000"},
      {R"(%, "minutes": 10000.5)", "'minutes' de 0,05 a 10000"},
      {R"(%, "yield": 3)", ""},
      {R"(%, "yield": [0, 0])", "'yield' es [mín, máx] (al menos 1)"},
      {R"(%, "yield": [5, 2])", "'yield' es [mín, máx] (al menos 1)"},
      {R"(%, "yield": [3])", "'yield' es [mín, máx] (al menos 1)"},
      {R"(%, "yield": 1000)", "'yield' es [mín, máx] (al menos 1)"},
      {R"(%, "yield": 0)", "'yield' es [mín, máx] (al menos 1)"},
      {R"(%, "yield": "3")", "'yield' es [mín, máx] (al menos 1)"},
      {R"(%, "seeds": [0, 0])", ""},
      {R"(%, "seeds": [0, 100])", "'seeds' es [mín, máx]"},
      {R"(%, "seeds": [1, 1.5])", "'seeds' es [mín, máx]"},
      {R"(%, "regrow": 2)", ""},
      {R"(%, "regrow": 3)", "'regrow' es una fase anterior a la madura (o -1)"},
      {R"(%, "regrow": -2)", "'regrow' es una fase anterior a la madura (o -1)"},
      {R"(%, "regrow": 0.5)", "'regrow' es una fase anterior a la madura (o -1)"},
      {R"(%, "soil": ["air"])", "'soil' es una lista de bloques"},
      {R"(%, "soil": "dirt")", "'soil' es una lista de bloques"},
      {R"(%, "soil": ["dirt", "mud", 3])", "'soil' es una lista de bloques"},
      {R"(%, "wild": [])", "'wild' debe ser un {...}"},
      {R"(%, "wild": {"chance": 1.5})", "'wild.chance' de 0 a 1"},
      {R"(%, "wild": {"chance": -0.1})", "'wild.chance' de 0 a 1"},
      {R"(%, "wild": {"biomes": "plains"})", "'wild.biomes' es una lista"},
      {R"(%, "wild": {"biomes": ["Plains"]})", "bioma inválido en 'wild.biomes'"},
      {R"(%, "wild": {"biomes": [2]})", "bioma inválido en 'wild.biomes'"},
      {R"(%, "wild": {"blocks": ["grass", "nope"]})", "'wild.blocks' es una lista de bloques"},
      // Checks go in order: a bad phase count hides a bad yield.
      {R"(%, "phases": 9, "yield": 0)", "'phases' de 2 a 8"},
  };
  for (const CropCase& c : cases) {
    // A copy is needed because the row holds a constant C string and the mark is replaced in
    // place.
    std::string fields = c.fields;
    const std::size_t mark = fields.find('%');
    // For example, %, "phases": 1 becomes "seed": "wheat_seeds", "produce": "wheat", "phases": 1.
    // Rows without a mark spell out their own seed and produce.
    if (mark != std::string::npos) fields.replace(mark, 1, R"("seed": "wheat_seeds", "produce": "wheat")");
    const FarmingLoaded l = LoadCrop(R"({"id": "wheat", "name": "Trigo", )" + fields + "}");
    if (*c.message == '\0') {
      EXPECT_TRUE(l.problems.empty()) << fields;
      EXPECT_EQ(l.data.crops.size(), 1u) << fields;
    } else {
      // Comparing whole lists also proves that no second message follows the first.
      EXPECT_EQ(l.problems, std::vector<std::string>{w + c.message}) << fields;
      EXPECT_TRUE(l.data.crops.empty()) << fields;
    }
  }
}

TEST(FarmingTest, IdAndNameFaults) {
  // Forty characters is the longest id allowed. The row with one more letter fails on the id,
  // while the row with exactly forty gets past that check and fails on the missing name.
  const std::string forty(40, 'a');
  // These rows hold std::string and not C strings because some are put together at run time from
  // the long id.
  const struct {
    std::string crop;
    std::string message;
  } cases[] = {
      {R"("wheat")", "c.json: cada cultivo debe ser un {...}"},
      {R"({"name": "Trigo"})", "c.json: 'id' ausente o inválido"},
      {R"({"id": ")" + forty + R"(b", "name": "x"})", "c.json: 'id' ausente o inválido"},
      {R"({"id": "Wheat", "name": "x"})", "c.json: 'id' ausente o inválido"},
      {R"({"id": "wheat-2", "name": "x"})", "c.json: 'id' ausente o inválido"},
      {R"({"id": ")" + forty + R"("})", "c.json: '" + forty + "': falta 'name'"},
      {R"({"id": "wheat", "name": ""})", "c.json: 'wheat': falta 'name'"},
      {R"({"id": "wheat", "name": 5})", "c.json: 'wheat': falta 'name'"},
  };
  for (const auto& c : cases) {
    const FarmingLoaded l = LoadCrop(c.crop);
    EXPECT_EQ(l.problems, std::vector<std::string>{c.message}) << c.crop;
  }
}

TEST(FarmingTest, FileFaults) {
  // The text is well-formed JSON of 1048600 bytes, 24 more than 1 MiB, so its size is what makes
  // it unreadable and not its content.
  const std::string big = R"({"crops": [], "pad": ")" + std::string(1048576, ' ') + "\"}";
  // Each faulty file gives one message and the next file is still read. In b.json the newer format
  // hides the bad crops value, and g.txt gives no message because of its extension.
  const FarmingLoaded l = LoadFiles({{"a.json", "[]"},
                                     {"b.json", R"({"format": 2, "crops": 7})"},
                                     {"c.json", R"({"format": "2", "crops": 7})"},
                                     {"d.json", big},
                                     {"e.json", "{\n  \"crops\": [,]}"},
                                     {"f.json", R"({"crops": {}})"},
                                     {"g.txt", "not read"}});
  // ASSERT stops the test here on a wrong count, since the lines below index up to 5.
  ASSERT_EQ(l.problems.size(), 6u);
  EXPECT_EQ(l.problems[0], "a.json:0:0: debe ser un {...}");
  EXPECT_EQ(l.problems[1], "b.json: formato más nuevo que el del juego");
  EXPECT_EQ(l.problems[2], "c.json: 'crops' debe ser una lista");  // a format text counts as 1
  EXPECT_EQ(l.problems[3], "d.json: no se pudo leer");
  // rfind with position 0 tests for a prefix. Only the line is fixed; the column and the parser's
  // wording are left open.
  EXPECT_EQ(l.problems[4].rfind("e.json:2:", 0), 0u) << l.problems[4];
  EXPECT_EQ(l.problems[5], "f.json: 'crops' debe ser una lista");
}

TEST(FarmingTest, FirstCropOfAnIdStays) {
  const std::string wheat = R"({"id": "wheat", "name": "%", "seed": "wheat_seeds", "produce": "wheat"})";
  // Each call fills the name into a fresh copy of the template, so the three crops differ in name
  // alone.
  auto named = [&](const char* name) {
    std::string s = wheat;
    s.replace(s.find('%'), 1, name);
    return s;
  };
  // b.json is written first but a.json is read first: files are taken by name, and the order of
  // the messages shows it.
  const FarmingLoaded l = LoadFiles({{"b.json", R"({"crops": [)" + named("Segundo") + "]}"},
                                     {"a.json", R"({"crops": [)" + named("Primero") + "," + named("Otra vez") + "]}"}});
  ASSERT_EQ(l.data.crops.size(), 1u);
  EXPECT_EQ(l.data.crops[0].name, "Primero");
  EXPECT_EQ(l.problems, (std::vector<std::string>{"a.json: 'wheat' repetido", "b.json: 'wheat' repetido"}));
}

TEST(FarmingTest, RulesAreCheckedWholeAndResetByLaterFiles) {
  // Out of range: one message, and nothing of the rules changes.
  FarmingLoaded l = LoadFiles({{"a.json", R"({"rules": {"hydrateRadius": 17, "minLight": 3, "rainHydrates": false,
                                        "tillable": ["sand"]}})"}});
  EXPECT_EQ(l.problems, std::vector<std::string>{"a.json: 'rules' fuera de rango; se usan las de siempre"});
  // The minLight of 3 was valid on its own but goes with the refused block, as do the rain flag
  // and the tillable list.
  EXPECT_EQ(l.data.rules.minLight, 9);
  EXPECT_TRUE(l.data.rules.rainHydrates);
  EXPECT_EQ(l.data.rules.tillable, Blocks({"dirt", "grass"}));

  // All values of a.json are in range, so each would show in the result if the later files did not
  // reset it. The unknown block in b.json drops that list without a message.
  l = LoadFiles({{"a.json", R"({"rules": {"hydrateRadius": 2.9, "minLight": 15, "dryRate": 0.25, "darkRate": 1,
                   "updateSeconds": 0.1, "rainHydrates": false, "tillable": ["sand", "podzol"]}})"},
                 {"b.json", R"({"rules": {"updateSeconds": 60, "tillable": ["sand", "nope"]}})"},
                 {"c.json", R"({"rules": {"tillable": []}})"}});
  EXPECT_TRUE(l.problems.empty()) << l.problems.front();
  // c.json, the last, reset every number to its default; the tillable list
  // of a.json stayed through b's bad list and c's empty one.
  EXPECT_EQ(l.data.rules.hydrateRadius, 4);
  EXPECT_EQ(l.data.rules.updateSeconds, 1.0f);
  EXPECT_TRUE(l.data.rules.rainHydrates);
  EXPECT_EQ(l.data.rules.tillable, Blocks({"sand", "podzol"}));

  // The range is checked before the fraction is cut off; otherwise 15.5 would become 15 and pass.
  l = LoadFiles({{"a.json", R"({"rules": {"hydrateRadius": 2.9, "minLight": 15.5, "dryRate": 0.25}})"}});
  EXPECT_EQ(l.problems.size(), 1u);  // 15.5 is past 15
  l = LoadFiles({{"a.json", R"({"rules": {"hydrateRadius": 2.9, "minLight": 14.5, "dryRate": 0.25,
                   "updateSeconds": 0.1}})"}});
  // In range, whole-number rules lose their fraction: 2.9 gives 2 and 14.5 gives 14.
  EXPECT_EQ(l.data.rules.hydrateRadius, 2);
  EXPECT_EQ(l.data.rules.minLight, 14);
  EXPECT_EQ(l.data.rules.dryRate, 0.25f);
  EXPECT_EQ(l.data.rules.updateSeconds, 0.1f);

  // A rules value that is no object reads as one without members.
  l = LoadFiles({{"a.json", R"({"rules": {"minLight": 2}})"}, {"b.json", R"({"rules": 5})"}});
  EXPECT_TRUE(l.problems.empty());
  EXPECT_EQ(l.data.rules.minLight, 9);
}

TEST(FarmingTest, SmallReaders) {
  // A short id has 1 to 40 characters, and the accepted samples use lowercase letters, digits and
  // the underscore.
  EXPECT_TRUE(IsValidShortId("a"));
  EXPECT_TRUE(IsValidShortId(std::string(40, 'z')));
  EXPECT_TRUE(IsValidShortId("crop_9"));
  for (const std::string& bad : {std::string(), std::string(41, 'z'), std::string("A"), std::string("a-b"),
                                 std::string("a b"), std::string("ñ")}) {
    EXPECT_FALSE(IsValidShortId(bad)) << bad;
  }

  // A single number n reads as the range [n, n]. The last two columns are the values expected
  // afterwards, with 7 meaning that the reader left them alone.
  const struct {
    const char* json;
    bool ok;
    uint16_t min, max;
  } ranges[] = {
      {"3", true, 3, 3},         {"[2, 5]", true, 2, 5}, {"[0, 0]", true, 0, 0},     {"[0, 99]", true, 0, 99},
      {"[5, 2]", false, 7, 7},   {"[1]", false, 7, 7},   {"[1, 2, 3]", false, 7, 7}, {"100", false, 7, 7},
      {"2.5", false, 7, 7},      {"-1", false, 7, 7},    {"\"3\"", false, 7, 7},     {"[1, \"2\"]", false, 7, 7},
      {"[1, 100]", false, 7, 7}, {"null", false, 7, 7},
  };
  for (const auto& r : ranges) {
    const data::JsonValue v = ParseOrDie(r.json);
    // Starting from 7, a value no row contains, shows that a failed read writes nothing: [1, "2"]
    // has a good first number, yet min stays 7.
    uint16_t min = 7, max = 7;
    EXPECT_EQ(ReadU16Range(&v, min, max, 99), r.ok) << r.json;
    EXPECT_EQ(min, r.min) << r.json;
    EXPECT_EQ(max, r.max) << r.json;
  }
  uint16_t min = 7, max = 7;
  // A null pointer stands for an absent member and succeeds, keeping the caller's default. A JSON
  // null is a present value of the wrong kind and fails above.
  EXPECT_TRUE(ReadU16Range(nullptr, min, max, 99));
  EXPECT_EQ(min, 7);

  std::vector<uint8_t> out;
  EXPECT_TRUE(ParseBlockNameList(nullptr, out));
  const data::JsonValue partial = ParseOrDie(R"(["dirt", "air", "sand"])");
  // Reading stops at air, and dirt is already in the output. Unlike ReadU16Range this reader can
  // leave a partial result, so a caller that must keep its old list has to read into another one.
  EXPECT_FALSE(ParseBlockNameList(&partial, out));
  EXPECT_EQ(out, Blocks({"dirt"}));
  const data::JsonValue empty = ParseOrDie("[]");
  out.clear();
  // The reader accepts an empty list, whereas an empty tillable list in the rules leaves the
  // earlier one standing.
  EXPECT_TRUE(ParseBlockNameList(&empty, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace game

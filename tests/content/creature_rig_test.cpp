/*
 * Covers the part of a creature file that builds its body: faction gear, appearance options, parts
 * and colour variants. Where a test has to see which models were asked for, it passes its own
 * FakeModels to ParseText and reads loads and variantCalls afterwards. Parts are taken in order,
 * since a part can name only an earlier one as its parent. Their model ids form the first row of
 * variantModels, and each variant adds a row. The last test calls RigSlotIndex and ReadOffset3
 * directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "creature_file_fixture.h"

namespace game {
namespace {

using creature_test::FakeModels;
using creature_test::File;
using creature_test::Parse;
using creature_test::ParseText;

// A file whose members come first and whose parts are given whole.
std::string Rig(const std::string& parts, const std::string& members = "") {
  // File brings its own body part, so tests about parts or variants need this second builder.
  // members comes without a closing comma, as that is added here.
  std::string text = R"({"id": "beast", )";
  if (!members.empty()) text += members + ", ";
  return text + "\"parts\": " + parts + "}";
}

// Stands first in many of the part lists, because a rig without a body part is refused. The part
// under test is then number 2 in the messages, which count from 1.
const std::string kBody = R"({"bone": "body", "model": "mobs/body", "at": [0, 4, 0]})";

struct CreatureRigFatalCase {
  std::string text;
  std::string error;
};

TEST(CreatureRigTest, FatalFaultsOfFactionsAppearancePartsAndVariants) {
  const std::string appearance =
      "'appearance': cada opción necesita id, índices y al menos dos elecciones con color RRGGBB";
  const std::string offsets = ": 'pivot' y 'at' deben ser [x, y, z] entre -64 y 64 ('at' es obligatorio)";
  const std::string parent = ": 'parent' debe nombrar un hueso de una pieza anterior";
  const std::string variant = "variante con color mal escrito: la clave es un índice 1-255 y el valor \"RRGGBB\"";
  // Some rows need a second look. extra is a known bone but is never recorded, so it cannot be a
  // parent; tail is known too but has no earlier part; and a body naming itself is not earlier
  // than itself. A saddle is moved to extra, so a lone body marked as saddle leaves the rig
  // without a body. Indices [0, 256, "3"] are dropped until none is left. Key 0001 is refused
  // though its value is 1, while the three digits of 007 pass in VariantsRecolourEveryPart.
  const CreatureRigFatalCase cases[] = {
      {File(R"("faction": {})"), "'faction.id' ausente o inválido"},
      {File(R"("faction": "ogres")"), "'faction.id' ausente o inválido"},
      {File(R"("faction": {"id": "Ogres"})"), "'faction.id' ausente o inválido"},
      {File(R"("faction": {"id": "ogres", "role": "king"})"),
       "'faction.role' debe ser warrior, shieldbearer, shooter, caster, leader o villager"},
      {File(R"("faction": {"id": "ogres", "role": "none"})"),
       "'faction.role' debe ser warrior, shieldbearer, shooter, caster, leader o villager"},
      {File(R"("faction": {"id": "ogres", "pose": "dance"})"),
       "'faction.pose' debe ser none, slash, heavy, thrust, bow, gun, staff o block"},
      {File(R"("faction": {"id": "ogres", "right": {"model": "items/sword"}})"),
       "'faction.right.grip' debe ser [x, y, z]"},
      {File(R"("faction": {"id": "ogres", "left": {"model": "items/sword", "grip": [1, 2]}})"),
       "'faction.left.grip' debe ser [x, y, z]"},
      {File(R"("faction": {"id": "ogres", "ranged": "laser"})"),
       "'faction.ranged' debe ser none, arrow, dart, boulder, nature, shadow, lightning, fire o ice"},
      {File(R"("faction": {"id": "ogres", "ranged": "arrow", "range": 41})"),
       "'faction.range' debe estar entre 4 y 40"},
      {File(R"("faction": {"id": "ogres", "ranged": "arrow", "range": 3.9})"),
       "'faction.range' debe estar entre 4 y 40"},
      {File(
           R"("appearance": [{"id": "skin", "indices": [1], "choices": [{"color": "#ffffff"}, {"color": "#fffff"}]}])"),
       appearance},
      {File(R"("appearance": [{"indices": [1], "choices": [{"color": "#ffffff"}, {"color": "#000000"}]}])"),
       appearance},
      {File(
           R"("appearance": [{"id": "skin", "indices": [0, 256, "3"], "choices": [{"color": "ffffff"}, {"color": "000000"}]}])"),
       appearance},
      {File(R"("appearance": [{"id": "skin", "choices": [{"color": "ffffff"}, {"color": "000000"}]}])"), appearance},
      {File(R"("appearance": [3])"), appearance},
      {R"({"id": "beast"})", "falta la lista 'parts'"},
      {Rig("[]"), "falta la lista 'parts'"},
      {Rig("{}"), "falta la lista 'parts'"},
      {Rig("[" + kBody +
           [] {
             // kBody plus these 32 makes 33 parts, one too many. They name no bone and so land on
             // extra, which may repeat, so a repeated bone cannot be what fails the row.
             std::string more;
             for (int i = 0; i < 32; ++i) more += R"(, {"model": "mobs/leg", "at": [0, 0, 0]})";
             return more;
           }() +
           "]"),
       "demasiadas piezas (máx. 32)"},
      {Rig("[3]"), "pieza 1: debe ser un objeto {...}"},
      {Rig("[" + kBody + R"(, {"bone": "neck", "model": "mobs/head", "at": [0, 0, 0]}])"),
       "pieza 2: 'bone' desconocido"},
      {Rig("[" + kBody + R"(, {"bone": "Head", "model": "mobs/head", "at": [0, 0, 0]}])"),
       "pieza 2: 'bone' desconocido"},
      {Rig(R"([{"bone": "head", "model": "mobs/head", "at": [0, 0, 0]}, {"bone": "head", "model": "mobs/head", "at": [0, 0, 0]}, )" +
           kBody + "]"),
       "pieza 2: el hueso 'head' está repetido"},
      {Rig("[" + kBody + R"(, {"bone": "head", "parent": "extra", "model": "mobs/head", "at": [0, 0, 0]}])"),
       "pieza 2" + parent},
      {Rig("[" + kBody + R"(, {"bone": "head", "parent": "tail", "model": "mobs/head", "at": [0, 0, 0]}])"),
       "pieza 2" + parent},
      {Rig("[" + kBody + R"(, {"bone": "head", "parent": "trunk", "model": "mobs/head", "at": [0, 0, 0]}])"),
       "pieza 2" + parent},
      {Rig(R"([{"bone": "body", "parent": "body", "model": "mobs/body", "at": [0, 0, 0]}])"), "pieza 1" + parent},
      {Rig("[" + kBody + R"(, {"bone": "head", "model": "mobs/head"}])"), "pieza 2" + offsets},
      {Rig("[" + kBody + R"(, {"bone": "head", "model": "mobs/head", "at": [0, 0, 0], "pivot": [0, 0, 65]}])"),
       "pieza 2" + offsets},
      {Rig("[" + kBody + R"(, {"bone": "head", "model": "mobs/head", "at": [0, -64.5, 0]}])"), "pieza 2" + offsets},
      {Rig("[" + kBody + R"(, {"bone": "head", "model": "mobs/head", "at": [0, 0]}])"), "pieza 2" + offsets},
      {Rig("[" + kBody + R"(, {"bone": "head", "model": "mobs/head", "at": [0, 0, 0], "rot": [0, 0, 361]}])"),
       "pieza 2: 'rot' debe ser [x, y, z] en grados"},
      {Rig("[" + kBody + R"(, {"bone": "head", "model": "mobs/head", "at": [0, 0, 0], "rot": [0, 0]}])"),
       "pieza 2: 'rot' debe ser [x, y, z] en grados"},
      {Rig(R"([{"bone": "head", "model": "mobs/head", "at": [0, 0, 0]}, {"bone": "tail", "model": "mobs/leg", "at": [0, 0, 0]}])"),
       "falta la pieza con 'bone': 'body'"},
      {Rig(R"([{"bone": "body", "saddle": true, "model": "mobs/body", "at": [0, 0, 0]}])"),
       "falta la pieza con 'bone': 'body'"},
      {Rig("[" + kBody + "]", R"("variants": {})"),
       "'variants' debe ser una lista de hasta 15 objetos { \"índice\": \"RRGGBB\" }"},
      {Rig("[" + kBody + "]", R"("variants": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}])"),
       "'variants' debe ser una lista de hasta 15 objetos { \"índice\": \"RRGGBB\" }"},
      {Rig("[" + kBody + "]", R"("variants": [["1"]])"), "cada variante debe ser un objeto { \"índice\": \"RRGGBB\" }"},
      {Rig("[" + kBody + "]", R"("variants": [{"0": "#ffffff"}])"), variant},
      {Rig("[" + kBody + "]", R"("variants": [{"256": "#ffffff"}])"), variant},
      {Rig("[" + kBody + "]", R"("variants": [{"0001": "#ffffff"}])"), variant},
      {Rig("[" + kBody + "]", R"("variants": [{"1a": "#ffffff"}])"), variant},
      {Rig("[" + kBody + "]", R"("variants": [{"": "#ffffff"}])"), variant},
      {Rig("[" + kBody + "]", R"("variants": [{"12": "#fffff"}])"), variant},
      {Rig("[" + kBody + "]", R"("variants": [{"12": 16777215}])"), variant},
  };
  for (const CreatureRigFatalCase& c : cases) {
    const creature_test::Parsed p = Parse(c.text);
    EXPECT_FALSE(p.ok) << c.text;
    EXPECT_EQ(p.error, c.error) << c.text;
    EXPECT_TRUE(p.problems.empty()) << c.text;
  }
}

TEST(CreatureRigTest, FactionWithOnlyAnId) {
  const creature_test::Parsed p = Parse(File(R"("spawn": {"count": 5}, "faction": {"id": "city_guards"})"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.factionId, "city_guards");
  // With a faction present, a missing role and pose become warrior and slash, not the 0 of a
  // creature without a faction.
  EXPECT_EQ(p.type.factionRole, static_cast<uint8_t>(FactionRole::Warrior));
  EXPECT_EQ(p.type.factionPose, static_cast<uint8_t>(FactionPose::Slash));
  EXPECT_EQ(p.type.rightHandModel, 65535);
  EXPECT_EQ(p.type.leftHandModel, 65535);
  EXPECT_EQ(p.type.rangedKind, 0);
  EXPECT_EQ(p.type.rangedRange, 0.0f);
  EXPECT_EQ(p.type.projectileModel, 65535);
  // The 5 in the file is overridden: belonging to a faction sets the spawn count to 0.
  EXPECT_EQ(p.type.spawnCount, 0);
}

TEST(CreatureRigTest, FactionWordsAndCodes) {
  struct Case {
    const char* role;
    uint8_t roleCode;
    const char* pose;
    uint8_t poseCode;
  };
  // Each row checks a role and a pose together. Role codes follow the order of the list in the
  // error message, starting at 1. Pose codes do not: gun is 1, block 3, bow 8. The numbers are
  // written out, so reordering either enum fails here.
  const Case cases[] = {{"warrior", 1, "none", 0},   {"shieldbearer", 2, "gun", 1}, {"shooter", 3, "block", 3},
                        {"caster", 4, "staff", 4},   {"leader", 5, "slash", 5},     {"villager", 6, "heavy", 6},
                        {"warrior", 1, "thrust", 7}, {"warrior", 1, "bow", 8}};
  for (const Case& c : cases) {
    const creature_test::Parsed p = Parse(
        File(std::string(R"("faction": {"id": "ogres", "role": ")") + c.role + R"(", "pose": ")" + c.pose + "\"}"));
    ASSERT_TRUE(p.ok) << c.role << " " << c.pose << " " << p.error;
    EXPECT_EQ(p.type.factionRole, c.roleCode) << c.role;
    EXPECT_EQ(p.type.factionPose, c.poseCode) << c.pose;
  }
}

TEST(CreatureRigTest, FactionHandsAndProjectiles) {
  FakeModels models;
  const game::ItemRegistry items = creature_test::TestItems();
  const creature_test::Parsed p = ParseText(File(R"("faction": {"id": "ogres", "role": "shooter", "ranged": "fire",
                          "right": {"model": "items/sword", "grip": [1.5, 2, -64]},
                          "left": {"model": "items/shield", "grip": [0, 0, 64]}})"),
                                            models, &items);
  ASSERT_TRUE(p.ok) << p.error;
  // The right hand, the left hand, then the projectile, then the rig.
  EXPECT_EQ(models.loads, (std::vector<std::string>{"items/sword", "items/shield", "fx/orb_fire", "mobs/body"}));
  // Plain models have even ids in these tests: body 0, head 2, leg 4, sword 6, fire orb 8, arrow
  // 10. The mirrored leg is 5, one above the plain leg.
  EXPECT_EQ(p.type.rightHandModel, 6);
  EXPECT_EQ(p.type.rightGrip[0], 1.5f);
  EXPECT_EQ(p.type.rightGrip[1], 2.0f);
  EXPECT_EQ(p.type.rightGrip[2], -64.0f);
  // An unknown held model keeps the failure id; the registry said why.
  EXPECT_EQ(p.type.leftHandModel, 65535);
  // The grip is read even though the model failed. A held model that cannot load does not end the
  // parse; for a body part the same failure is fatal.
  EXPECT_EQ(p.type.leftGrip[2], 64.0f);
  EXPECT_EQ(p.problems, std::vector<std::string>{"modelo desconocido: items/shield"});
  EXPECT_EQ(p.type.rangedKind, static_cast<uint8_t>(RangedKind::Fire));
  EXPECT_EQ(p.type.projectileModel, 8);
  // A ranged kind given without a range gets 14.
  EXPECT_EQ(p.type.rangedRange, 14.0f);

  // "none" reads no range at all, not even a bad one.
  const creature_test::Parsed q = Parse(File(R"("faction": {"id": "ogres", "ranged": "none", "range": 100})"));
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_EQ(q.type.rangedKind, 0);
  EXPECT_EQ(q.type.rangedRange, 0.0f);
  EXPECT_EQ(q.type.projectileModel, 65535);

  const creature_test::Parsed r = Parse(File(R"("faction": {"id": "ogres", "ranged": "arrow", "range": 40})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.type.rangedKind, static_cast<uint8_t>(RangedKind::Arrow));
  EXPECT_EQ(r.type.projectileModel, 10);
  EXPECT_EQ(r.type.rangedRange, 40.0f);
}

TEST(CreatureRigTest, AppearanceOptions) {
  const creature_test::Parsed p = Parse(File(R"("appearance": [
      {"id": "skin", "name": "Piel", "indices": [1, 0, 2.9, "x", 255, 256],
       "choices": [{"name": "Clara", "color": "#f0c8a0"}, {"color": "bad"}, 5, {"color": "402010"}]},
      {"id": "hair", "indices": [7], "choices": [{"color": "000000"}, {"color": "ffffff"}]}])"));
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.type.appearance.size(), 2u);
  const AppearanceOption& skin = p.type.appearance[0];
  EXPECT_EQ(skin.id, "skin");
  EXPECT_EQ(skin.name, "Piel");
  // From [1, 0, 2.9, "x", 255, 256]: 0 and 256 lie outside 1 to 255, "x" is no number, and 2.9 is
  // cut to 2. Bad entries are skipped without a message as long as a usable one is left.
  EXPECT_EQ(skin.indices, (std::vector<uint8_t>{1, 2, 255}));
  // Names and colours run side by side, so the nameless choice holds its place with an empty name.
  // Of the four choices, the colour "bad" and the 5 are dropped; two are left, the fewest an
  // option may have.
  EXPECT_EQ(skin.choiceNames, (std::vector<std::string>{"Clara", ""}));
  ASSERT_EQ(skin.choiceColors.size(), 2u);
  uint8_t bytes[4];
  // Copying the bytes out checks their order in memory, red first and alpha last, without
  // depending on how the machine orders the bytes of a number.
  std::memcpy(bytes, &skin.choiceColors[0], 4);
  EXPECT_EQ(bytes[0], 0xF0);
  EXPECT_EQ(bytes[1], 0xC8);
  EXPECT_EQ(bytes[2], 0xA0);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(p.type.appearance[1].name, "hair");

  const creature_test::Parsed q = Parse(File(R"("appearance": {"id": "skin"})"));
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_TRUE(q.type.appearance.empty());
}

TEST(CreatureRigTest, PartsBonesParentsAndOffsets) {
  FakeModels models;
  const game::ItemRegistry items = creature_test::TestItems();
  const creature_test::Parsed p = ParseText(Rig(R"([
      {"bone": "body", "model": "mobs/body", "at": [1, 10, 2]},
      {"bone": "head", "parent": "body", "model": "mobs/head", "at": [1, 16, 5], "pivot": [2, 0, 2]},
      {"model": "mobs/leg", "at": [0, 0, 0]},
      {"model": "mobs/leg", "parent": "head", "at": [3, 3, 3]},
      {"bone": "head", "saddle": true, "parent": "body", "model": "mobs/body", "at": [0, 12, 0]},
      {"bone": "foot_r", "model": "mobs/leg", "mirror": true, "at": [2, 0, 0], "rot": [10, 20, 30]}])"),
                                            models, &items);
  ASSERT_TRUE(p.ok) << p.error;
  const CreatureType& t = p.type;
  ASSERT_EQ(t.parts.size(), 6u);
  EXPECT_EQ(t.partOfBone[0], 0);
  EXPECT_EQ(t.partOfBone[1], 1);
  EXPECT_EQ(t.partOfBone[4], 5);
  EXPECT_EQ(t.partOfBone[13], -1);  // extra is never recorded
  EXPECT_EQ(t.partOfBone[2], -1);

  EXPECT_EQ(t.parts[0].bone, 0);
  EXPECT_EQ(t.parts[0].parent, -1);
  EXPECT_EQ(t.parts[0].model, 0);
  EXPECT_EQ(t.parts[0].pivot[0], 4.0f);  // half of 8, 6, 10
  EXPECT_EQ(t.parts[0].pivot[1], 3.0f);
  EXPECT_EQ(t.parts[0].pivot[2], 5.0f);
  EXPECT_EQ(t.parts[0].offset[1], 10.0f);

  EXPECT_EQ(t.parts[1].parent, 0);
  EXPECT_EQ(t.parts[1].pivot[0], 2.0f);
  EXPECT_EQ(t.parts[1].pivot[1], 0.0f);
  // offset is the part's at less its parent's: [1, 16, 5] - [1, 10, 2] = [0, 6, 3]. at itself
  // keeps the place the file gave. Without a parent the two agree, as for the body's 10.
  EXPECT_EQ(t.parts[1].offset[0], 0.0f);
  EXPECT_EQ(t.parts[1].offset[1], 6.0f);
  EXPECT_EQ(t.parts[1].offset[2], 3.0f);
  EXPECT_EQ(t.parts[1].at[1], 16.0f);

  EXPECT_EQ(t.parts[2].bone, kRigSlotExtra);
  EXPECT_EQ(t.parts[3].parent, 1);
  // [3, 3, 3] less the head's [1, 16, 5] gives 2 on x and -13 on y. The parent's at is subtracted,
  // not its offset, which would give 3 and -3.
  EXPECT_EQ(t.parts[3].offset[0], 2.0f);
  EXPECT_EQ(t.parts[3].offset[1], -13.0f);

  // The saddle sits on extra and leaves the head slot to the real head.
  EXPECT_EQ(t.parts[4].saddle, 1);
  EXPECT_EQ(t.parts[4].bone, kRigSlotExtra);
  EXPECT_EQ(t.parts[4].parent, 0);

  // The mirrored leg: the mirrored model entry, its pivot mirrored on x and
  // its y and z turns reversed.
  const RigPart& leg = t.parts[5];
  EXPECT_EQ(leg.mirror, 1);
  EXPECT_EQ(leg.model, 5);
  // Half the leg's width. The middle is its own mirror image, so this value cannot show whether
  // the pivot was mirrored; MirroredPivotGivenInTheFile does.
  EXPECT_EQ(leg.pivot[0], 1.0f);
  EXPECT_NEAR(leg.rot[0], 0.1745f, 1e-4f);
  EXPECT_NEAR(leg.rot[1], -0.3491f, 1e-4f);
  EXPECT_NEAR(leg.rot[2], -0.5236f, 1e-4f);
  // Exact, unlike the three checks above: ten degrees times this very constant in float
  // arithmetic. A conversion done another way could differ in the last bit.
  EXPECT_EQ(leg.rot[0], 10.0f * 0.017453292f);

  ASSERT_EQ(t.variantModels.size(), 1u);
  EXPECT_EQ(t.variantModels[0], (std::vector<uint16_t>{0, 2, 4, 4, 0, 5}));
}

TEST(CreatureRigTest, MirroredPivotGivenInTheFile) {
  const creature_test::Parsed p = Parse(Rig(
      R"([{"bone": "body", "mirror": true, "model": "mobs/body", "pivot": [1, 2, 3], "at": [0, 0, 0], "rot": [0, 0, -360]}])"));
  ASSERT_TRUE(p.ok) << p.error;
  // The body is 8 wide, so x 1 counted from the other side is 8 - 1 = 7; y is untouched.
  EXPECT_EQ(p.type.parts[0].pivot[0], 7.0f);
  EXPECT_EQ(p.type.parts[0].pivot[1], 2.0f);
  EXPECT_EQ(p.type.parts[0].rot[2], 360.0f * 0.017453292f);
}

// The body and 31 more make 32, the limit. extra may repeat, where a second head is fatal.
TEST(CreatureRigTest, TwoExtrasAndThirtyTwoPartsAreFine) {
  std::string parts = "[" + kBody;
  for (int i = 0; i < 31; ++i) parts += R"(, {"bone": "extra", "model": "mobs/leg", "at": [0, 0, 0]})";
  const creature_test::Parsed p = Parse(Rig(parts + "]"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.parts.size(), 32u);
}

TEST(CreatureRigTest, AModelThatCannotLoadEndsTheFile) {
  const creature_test::Parsed p = Parse(Rig(R"([{"bone": "body", "model": "mobs/ghost", "at": [0, 0, 0]}])"));
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "pieza 1: no se pudo cargar el modelo 'mobs/ghost'");
  // One failure leaves two messages: the registry puts its own in problems, and the parse ends
  // with the part's number and the model's name.
  EXPECT_EQ(p.problems, std::vector<std::string>{"modelo desconocido: mobs/ghost"});
  const creature_test::Parsed q = Parse(Rig(R"([{"bone": "body", "at": [0, 0, 0]}])"));
  EXPECT_EQ(q.error, "pieza 1: no se pudo cargar el modelo ''");
}

TEST(CreatureRigTest, VariantsRecolourEveryPart) {
  FakeModels models;
  const game::ItemRegistry items = creature_test::TestItems();
  const creature_test::Parsed p =
      ParseText(Rig("[" + kBody + R"(, {"bone": "tail", "mirror": true, "model": "mobs/leg", "at": [0, 0, 0]}])",
                    R"("variants": [{"12": "#102030", "007": "ffffff", "12": "405060"}, {}])"),
                models, &items);
  ASSERT_TRUE(p.ok) << p.error;
  // The base look and two variants. Row 0 keeps the base ids, and each variant gives both parts
  // new ids, even the empty {}, which changes no colour.
  ASSERT_EQ(p.type.variantModels.size(), 3u);
  EXPECT_EQ(p.type.variantModels[0], (std::vector<uint16_t>{0, 5}));
  EXPECT_EQ(p.type.variantModels[1], (std::vector<uint16_t>{12, 13}));
  EXPECT_EQ(p.type.variantModels[2], (std::vector<uint16_t>{14, 15}));
  // Two variants times two parts, variant by variant: calls 0 and 1 belong to the first, 2 and 3
  // to the second. Call 1 passes 5, the base id of the mirrored tail, together with the mirror
  // flag.
  ASSERT_EQ(models.variantCalls.size(), 4u);
  EXPECT_EQ(models.variantCalls[1].model, 5);
  EXPECT_EQ(models.variantCalls[1].mirror, 1);
  const std::vector<MaterialColor>& colours = models.variantCalls[0].colors;
  // The doubled key 12 is not merged: both entries are passed on in file order with 7 between
  // them, so the JSON object has to keep order and doubles. 007 is read as plain 7.
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0].paletteIndex, 12);
  EXPECT_EQ(colours[0].red, 0x10);
  EXPECT_EQ(colours[0].green, 0x20);
  EXPECT_EQ(colours[0].blue, 0x30);
  EXPECT_EQ(colours[0].alpha, 255);
  EXPECT_EQ(colours[1].paletteIndex, 7);
  EXPECT_EQ(colours[2].paletteIndex, 12);
  EXPECT_EQ(colours[2].red, 0x40);
  EXPECT_TRUE(models.variantCalls[2].colors.empty());
}

TEST(CreatureRigTest, FifteenVariantsGiveSixteenEntries) {
  std::string variants = "[{}";
  // Fourteen more after the {} above make 15, the most allowed, and the base look adds one row to
  // reach 16.
  for (int i = 1; i < 15; ++i) variants += R"(, {"255": "#abcdef"})";
  const creature_test::Parsed p = Parse(Rig("[" + kBody + "]", "\"variants\": " + variants + "]"));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.type.variantModels.size(), 16u);
}

TEST(CreatureRigTest, SlotNamesAndOffsets) {
  // The place in this list is the slot number that indexes partOfBone, so the order must match the
  // parser's.
  const char* names[14] = {"body",        "head", "hand_r", "hand_l", "foot_r",     "foot_l",     "foot_back_r",
                           "foot_back_l", "tail", "wing_r", "wing_l", "foot_mid_r", "foot_mid_l", "extra"};
  for (uint8_t i = 0; i < 14; ++i) {
    uint8_t slot = 99;
    EXPECT_TRUE(RigSlotIndex(names[i], slot));
    EXPECT_EQ(slot, i);
  }
  uint8_t slot = 99;
  EXPECT_FALSE(RigSlotIndex("BODY", slot));
  EXPECT_FALSE(RigSlotIndex("", slot));
  EXPECT_EQ(slot, 99);

  data::JsonValue obj;
  data::JsonError e;
  ASSERT_TRUE(data::ParseJson(R"({"a": [1, 2, 3], "b": [1, 2, 64.01], "c": [1, 2, "3"]})", obj, e));
  float xyz[3] = {9, 9, 9};
  // The last argument says whether the key must be there. A missing key that is not required
  // counts as success and leaves xyz alone, so the caller's default stands.
  EXPECT_TRUE(ReadOffset3(obj, "missing", xyz, false));
  EXPECT_FALSE(ReadOffset3(obj, "missing", xyz, true));
  EXPECT_FALSE(ReadOffset3(obj, "b", xyz, false));
  EXPECT_FALSE(ReadOffset3(obj, "c", xyz, false));
  // b had two good numbers before 64.01 went over the limit, yet the first was not written: a
  // refused list leaves no half-filled result here.
  EXPECT_EQ(xyz[0], 9.0f);
  EXPECT_TRUE(ReadOffset3(obj, "a", xyz, true));
  EXPECT_EQ(xyz[2], 3.0f);
}

}  // namespace
}  // namespace game

#include "render/fauna_meshes.h"

#include <memory>

namespace game {

namespace {

// A picture drawn as layers seen from above. Each of the nine rows runs
// from the head (z = 8) to the tail (z = 0) and holds the layers
// y = firstY, firstY + 1, .. side by side, one space apart; within a layer
// the character at column x is the cell (x, y, z). '.' is empty, every
// other character names a part whose colour the kind's legend gives, so
// kinds that share a shape differ only in colours.
struct FaunaShape {
  int8_t firstY;
  int8_t layers;
  const char* rows[9];
};

struct FaunaColour {
  char part;
  uint8_t colour;  // block palette index
};

struct FaunaPicture {
  const FaunaShape* shape;
  FaunaColour colours[10];
};

// clang-format off
// A songbird perched with its wings half open: beak, eyes, cheeks, breast, cap and tail.
constexpr FaunaShape kSongbird = {2, 4, {
    "......... ......... ......... .........",
    "......... ......... ....k.... .........",
    "......... ....t.... ...ete... ...cbc...",
    "......... ...rar... ..waaaw.. .........",
    "...f.f... ...aaa... .wwaaaww. .........",
    "......... ...aaa... .ww.b.ww. ....w....",
    "......... ....b.... ....b.... .........",
    "......... ......... ....b.... .........",
    "......... ......... ......... .........",
}};
// A gull or eagle gliding: wide wings with dark tips, head and tail feathers, hooked beak.
constexpr FaunaShape kGull = {3, 3, {
    "....s.... ....k.... ....k....",
    "......... ...ehe... ....h....",
    "......... ...hhh... ....h....",
    "....b.... .tvwwwvt. ....w....",
    "....b.... tvwwwwwvt ....w....",
    "....b.... .tvwwwvt. ....w....",
    "......... ....h.... ....w....",
    "......... ...hhh... .........",
    "......... ......... .........",
}};
// A crow, all black with a heavy beak.
constexpr FaunaShape kCrow = {3, 3, {
    "....k.... ....k.... .........",
    "......... ...bbb... ....b....",
    "......... ...bbb... ....b....",
    "....b.... .bbbbbbb. .........",
    "....b.... .bbbbbbb. .........",
    "....b.... .bbbbbbb. .........",
    "......... ....b.... .........",
    "......... ...bbb... .........",
    "......... ......... .........",
}};
// A vulture soaring: broad dark wings, a pale ruff and a bare head.
constexpr FaunaShape kVulture = {3, 3, {
    "......... ......... .........",
    "......... ....k.... .........",
    "......... ...ece... ....d....",
    "......... ...ccc... .........",
    "....b.... dbbbbbbbd ...bbb...",
    "....b.... dbbbbbbbd ...bbb...",
    "......... .dbbbbbd. .........",
    "......... ...dbd... .........",
    "......... ......... .........",
}};
// A woodpecker: black and white wings, red crest, pale breast.
constexpr FaunaShape kWoodpecker = {2, 5, {
    "......... ......... ......... ......... .........",
    "......... ......... ....d.... ......... .........",
    "......... ......... ...dbd... ...drd... ....r....",
    "......... ...ccc... ..wbbbw.. ....b.... ....r....",
    "...f.f... ...bcb... .ddbbbdd. ....b.... .........",
    "......... ...bbb... ..wbbbw.. ....b.... .........",
    "......... ......... ....b.... ......... .........",
    "......... ......... ....d.... ......... .........",
    "......... ......... ......... ......... .........",
}};
// A sky ray of the floating islands: a flat crystal body with glowing edges and horns.
constexpr FaunaShape kSkyRay = {4, 2, {
    "......... .........",
    "...g.g... .........",
    "..ccccc.. ....g....",
    ".lcccccl. ....s....",
    "lcccccccl ...scs...",
    ".lcccccl. ....s....",
    "...ccc... .........",
    "....l.... .........",
    "....l.... .........",
}};
// A bluebird with an orange throat and a pale breast.
constexpr FaunaShape kBluebird = {3, 3, {
    "......... ......... .........",
    "......... ....k.... .........",
    "....o.... ...ebe... ....b....",
    "...rbr... ..wbbbw.. .........",
    "...bbb... .dwbbbwd. .........",
    "...bbb... .dw.b.wd. ....b....",
    "....d.... ....b.... .........",
    "......... ....d.... .........",
    "......... ......... .........",
}};
// A snowy owl: round white body, golden eyes, dark beak and wing marks.
constexpr FaunaShape kOwl = {3, 3, {
    "......... ......... .........",
    "......... ...eke... .........",
    "......... ...www... ...www...",
    "...www... ..wwwww.. ....w....",
    "...www... .dwwwwwd. ....w....",
    "...www... ..wwwww.. .........",
    "......... ....t.... .........",
    "......... ......... .........",
    "......... ......... .........",
}};
// A hovering insect: dark head, striped body along the middle, two pairs of wings.
constexpr FaunaShape kBee = {3, 3, {
    "......... ....d.... .........",
    "......... ....d.... .........",
    "....r.... ...dbd... .........",
    "....c.... .gggbggg. ....b....",
    "....c.... .gggbggg. ....b....",
    "......... ....b.... .........",
    "......... ...bbb... .........",
    "......... ......... .........",
    "......... ......... .........",
}};
// A butterfly: dark body and antennae, wings with a border, inner colour and two spots each.
constexpr FaunaShape kButterfly = {4, 2, {
    "......... .........",
    "..d.b.d.. ...b.b...",
    ".diibiid. ....b....",
    ".dsibisd. ....b....",
    ".siibiis. ....b....",
    "..dibid.. ....b....",
    "...dbd... .........",
    "......... .........",
    "......... .........",
}};
// A shape with one row drawn differently.
constexpr FaunaShape WithRow(FaunaShape shape, int row, const char* cells) {
  shape.rows[row] = cells;
  return shape;
}
// A swallowtail: the butterfly with two tails on its hind wings.
constexpr FaunaShape kSwallowtail = WithRow(kButterfly, 7, "...d.d... .........");
// A dragonfly: long body, big eyes, two pairs of clear wings.
constexpr FaunaShape kDragonfly = {4, 2, {
    "......... .........",
    "......... .........",
    "...ebe... .........",
    "....b.... .........",
    ".wwwbwww. ....b....",
    "..wwbww.. .........",
    "....b.... .........",
    "....b.... .........",
    "....b.... .........",
}};
// An ant: head with mandibles and antennae, thorax, round abdomen, six legs.
constexpr FaunaShape kAnt = {2, 3, {
    "......... ......... .........",
    "......... ...m.m... ...q.q...",
    "......... ....p.... ...eqe...",
    "...q.q... ....p.... ....p....",
    "...q.q... ....p.... ....p....",
    "...q.q... ....p.... ....p....",
    "......... ...ppp... ...ppp...",
    "......... ....p.... .........",
    "......... ......... .........",
}};
// A leafcutter ant carrying a piece of leaf over its head.
constexpr FaunaShape kLeafcutter = {2, 5, {
    "......... ......... ......... ......... .........",
    "......... ...m.m... ...q.q... ......... .........",
    "......... ....p.... ...eqe... ...vvv... ...lll...",
    "...q.q... ....p.... ....p.... ......... ....l....",
    "...q.q... ....p.... ....p.... ......... .........",
    "...q.q... ....p.... ....p.... ......... .........",
    "......... ...ppp... ...ppp... ......... .........",
    "......... ....p.... ......... ......... .........",
    "......... ......... ......... ......... .........",
}};
// A beetle: domed shell with pale wing covers, six legs.
constexpr FaunaShape kBeetle = {2, 4, {
    "......... ......... ......... .........",
    "......... ....d.... ...ede... .........",
    "......... ...ddd... ...fdf... ....f....",
    "..d...d.. ...ddd... ...fdf... ....f....",
    "..d...d.. ...ddd... ...fdf... ....f....",
    "..d...d.. ...ddd... ...fdf... ....f....",
    "......... ...ddd... ...fdf... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
}};
// A tarantula: round body, eight legs, palps, a dirt-brown mark on the back.
constexpr FaunaShape kTarantula = {2, 3, {
    "......... ...d.d... .........",
    "..d...d.. ..ddddd.. ...ede...",
    "......... ..ddddd.. ....d....",
    "......... ..ddddd.. ....m....",
    "..d...d.. ..ddddd.. ...dmd...",
    "......... ...ddd... ....m....",
    "......... ......... .........",
    "......... ......... .........",
    "......... ......... .........",
}};
// A jewel beetle: shining shell over a golden body.
constexpr FaunaShape kJewelBeetle = {2, 3, {
    "......... ......... .........",
    "......... ......... .........",
    "....g.... ...ggg... ...ene...",
    "..l...l.. ...ggg... ...nnn...",
    "..l...l.. ..ggggg.. ...nnn...",
    "..l...l.. ..ggggg.. ...nnn...",
    "......... ...ggg... ...nnn...",
    "......... ......... .........",
    "......... ......... .........",
}};
// A stag beetle with long branched mandibles.
constexpr FaunaShape kStagBeetle = {2, 3, {
    "......... ..jj.jj.. ..j...j..",
    "......... ...j.j... ...j.j...",
    "....j.... ...bbb... ...eje...",
    "..l...l.. ...bbb... ...bbb...",
    "..l...l.. ...bbb... ...bbb...",
    "..l...l.. ...bbb... ...bbb...",
    "......... ...bbb... ...bbb...",
    "......... ......... .........",
    "......... ......... .........",
}};
// A harlequin beetle: orange body, blue wing covers, a yellow spot.
constexpr FaunaShape kHarlequin = {2, 3, {
    "......... ......... .........",
    "......... ......... .........",
    "......... ...ooo... ...ddd...",
    "..d...d.. ...ooo... ...uou...",
    "..d...d.. ..doood.. ...uou...",
    "..d...d.. ...ooo... ...uuu...",
    "......... ...ooo... ...uyu...",
    "......... ......... .........",
    "......... ......... .........",
}};
// A ladybird: red wing covers with a black seam, white eyes.
constexpr FaunaShape kLadybird = {2, 3, {
    "......... ......... .........",
    "......... ......... .........",
    "......... ...wdw... ....d....",
    "...d.d... ...rdr... ...rdr...",
    "...ddd... ...rdr... ...rdr...",
    "...d.d... ...ddd... ...rdr...",
    "......... ......... .........",
    "......... ......... .........",
    "......... ......... .........",
}};
// A crab with one big claw (a fiddler), eyes on stalks.
constexpr FaunaShape kCrab = {2, 4, {
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "......... ..f...f.. ..f...a.. .........",
    "......... ...ooo... ...ooo... ...e.e...",
    "..s...s.. ...ooo... ...ooo... .........",
    "..s...s.. ...ooo... ....o.... .........",
    "..a...a.. ......... ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
}};
// A pale ghost crab with long legs and eyes on stalks.
constexpr FaunaShape kGhostCrab = {2, 4, {
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    ".w.....w. ..wcccw.. ...ccc... ...e.e...",
    ".w..c..w. ..ccccc.. ...ccc... .........",
    ".w.....w. ..wcccw.. ....c.... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
}};
// A toad crouching with its hind legs stretched back.
constexpr FaunaShape kToad = {2, 3, {
    "......... ......... .........",
    "......... ....l.... .........",
    "...l.l... ...mmm... ...e.e...",
    "......... ...mmm... .........",
    "......... ...mmm... ....m....",
    "......... ...mmm... ....m....",
    "..l...l.. ....m.... .........",
    "..l...l.. ......... .........",
    "..l...l.. ......... .........",
}};
// A tree frog with bulging eyes.
constexpr FaunaShape kTreeFrog = {2, 4, {
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "...g.g... ......... ......... .........",
    "......... ...ggg... ...g.g... ...e.e...",
    "......... ...ggg... ....g.... .........",
    "......... ...ggg... ....g.... .........",
    "......... ...ggg... ......... .........",
    "...g.g... ......... ......... .........",
    "......... ......... ......... .........",
}};
// A desert lizard with a long tail.
constexpr FaunaShape kLizard = {2, 3, {
    "......... ......... .........",
    "......... ....s.... .........",
    "......... ...aba... ...e.e...",
    "..s...s.. ...bbb... ....b....",
    "......... ...bbb... ....b....",
    "..s...s.. ...bbb... ....b....",
    "......... ....s.... .........",
    "......... ....s.... .........",
    "......... ....s.... .........",
}};
// A snail: soft body and eye stalks under a spiral shell.
constexpr FaunaShape kSnail = {2, 4, {
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "....c.... ....c.... ...ccc... ...e.e...",
    "....c.... ....c.... ......... .........",
    "...ccc... ...hhh... ....s.... .........",
    "....c.... ...hhh... ....s.... ....h....",
    "....c.... ....c.... ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
}};
// A centipede: long body, many legs, fangs and antennae.
constexpr FaunaShape kCentipede = {2, 3, {
    "....h.... ...oho... ...oho...",
    "...g.g... ....g.... ....g....",
    "...g.g... ....g.... ....g....",
    "...g.g... ....g.... ....g....",
    "...g.g... ....g.... ....g....",
    "...g.g... ....g.... ....g....",
    "...g.g... ....g.... ....g....",
    "...g.g... ...ggg... ....g....",
    "......... ......... .........",
}};
// A firefly: dark head, wings, glowing tail.
constexpr FaunaShape kFirefly = {3, 2, {
    "......... .........",
    "......... .........",
    "....d.... ...d.d...",
    "....c.... ....c....",
    "....l.... ..ww.ww..",
    "...lll... .........",
    "......... .........",
    "......... .........",
    "......... .........",
}};
// A luna moth with long tails and eyespots.
constexpr FaunaShape kLunaMoth = {4, 2, {
    "......... .........",
    "......... ...a.a...",
    ".pttbttp. .........",
    ".pstbtsp. ....b....",
    ".tttbttt. ....b....",
    "..stbts.. .........",
    "...p.p... .........",
    "...p.p... .........",
    "...p.p... .........",
}};
// A moth: furry body, wide wings with eyespots.
constexpr FaunaShape kMoth = {4, 2, {
    "......... .........",
    "......... ...a.a...",
    ".wwqrqww. .........",
    ".wsqrqsw. .........",
    ".wwqrqww. ....r....",
    "..wsrsw.. .........",
    "....r.... .........",
    "......... .........",
    "......... .........",
}};
// A bat: body, ears, fang, membrane wings between dark fingers.
constexpr FaunaShape kBat = {3, 4, {
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "....f.... ....c.... ....c.... .........",
    "....c.... .dmmdmmd. .d.c.c.d. ...c.c...",
    "....d.... .dmmdmmd. ....c.... .........",
    "......... .dmmdmmd. ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
}};
// A great bat with wider wings.
constexpr FaunaShape kBigBat = {3, 4, {
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "....f.... ....c.... ....c.... .........",
    "....c.... dmmmdmmmd d..c.c..d ...c.c...",
    "....d.... dmmmdmmmd ....c.... .........",
    "......... dmmmdmmmd ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
    "......... ......... ......... .........",
}};

constexpr FaunaPicture kPictures[kFaunaKinds] = {
    {&kSongbird, {{'e', 4}, {'f', 93}, {'k', 10}, {'t', 10}, {'c', 11}, {'r', 45}, {'w', 6}, {'a', 72}, {'b', 72}}},  // 0 sparrow (also the picture of kind 48 and above)
    {&kGull, {{'k', 10}, {'s', 9}, {'e', 4}, {'h', 11}, {'b', 11}, {'w', 41}, {'v', 41}, {'t', 4}}},  // 1 gull
    {&kCrow, {{'k', 24}, {'b', 4}}},  // 2 crow
    {&kVulture, {{'k', 10}, {'e', 96}, {'c', 45}, {'d', 4}, {'b', 72}}},  // 3 vulture
    {&kWoodpecker, {{'d', 4}, {'b', 72}, {'c', 45}, {'w', 11}, {'f', 10}, {'r', 9}}},  // 4 woodpecker
    {&kSongbird, {{'e', 4}, {'f', 4}, {'k', 58}, {'t', 10}, {'c', 11}, {'r', 10}, {'w', 4}, {'a', 10}, {'b', 4}}},  // 5 goldfinch
    {&kSkyRay, {{'g', 116}, {'c', 26}, {'l', 66}, {'s', 63}}},  // 6 sky ray
    {&kBluebird, {{'k', 4}, {'e', 4}, {'d', 4}, {'o', 93}, {'r', 45}, {'b', 79}, {'w', 79}}},  // 7 bluebird
    {&kGull, {{'k', 10}, {'s', 10}, {'e', 96}, {'h', 11}, {'b', 6}, {'w', 6}, {'v', 72}, {'t', 72}}},  // 8 eagle
    {&kOwl, {{'e', 96}, {'k', 4}, {'d', 4}, {'t', 72}, {'w', 11}}},  // 9 snowy owl
    {&kSongbird, {{'e', 4}, {'f', 10}, {'k', 11}, {'t', 11}, {'c', 11}, {'r', 11}, {'w', 63}, {'a', 71}, {'b', 71}}},  // 10 cloud bird
    {&kBee, {{'d', 4}, {'r', 9}, {'c', 45}, {'g', 20}, {'b', 82}}},  // 11 hoverfly
    {&kBee, {{'d', 4}, {'r', 96}, {'c', 10}, {'g', 74}, {'b', 92}}},  // 12 hornet
    {&kBee, {{'d', 4}, {'r', 82}, {'c', 45}, {'g', 26}, {'b', 65}}},  // 13 crystal bee
    {&kButterfly, {{'b', 4}, {'d', 4}, {'i', 93}, {'s', 11}}},  // 14 monarch butterfly
    {&kButterfly, {{'b', 4}, {'d', 79}, {'i', 63}, {'s', 11}}},  // 15 blue morpho
    {&kSwallowtail, {{'b', 4}, {'d', 4}, {'i', 10}, {'s', 63}}},  // 16 swallowtail
    {&kButterfly, {{'b', 4}, {'d', 7}, {'i', 10}, {'s', 74}}},  // 17 brimstone butterfly
    {&kButterfly, {{'b', 4}, {'d', 66}, {'i', 65}, {'s', 26}}},  // 18 star butterfly
    {&kDragonfly, {{'w', 26}, {'e', 98}, {'b', 101}}},  // 19 jade dragonfly
    {&kDragonfly, {{'w', 26}, {'e', 108}, {'b', 9}}},  // 20 red dragonfly
    {&kDragonfly, {{'w', 48}, {'e', 102}, {'b', 112}}},  // 21 ice dragonfly
    {&kAnt, {{'e', 4}, {'q', 4}, {'m', 4}, {'p', 72}}},  // 22 ant
    {&kLeafcutter, {{'e', 4}, {'q', 92}, {'m', 92}, {'p', 72}, {'v', 20}, {'l', 7}}},  // 23 leafcutter ant
    {&kAnt, {{'e', 4}, {'q', 33}, {'m', 5}, {'p', 49}}},  // 24 desert ant
    {&kAnt, {{'e', 4}, {'q', 110}, {'m', 110}, {'p', 58}}},  // 25 fire ant
    {&kBeetle, {{'d', 4}, {'e', 24}, {'f', 72}}},  // 26 beetle
    {&kTarantula, {{'d', 4}, {'e', 19}, {'m', 2}}},  // 27 tarantula
    {&kJewelBeetle, {{'e', 4}, {'l', 65}, {'g', 96}, {'n', 98}}},  // 28 jewel beetle
    {&kStagBeetle, {{'j', 6}, {'l', 72}, {'b', 4}, {'e', 24}}},  // 29 stag beetle
    {&kHarlequin, {{'d', 4}, {'o', 93}, {'u', 79}, {'y', 10}}},  // 30 harlequin beetle
    {&kJewelBeetle, {{'e', 108}, {'l', 97}, {'g', 97}, {'n', 97}}},  // 31 obsidian beetle
    {&kLadybird, {{'d', 4}, {'r', 9}, {'w', 11}}},  // 32 ladybird
    {&kCrab, {{'f', 58}, {'a', 49}, {'o', 93}, {'s', 33}, {'e', 4}}},  // 33 fiddler crab
    {&kGhostCrab, {{'w', 11}, {'c', 45}, {'e', 4}}},  // 34 ghost crab
    {&kToad, {{'l', 20}, {'m', 23}, {'e', 4}}},  // 35 toad
    {&kTreeFrog, {{'g', 7}, {'e', 82}}},  // 36 tree frog
    {&kLizard, {{'s', 5}, {'b', 33}, {'a', 49}, {'e', 4}}},  // 37 desert lizard
    {&kSnail, {{'c', 45}, {'h', 95}, {'s', 33}, {'e', 4}}},  // 38 snail
    {&kCentipede, {{'h', 69}, {'g', 72}, {'o', 93}}},  // 39 centipede
    {&kFirefly, {{'d', 4}, {'c', 24}, {'l', 66}, {'w', 72}}},  // 40 firefly
    {&kFirefly, {{'d', 4}, {'c', 24}, {'l', 10}, {'w', 72}}},  // 41 swamp firefly
    {&kFirefly, {{'d', 4}, {'c', 24}, {'l', 9}, {'w', 72}}},  // 42 blood firefly
    {&kLunaMoth, {{'p', 65}, {'t', 82}, {'s', 96}, {'b', 45}, {'a', 4}}},  // 43 luna moth
    {&kMoth, {{'r', 45}, {'q', 45}, {'w', 11}, {'s', 96}, {'a', 4}}},  // 44 white moth
    {&kMoth, {{'r', 45}, {'q', 111}, {'w', 65}, {'s', 96}, {'a', 4}}},  // 45 spore moth
    {&kBat, {{'f', 11}, {'c', 24}, {'d', 4}, {'m', 72}}},  // 46 bat
    {&kBigBat, {{'f', 11}, {'c', 24}, {'d', 4}, {'m', 72}}},  // 47 great bat
};
// clang-format on

uint8_t ColourOf(const FaunaPicture& p, char part) {
  for (const FaunaColour& c : p.colours)
    if (c.part == part) return c.colour;
  return 0;
}

}  // namespace

void DrawFaunaPicture(VoxelGrid32& grid, uint8_t kind) {
  const FaunaPicture& picture = kPictures[kind < kFaunaKinds ? kind : 0];
  const FaunaShape& shape = *picture.shape;
  for (int row = 0; row < 9; ++row) {
    const char* line = shape.rows[row];
    for (int layer = 0; layer < shape.layers; ++layer)
      for (int x = 0; x < 9; ++x) {
        const char part = line[layer * 10 + x];
        if (part != '.') grid.Set(x, shape.firstY + layer, 8 - row, ColourOf(picture, part));
      }
  }
}

SectionMesh& BuildFaunaMesh(SectionMesh& out, uint8_t kind) {
  // Grids kept per thread: the picture is cleared after each call, the
  // empty grids below and above stay empty.
  thread_local std::unique_ptr<VoxelGrid32> picture, below, above;
  if (!picture) {
    picture = std::make_unique<VoxelGrid32>();
    below = std::make_unique<VoxelGrid32>();
    above = std::make_unique<VoxelGrid32>();
    below->sectionY = -1;
    above->sectionY = 1;
  }
  DrawFaunaPicture(*picture, kind);
  MeshSectionInput in;
  in.centre = picture.get();
  in.below = below.get();
  in.above = above.get();
  in.allSolid = 1;
  MeshSection(out, in);
  picture->Clear();
  return out;
}

void BuildFaunaMeshTable(FaunaMeshTable& table, IMeshDevice& device) {
  SectionMesh mesh;
  for (int kind = 0; kind < kFaunaKinds; ++kind) {
    device.DestroyMesh(table.meshes[kind]);
    table.meshes[kind] = device.CreateMesh(BuildFaunaMesh(mesh, static_cast<uint8_t>(kind)));
  }
  table.built = 1;
}

void ReleaseFaunaMeshTable(FaunaMeshTable& table, IMeshDevice& device) {
  for (MeshHandle& mesh : table.meshes)
    if (mesh.id != 0) device.DestroyMesh(mesh);
  table.built = 0;
}

}  // namespace game

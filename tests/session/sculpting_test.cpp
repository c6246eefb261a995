// Sculpting a weapon at an anvil, played through the frame's keys as a
// player would: the place key on an anvil opens the forge, digit keys and
// clicks glue material voxels on (one item each), a short right click takes
// one off, the place key writes them into the weapon. Also the caps, the
// weapon that leaves its slot mid-sculpt, and what a sculpted weapon adds
// to the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/key_bindings.h"
#include "app/settings_keys.h"
#include "core/vector_math.h"
#include "app/ui/batch.h"
#include "../render/recording_render_device.h"
#include "hand_fixture.h"
#include "player/ground_items.h"
#include "session/draw/instanced_life.h"
#include "screens/ui_record.h"
#include "models/model_registry.h"
#include "session/actions/sculpting.h"
#include "session/draw/camera_placement.h"
#include "session/frame/key_actions.h"
#include "session/start/session_start.h"
#include "session/support/save_game.h"
#include "app/keymap.h"

namespace {

using namespace game;
using game::test::HandRig;

struct ForgeRig {
  HandRig rig;
  ModelRegistry models;
  uint16_t sword = 0, stick = 0, iron = 0, fire = 0, filler = 0;
  uint8_t placeKey = DefaultSettingsKeys()[keyslot::kPlaceBlock];

  ForgeRig() {
    sword = Weapon("sword");
    stick = Weapon("stick");  // a weapon without a model
    iron = rig.AddItem("iron_cube");
    fire = rig.AddItem("fire_spirit");
    filler = rig.AddItem("dirt_clod");
    rig.app.models = &models;
    models.itemModels.assign(rig.Items().Count(), ItemModelRow{});
    VoxelModel blade;
    blade.Init(3, 11, 3);
    std::fill(blade.voxels.begin(), blade.voxels.end(), 1);
    ItemModelRow row;
    row.modelId = models.AddVariantFromModel("sword", blade);
    row.grip[0] = 1.5f;
    row.hasTip = 1;
    row.tip[1] = 11.0f;
    models.itemModels[sword] = row;
    // An anvil three blocks ahead, on the grass; the hero looks at it.
    rig.W().EditBlock(16, 65, 19, kAnvilBlock, rig.device);
    SessionState& s = rig.S();
    s.view.camera.yaw = 0.0f;
    s.view.camera.pitch = std::atan2(1.1f, 3.0f);
    rig.window.mouseX = static_cast<int32_t>(rig.window.width / 2);
    rig.window.mouseY = static_cast<int32_t>(rig.window.height / 2);
    rig.Hold(sword);
    Give(1, iron, 3);
  }
  uint16_t Weapon(const std::string& id) {
    ItemDef def;
    def.id = id;
    def.name = id;
    def.weaponType = 1;
    return rig.Items().Add(std::move(def));
  }
  SessionState& S() { return rig.S(); }
  void Give(uint32_t slot, uint16_t id, uint16_t count) {
    S().inventory.slots[slot].id = id;
    S().inventory.slots[slot].count = count;
  }
  uint32_t Count(uint16_t id) {
    uint32_t n = 0;
    for (const ItemStack& st : S().inventory.slots) n += st.id == id ? st.count : 0;
    return n;
  }
  // One frame of keys, the forge's stage and the camera placement.
  void Frame() {
    RunKeyActions(S());
    PlaceCamera(S());
  }
  void PressKey(uint8_t key) {
    rig.window.keyPressed[key] = 1;
    Frame();
  }
  void Click() {
    rig.window.leftClicked = true;
    Frame();
  }
  void RightPress(float travel) {
    rig.window.rightDown = true;
    rig.window.mouseDeltaX = travel;
    Frame();
    rig.window.rightDown = false;
    Frame();
  }
  const std::string& LastMessage() { return S().hudMessages.back().text; }
};

TEST(Sculpting, ASwordTakesMaterialVoxelsAtAnAnvil) {
  ForgeRig f;
  SessionState& s = f.S();
  const float yaw = s.view.camera.yaw, pitch = s.view.camera.pitch;
  f.PressKey(f.placeKey);
  ASSERT_TRUE(s.sculpting.sculptMode);
  f.Frame();
  EXPECT_TRUE(s.panels.uiOpen);
  EXPECT_FALSE(s.hand.worldInteraction);
  EXPECT_EQ(f.LastMessage(),
            "Forja: 1-8 material, clic izq. pegar, clic der. quitar, arrastrar con der. o WASD girar, rueda acercar; " +
                KeyLabel(f.placeKey) + " o Esc para terminar");
  const SculptSession& k = s.sculpting.sculpt;
  EXPECT_FLOAT_EQ(k.target.x, 16.5f);
  EXPECT_FLOAT_EQ(k.target.y, 66.6f);
  EXPECT_FLOAT_EQ(k.target.z, 19.5f);
  EXPECT_EQ(k.maxVoxels, 8u);
  // The camera orbits the weapon and looks straight at it.
  const Vector3 eye = s.view.camera.Position();
  EXPECT_NEAR(Length(Vector3{eye.x - 16.5f, eye.y - 66.6f, eye.z - 19.5f}), 3.2f, 1e-4);

  f.Click();  // no material chosen yet
  EXPECT_EQ(f.LastMessage(), "No llevas ");
  f.PressKey('1');
  EXPECT_EQ(s.sculpting.sculptMaterial, 1);
  f.Click();
  f.Click();
  EXPECT_EQ(k.voxels.size(), 2u);
  EXPECT_EQ(f.Count(f.iron), 1u);
  EXPECT_TRUE(std::all_of(k.voxels.begin(), k.voxels.end(), [](const SculptVoxel& v) { return v.material == 1; }));
  f.rig.window.keyPressed['5'] = 1;
  f.Click();
  EXPECT_EQ(f.LastMessage(), "No llevas Espíritu de Fuego");
  EXPECT_EQ(k.voxels.size(), 2u);

  f.PressKey(f.placeKey);
  EXPECT_FALSE(s.sculpting.sculptMode);
  EXPECT_EQ(f.LastMessage(), "Arma esculpida: 2 cubitos");
  const std::string text = s.inventory.slots[0].sculpt;
  EXPECT_EQ(text.size(), 16u);
  std::vector<SculptVoxel> read;
  DecodeSculptVoxels(text, read);
  EXPECT_EQ(read.size(), 2u);
  EXPECT_FLOAT_EQ(s.view.camera.yaw, yaw);
  EXPECT_FLOAT_EQ(s.view.camera.pitch, pitch);

  // Opened again the weapon brings its voxels; the drawn hero holds the
  // sculpted variant.
  f.PressKey(f.placeKey);
  ASSERT_TRUE(s.sculpting.sculptMode);
  EXPECT_EQ(k.voxels, read);
  f.PressKey(kKeyEscape);
  EXPECT_FALSE(s.sculpting.sculptMode);
  PrepareSculptedHeld(s);
  EXPECT_EQ(f.models.local.sculptedItem, f.sword);
  EXPECT_NE(f.models.local.sculptedHeld.modelId, f.models.itemModels[f.sword].modelId);
  EXPECT_TRUE(f.models.IsModel(f.models.local.sculptedHeld.modelId));
}

// A save while the forge is open (F5, the autosave) keeps the voxels glued
// so far in the saved weapon: their material has already left the bag. The
// live weapon and the forge are left as they were.
TEST(Sculpting, ASaveWhileTheForgeIsOpenKeepsTheVoxelsGluedSoFar) {
  ForgeRig f;
  SessionState& s = f.S();
  f.PressKey(f.placeKey);
  ASSERT_TRUE(s.sculpting.sculptMode);
  f.PressKey('1');
  f.Click();
  f.Click();
  ASSERT_EQ(s.sculpting.sculpt.voxels.size(), 2u);
  const Hero saved = SnapshotHero(s);
  std::vector<SculptVoxel> read;
  DecodeSculptVoxels(saved.inventory.slots[0].sculpt, read);
  EXPECT_EQ(read, s.sculpting.sculpt.voxels);
  EXPECT_EQ(saved.inventory.slots[1].count, 1u) << "two iron cubes spent";
  EXPECT_TRUE(s.inventory.slots[0].sculpt.empty());
  EXPECT_TRUE(s.sculpting.sculptMode);
  // Once the weapon has left its slot the save holds the bag as it is.
  s.inventory.slots[0] = ItemStack{};
  const Hero gone = SnapshotHero(s);
  EXPECT_TRUE(gone.inventory.slots[0].IsEmpty());
}

TEST(Sculpting, OpensOnlyWithAWeaponThatHasAModelLookingAtAnAnvil) {
  {
    ForgeRig f;
    f.S().view.camera.pitch = -0.3f;  // looking over the anvil
    f.PressKey(f.placeKey);
    EXPECT_FALSE(f.S().sculpting.sculptMode);
  }
  {
    ForgeRig f;
    f.rig.Hold(f.iron);
    f.PressKey(f.placeKey);
    EXPECT_FALSE(f.S().sculpting.sculptMode);
    EXPECT_EQ(f.rig.window.keyPressed[f.placeKey], 1);  // left for placing
  }
  {
    ForgeRig f;
    f.rig.Hold(f.stick);
    f.PressKey(f.placeKey);
    EXPECT_FALSE(f.S().sculpting.sculptMode);
    EXPECT_EQ(f.LastMessage(), "Esta arma no se puede esculpir");
  }
  {
    ForgeRig f;
    f.rig.W().EditBlock(16, 65, 19, kTitanAnvilBlock, f.rig.device);
    f.PressKey(f.placeKey);
    EXPECT_TRUE(f.S().sculpting.sculptMode);
  }
}

TEST(Sculpting, ACommonWeaponTakesEightAndADwarfsRareOneFiftyFour) {
  EXPECT_EQ(SculptCap(0, false), 8u);
  EXPECT_EQ(SculptCap(1, false), 16u);
  EXPECT_EQ(SculptCap(3, false), 32u);
  EXPECT_EQ(SculptCap(4, true), 54u);
  EXPECT_EQ(SculptCap(5, false), 48u);
  EXPECT_EQ(SculptCap(200, true), 54u);
  ForgeRig f;
  SessionState& s = f.S();
  f.Give(1, f.iron, 20);
  f.PressKey(f.placeKey);
  f.PressKey('1');
  for (int i = 0; i < 9; ++i) f.Click();
  EXPECT_EQ(s.sculpting.sculpt.voxels.size(), 8u);
  EXPECT_EQ(f.Count(f.iron), 12u);
  EXPECT_EQ(f.LastMessage(), "Esta arma no admite más cubitos (8; más con más rareza)");
  f.PressKey(kKeyEscape);

  ForgeRig d;
  d.S().saving.hero.race = "dwarf";
  d.S().inventory.slots[0].rarity = 4;
  d.PressKey(d.placeKey);
  EXPECT_EQ(d.S().sculpting.sculpt.maxVoxels, 54u);
}

TEST(Sculpting, AShortRightClickTakesTheOuterVoxelOffAndADragOnlyTurns) {
  ForgeRig f;
  SessionState& s = f.S();
  f.PressKey(f.placeKey);
  f.PressKey('1');
  f.Click();
  f.Click();
  ASSERT_EQ(s.sculpting.sculpt.voxels.size(), 2u);
  ASSERT_EQ(f.Count(f.iron), 1u);
  const float yaw = s.sculpting.sculpt.yaw;
  f.RightPress(6.0f);
  EXPECT_EQ(s.sculpting.sculpt.voxels.size(), 2u);
  EXPECT_FLOAT_EQ(s.sculpting.sculpt.yaw, yaw + 0.06f);
  f.RightPress(-6.0f);  // back where it was
  f.RightPress(5.0f);
  EXPECT_EQ(s.sculpting.sculpt.voxels.size(), 1u);
  EXPECT_EQ(f.Count(f.iron), 2u);
  f.PressKey(f.placeKey);
  EXPECT_EQ(f.LastMessage(), "Arma esculpida: 1 cubitos");
}

TEST(Sculpting, AWeaponThatLeavesItsSlotGivesTheSpentMaterialBack) {
  ForgeRig f;
  SessionState& s = f.S();
  f.Give(1, f.iron, 2);
  f.PressKey(f.placeKey);
  f.PressKey('1');
  f.Click();
  f.Click();
  ASSERT_EQ(s.sculpting.sculpt.voxels.size(), 2u);
  ASSERT_EQ(f.Count(f.iron), 0u);
  // The weapon goes to the bag; the next frame the forge closes.
  s.inventory.slots[20] = s.inventory.slots[0];
  s.inventory.slots[0].Clear();
  f.Frame();
  EXPECT_FALSE(s.sculpting.sculptMode);
  EXPECT_EQ(f.Count(f.iron), 2u);
  EXPECT_TRUE(s.inventory.slots[20].sculpt.empty());  // it left before it was written

  // With the bag full the material lands at the hero's feet.
  ForgeRig g;
  SessionState& t = g.S();
  g.Give(1, g.iron, 2);
  g.PressKey(g.placeKey);
  g.PressKey('1');
  g.Click();
  g.Click();
  for (uint32_t i = 0; i < 36; ++i) g.Give(i, g.filler, 99);
  g.Frame();
  EXPECT_FALSE(t.sculpting.sculptMode);
  uint32_t onGround = 0;
  for (const GroundItem& item : t.groundItems.items) onGround += item.id == g.iron ? item.count : 0;
  EXPECT_EQ(onGround, 2u);
}

TEST(Sculpting, AWeaponThatLeavesCarriesTheVoxelsItCameWith) {
  ForgeRig f;
  SessionState& s = f.S();
  f.Give(1, f.iron, 3);
  f.PressKey(f.placeKey);
  f.PressKey('1');
  f.Click();
  f.PressKey(f.placeKey);  // one voxel written into the weapon
  ASSERT_EQ(f.Count(f.iron), 2u);
  f.PressKey(f.placeKey);
  f.RightPress(0.0f);  // taken off again: refunded
  ASSERT_EQ(f.Count(f.iron), 3u);
  s.inventory.slots[0].Clear();  // the weapon leaves still holding it
  f.Frame();
  EXPECT_FALSE(s.sculpting.sculptMode);
  EXPECT_EQ(f.Count(f.iron), 2u);  // no voxel is paid for twice
}

// The forge's eight materials by their digit key, each with its own item.
struct EightMaterials {
  uint16_t item[9] = {};
  explicit EightMaterials(ForgeRig& f) {
    const char* const ids[9] = {"",           "iron_cube",   "wood_cube",    "steel_cube", "gold_cube", "fire_spirit",
                                "ice_spirit", "wind_spirit", "poison_spirit"};
    item[1] = f.iron;
    item[5] = f.fire;
    for (uint32_t m = 1; m <= 8; ++m) {
      if (item[m] == 0) item[m] = f.rig.AddItem(ids[m]);
      f.Give(m, item[m], 2);  // slots 1..8 of the hotbar
    }
  }
};

// A weapon that leaves the forge mid-sculpt settles every material the
// sculpt spent, the forge's last (Espíritu de Veneno) as well as its first:
// a common sword takes one voxel of each of the eight, exactly its cap, and
// each comes back when the sword goes into the bag.
TEST(Sculpting, AWeaponThatLeavesGivesBackEachOfTheEightMaterials) {
  ForgeRig f;
  SessionState& s = f.S();
  const EightMaterials m(f);
  f.PressKey(f.placeKey);
  ASSERT_TRUE(s.sculpting.sculptMode);
  for (uint8_t k = 1; k <= 8; ++k) {
    f.rig.window.keyPressed['0' + k] = 1;
    f.Click();
    ASSERT_EQ(s.sculpting.sculpt.voxels.size(), k) << "material " << int(k);
    ASSERT_EQ(f.Count(m.item[k]), 1u) << "material " << int(k);
  }
  ASSERT_EQ(s.sculpting.sculpt.voxels.size(), s.sculpting.sculpt.maxVoxels);
  s.inventory.slots[20] = s.inventory.slots[0];
  s.inventory.slots[0].Clear();
  f.Frame();
  EXPECT_FALSE(s.sculpting.sculptMode);
  for (uint32_t k = 1; k <= 8; ++k) EXPECT_EQ(f.Count(m.item[k]), 2u) << "material " << k;
  EXPECT_TRUE(s.inventory.slots[20].sculpt.empty());
}

// The other way round: a poison voxel the sword already carried, taken off
// in this sculpt (its spirit refunded), leaves with the sword, so the
// refund is taken back; the iron glued instead comes back.
TEST(Sculpting, AWeaponThatLeavesTakesBackTheRefundOfItsOwnLastMaterial) {
  ForgeRig f;
  SessionState& s = f.S();
  const EightMaterials m(f);
  f.PressKey(f.placeKey);
  f.rig.window.keyPressed['8'] = 1;
  f.Click();
  f.PressKey(f.placeKey);  // the poison voxel is written into the sword
  ASSERT_EQ(f.Count(m.item[8]), 1u);
  f.PressKey(f.placeKey);
  f.RightPress(0.0f);  // taken off again: refunded
  ASSERT_TRUE(s.sculpting.sculpt.voxels.empty());
  ASSERT_EQ(f.Count(m.item[8]), 2u);
  f.rig.window.keyPressed['1'] = 1;
  f.Click();
  ASSERT_EQ(f.Count(m.item[1]), 1u);
  s.inventory.slots[0].Clear();  // the sword leaves with its poison voxel
  f.Frame();
  EXPECT_FALSE(s.sculpting.sculptMode);
  EXPECT_EQ(f.Count(m.item[8]), 1u) << "the voxel on the sword is paid for once";
  EXPECT_EQ(f.Count(m.item[1]), 2u);
  for (uint32_t k = 2; k <= 7; ++k) EXPECT_EQ(f.Count(m.item[k]), 2u) << "material " << k;
}

TEST(Sculpting, TheWheelAndTheMovementKeysTurnTheViewNotTheHotbar) {
  ForgeRig f;
  SessionState& s = f.S();
  f.PressKey(f.placeKey);
  const float distance = s.sculpting.sculpt.distance;
  f.rig.window.wheel = 1.0f;
  f.Frame();
  EXPECT_FLOAT_EQ(s.sculpting.sculpt.distance, distance - 0.35f);
  EXPECT_EQ(s.inventory.selectedSlot, 0u);
  f.PressKey('3');  // a material, not a hotbar slot
  EXPECT_EQ(s.inventory.selectedSlot, 0u);
  EXPECT_EQ(s.sculpting.sculptMaterial, 3);
  s.time.frameDtF = 0.5f;
  const float pitch = s.sculpting.sculpt.pitch;
  f.rig.window.keyDown[DefaultSettingsKeys()[keyslot::kForward]] = 1;
  f.Frame();
  EXPECT_FLOAT_EQ(s.sculpting.sculpt.pitch, pitch - 0.6f);
  EXPECT_EQ(s.input.moveForward, 0.0f);
}

TEST(Sculpting, ThePanelListsTheMaterialsCarriedAndTheVoxelCount) {
  ForgeRig f;
  SessionState& s = f.S();
  UiBatch closed = uirecord::FontBatch();
  DrawSculptPanel(s, closed);
  EXPECT_TRUE(closed.vertices.empty());
  f.PressKey(f.placeKey);
  f.PressKey('1');
  f.Click();
  UiBatch batch = uirecord::FontBatch();
  DrawSculptPanel(s, batch);
  const std::vector<uirecord::Quad> rects = uirecord::Rects(batch);
  EXPECT_TRUE(uirecord::HasRect(rects, 8, 60, 250, 258, 0xbe120c0au));
  EXPECT_TRUE(uirecord::HasRect(rects, 12, 87, 234, 20, 0x3c78d6ffu));          // the chosen row
  EXPECT_TRUE(uirecord::HasRect(rects, 16, 91, 12, 12, 0xffb8aea8u));           // iron's swatch
  EXPECT_TRUE(uirecord::HasRect(rects, 16, 91 + 7 * 22, 12, 12, 0xff3cf096u));  // poison's
  const std::vector<uirecord::TextRun> texts = uirecord::Texts(batch);
  struct Line {
    std::string text;
    float x, y;
    uint32_t colour;
  };
  const Line lines[] = {
      {"Forja de escultura", 16, 68, 0xff78d6ffu},
      {"1  Hierro  x2", 36, 90, 0xffc8f0ffu},
      {"5  Espíritu de Fuego  x0", 36, 90 + 4 * 22, 0xff807878u},
      {"Cubitos: 1 / 8", 16, 272, 0xffffe6c8u},
  };
  for (const Line& l : lines) {
    const uirecord::TextRun* run = uirecord::FindText(texts, l.text);
    ASSERT_NE(run, nullptr) << l.text;
    EXPECT_FLOAT_EQ(run->x, l.x) << l.text;
    EXPECT_FLOAT_EQ(run->y, l.y) << l.text;
    EXPECT_EQ(run->colour, l.colour) << l.text;
  }
}

TEST(Sculpting, ASculptedWeaponAddsItsMaterialsPerVoxel) {
  SculptTuning tuning;
  tuning[5].stats.armor = 1.0f;
  HitEffect burn;
  burn.chance = 0.15f;
  burn.value = 0.4f;
  tuning[5].effects.push_back(burn);
  tuning[1].stats.damage = 0.04f;
  tuning[1].scaleValue = true;
  tuning[1].effects.push_back(burn);
  struct Case {
    std::string text;
    float armor, damage;
    size_t effects;
    float chance, value;
  };
  const Case cases[] = {
      {"0000000500000005000000050000000500000005", 5.0f, 0.0f, 1, 0.75f, 0.4f},
      {"000000050000000500000005000000050000000500000005000000050000000500000005", 9.0f, 0.0f, 1, 1.0f, 0.4f},
      {"0000000100000001", 0.0f, 0.08f, 1, 0.15f, 0.8f},
      {"000000010000000Z", 0.0f, 0.0f, 0, 0.0f, 0.0f},  // a broken text adds nothing
  };
  for (const Case& c : cases) {
    ItemStack held;
    held.id = 1;
    held.count = 1;
    held.sculpt = c.text;
    EquipmentTotals totals;
    AddSculptBonus(tuning, held, totals);
    EXPECT_FLOAT_EQ(totals.stats.armor, c.armor) << c.text;
    EXPECT_NEAR(totals.stats.damage, c.damage, 1e-6) << c.text;
    ASSERT_EQ(totals.effects.size(), c.effects) << c.text;
    if (c.effects == 0) continue;
    EXPECT_FLOAT_EQ(totals.effects[0].chance, c.chance) << c.text;
    EXPECT_FLOAT_EQ(totals.effects[0].value, c.value) << c.text;
  }
}

// A device that keeps where each model was drawn.
class ModelSpotDevice : public game::test::RecordingRenderDevice {
 public:
  std::vector<Vector3> modelsAt;
  void DrawModel(MeshHandle, const float* m, uint32_t) override { modelsAt.push_back(Vector3{m[12], m[13], m[14]}); }
};

// A sculpted sword dropped on the grass lies there as its own figure, its
// foot at the item's bobbing height and its middle over the item, not as a
// small block; a plain sword, and a sculpted one without a model, stay blocks.
TEST(Sculpting, ADroppedSculptedWeaponLiesAsItsFigure) {
  ForgeRig f;
  SessionState& s = f.S();
  ModelSpotDevice device;
  IRenderDevice* before = s.platform.device;
  s.platform.device = &device;
  ItemStack sculpted;
  sculpted.id = f.sword;
  sculpted.count = 1;
  sculpted.sculpt = EncodeSculptVoxels({SculptVoxel{1, 11, 1, 1}});
  ASSERT_FALSE(sculpted.sculpt.empty());
  GroundItem lying;
  lying.id = f.sword;
  lying.count = 1;
  lying.stack = sculpted;
  lying.position = Vector3{10.5f, 65.0f, 12.5f};
  s.groundItems.items = {lying};
  DrawAmbientLife(s);
  ASSERT_EQ(device.modelsAt.size(), 1u);
  const Vector3 at = device.modelsAt[0];
  EXPECT_FLOAT_EQ(at.y, 65.12f);  // no bob at age 0
  EXPECT_NEAR(at.x, 10.5f, 0.3f);
  EXPECT_LT(at.x, 10.5f);  // the figure's box is centred on the item
  EXPECT_NEAR(at.z, 12.5f, 0.3f);

  ItemStack plain = sculpted;
  plain.sculpt.clear();
  GroundItem plainLying = lying;
  plainLying.stack = plain;
  GroundItem stick = lying;
  stick.id = stick.stack.id = f.stick;
  const std::vector<GroundItem> three = {lying, plainLying, stick};
  BlockInstanceLists lists;
  FillGroundItemInstances(three, s.app.itemContent->items, lists, s.app.models);
  size_t blocks = 0;
  for (const auto& list : lists) blocks += list.size();
  EXPECT_EQ(blocks, 2u);
  FillGroundItemInstances(three, s.app.itemContent->items, lists, nullptr);
  blocks = 0;
  for (const auto& list : lists) blocks += list.size();
  EXPECT_EQ(blocks, 3u);
  s.groundItems.items.clear();
  ReleaseSculptedModels(s.sculpting.cache, f.models, &device);
  f.models.ReleaseMeshes(&device);
  s.platform.device = before;
}

}  // namespace

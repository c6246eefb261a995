/*
 * Draws the hero beside the list or the form: a 3D figure standing on a flat pedestal, with a hint
 * and the hero's details below. PedestalTop is the common anchor, so the pedestal, the figure's
 * feet and the texts move together when the mode changes. While a hero is being created the figure
 * follows the form's race and choices; otherwise it follows the hero loaded in the preview.
 * Drawing the figure clears the depth and replaces the device's camera, environment and lights, so
 * 3D drawn after it has to set its own.
 */
#include "screens/hero_preview.h"

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/widgets.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/progression.h"
#include "models/model_registry.h"
#include "models/race_variants.h"
#include "models/rig_draw.h"
#include "player/race_text.h"
#include "render/device.h"
#include "app/ui/palette.h"
#include "core/translation.h"

namespace game {

namespace {

// The tangent of half the preview's vertical field of view (0.68 radians).
constexpr float kHalfFovTangent = 0.35373688f;
// Half the view's height at the figure's distance, 4.5 x the tangent.
constexpr float kHalfViewHeight = 1.591816f;
// The camera stands 4.5 units from the figure, well between the two planes.
constexpr float kNearPlane = 0.02f;
constexpr float kFarPlane = 32.0f;
// A figure 1.9 units tall fills the figure height on screen.
constexpr float kFigureUnits = 1.9f;

bool HasSelectedHero(const HeroesScreen& s) {
  // The selection can be negative or out of date with the list, so both ends are checked before it
  // is used as an index.
  return !s.heroes.empty() && s.selected >= 0 && static_cast<size_t>(s.selected) < s.heroes.size();
}

// The held stack of the hero's hotbar, or null.
const ItemStack* HeldStack(const Hero& hero) {
  const uint32_t slot = hero.selectedSlot;
  // The slot comes from the hero's data; a number past the hotbar counts as an empty hand.
  if (slot >= kHotbarSlots) return nullptr;
  const ItemStack& stack = hero.inventory.slots[slot];
  // A stack needs both an item and a count, so one with an id and a count of 0 is not held. The
  // pointer leads into `hero` and lasts no longer than it.
  return stack.id != kNoItem && stack.count != 0 ? &stack : nullptr;
}

// The race type the figure is drawn with, or -1.
int32_t FigureTypeIndex(const HeroesScreen& s, const ModelRegistry& models) {
  if (models.races == nullptr || models.races->empty()) return -1;
  if (s.mode == HeroScreenMode::Create) {
    return CreatureTypeAt(models, s.form.raceIndex) != nullptr
               ? static_cast<int32_t>(std::min<size_t>(s.form.raceIndex, models.races->size() - 1))
               : -1;
  }
  // Outside the form there is a figure only for a selected hero.
  if (!HasSelectedHero(s)) return -1;
  // A race that is not among the loaded ones is drawn as a human, and without a human as the first
  // race, so a selected hero still has a figure.
  int32_t at = FindCreatureTypeIndex(*models.races, s.preview.hero.race);
  if (at < 0) at = FindCreatureTypeIndex(*models.races, "human");
  return at < 0 ? 0 : at;
}

// A perspective for a view that looks along +z, with the translation in the last row. m[11]
// carries the distance into w, and the depth after the division runs from 0 at the near plane to 1
// at the far one.
Matrix4 PreviewProjection(float aspect) {
  Matrix4 p;
  p.m[0] = 1.0f / (aspect * kHalfFovTangent);
  p.m[5] = 1.0f / kHalfFovTangent;
  p.m[10] = kFarPlane / (kFarPlane - kNearPlane);
  p.m[11] = 1.0f;
  p.m[14] = -kNearPlane * kFarPlane / (kFarPlane - kNearPlane);
  p.m[15] = 0.0f;
  return p;
}

// A hero whose file cannot be read has no details to show: the panel says
// so, with the reader's whole message (the file and why), instead of the
// figures of the new hero the figure stands in for.
void DrawDamagedDetails(const HeroEntry& entry, UiBatch& batch, const HeroesLayout& l, float pedestalY) {
  const float py = pedestalY + 38;
  const float dx = l.previewX + 28;
  const float tw = l.previewW - 56;
  // Reaches down to 16 above the bottom of the surrounding panel, wherever the pedestal puts the
  // top.
  const float ph = l.panelH - (py - l.top) - 16;
  batch.FillRect(Rgba(28, 16, 20, 215), l.previewX + 16, py, l.previewW - 32, ph);
  batch.DrawFrameChecked(Rgba(220, 80, 80, 200), l.previewX + 16, py, l.previewW - 32, ph, 1.0f);
  batch.DrawTextShadowed("SU ARCHIVO NO SE PUEDE ABRIR", Rgba(235, 120, 110), dx, py + 10, 1.0f);
  const float gap = 3.0f;
  // The message can wrap over several lines, so the advice below it starts from the height where
  // the message ended.
  const float next = DrawWrappedText(batch, entry.loadError.c_str(), Rgba(230, 215, 215), dx, py + 32, tw, gap);
  DrawWrappedText(batch, "El juego no lo toca: arréglalo o apártalo de la carpeta characters.", Rgba(190, 200, 210), dx,
                  next + 10, tw, gap);
}

// Lists the previewed hero's level, race, modifiers, backpack and biomes, from py down. The lines
// after the modifiers shift with them; the last line is tied to the bottom of the box.
void DrawDetails(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l,
                 float pedestalY) {
  const Hero& hero = s.preview.hero;
  const float py = pedestalY + 38;
  const float dx = l.previewX + 28;
  const float tw = l.previewW - 56;
  const float ph = l.panelH - (py - l.top) - 16;
  batch.FillRect(Rgba(16, 20, 28, 210), l.previewX + 16, py, l.previewW - 32, ph);
  batch.DrawFrameChecked(Rgba(70, 85, 105, 160), l.previewX + 16, py, l.previewW - 32, ph, 1.0f);
  batch.DrawTextShadowed("DATOS DEL HÉROE", Rgba(180, 205, 235), dx, py + 10, 1.0f);

  static const ProgressionRules kDefaultRules;
  const ProgressionRules& rules = ctx.progression != nullptr ? *ctx.progression : kDefaultRules;
  std::string level;
  float fraction = 1.0f;
  // A level of 0, or one at or above the maximum, takes the other branch and keeps the full bar
  // that `fraction` starts with.
  if (hero.level >= 1 && hero.level < rules.maxLevel) {
    // At least 1, since it is divided by below.
    const uint64_t need = std::max<uint64_t>(XpNeeded(rules, hero.level), 1);
    level =
        "Nivel " + std::to_string(hero.level) + " · " + std::to_string(hero.xp) + " / " + std::to_string(need) + " XP";
    // XP beyond the need stops at a full bar: 150 of 100 is drawn as 1, not 1.5.
    fraction = std::min(1.0f, static_cast<float>(static_cast<double>(hero.xp) / static_cast<double>(need)));
  } else {
    level = "Nivel " + std::to_string(hero.level) + " (Máximo alcanzado)";
  }
  batch.DrawTextShadowed(level.c_str(), palette::kAccent, dx, py + 28, 1.0f);
  batch.FillRect(Rgba(25, 30, 40, 220), dx, py + 46, tw, 6);
  batch.DrawFrameChecked(Rgba(60, 75, 95, 180), dx, py + 46, tw, 6, 1.0f);
  // The filling lies one unit inside the frame on each side, hence the width less 2.
  if (fraction > 0) batch.FillRect(palette::kAccent, l.previewX + 29, py + 47, (tw - 2) * fraction, 4);

  const BuiltinRace* race = FindRace(hero.race);
  const CreatureType* type = nullptr;
  if (ctx.models != nullptr && ctx.models->races != nullptr) {
    const int32_t at = FindCreatureTypeIndex(*ctx.models->races, hero.race);
    // The type serves to put the appearance into words; if it is not found, DescribeAppearance
    // gives the original look.
    if (at >= 0) type = &(*ctx.models->races)[static_cast<size_t>(at)];
  }
  const std::string raceLine = FitTextWithEllipsis(batch,
                                                   "Raza: " + (race != nullptr ? std::string(race->name) : hero.race) +
                                                       " · " + DescribeAppearance(type, hero.appearance),
                                                   tw);
  batch.DrawTextShadowed(raceLine.c_str(), Rgba(210, 220, 230), dx, py + 60, 1.0f);
  const std::string modifiers =
      DescribeRaceModifiers(ctx.races, hero.race, race != nullptr ? race->summary : std::string_view());
  const float below = DrawWrappedText(batch, modifiers.c_str(), Rgba(130, 230, 150), dx, py + 78, tw, 1);
  // The modifiers have 18 units, from 78 to 96, before they push the next lines down: a text that
  // ends at py + 114 moves the backpack and the biomes by 18.
  const float extra = std::max(0.0f, below - (py + 96));

  // Counts filled slots, not pieces: one stack of 20 adds 1.
  uint32_t carried = 0;
  for (const ItemStack& stack : hero.inventory.slots)
    if (stack.id != kNoItem && stack.count >= 1) ++carried;
  std::string backpack = "Mochila: " + std::to_string(carried) + " objetos guardados";
  if (const ItemStack* held = HeldStack(hero); held != nullptr && ctx.items != nullptr) {
    if (const ItemDef* def = ctx.items->Get(held->id)) backpack += " (En mano: " + def->name + ")";
  }
  // Cut to fit once in the shown language: a cut text finds no translation.
  backpack = FitTextWithEllipsis(batch, Tr(backpack), tw);
  batch.DrawTextShadowed(backpack.c_str(), Rgba(200, 215, 230), dx, py + 98 + extra, 1.0f);
  const std::string biomes = "Biomas pisados: " + std::to_string(hero.biomes.size()) + " diferentes";
  batch.DrawTextShadowed(biomes.c_str(), Rgba(200, 215, 230), dx, py + 116 + extra, 1.0f);
  const std::string travels = FitTextWithEllipsis(batch, "Viaja con sus objetos y su nivel a cualquier mundo", tw);
  batch.DrawTextShadowed(travels.c_str(), Rgba(140, 160, 180), dx, py + ph - 22, 1.0f);
}

}  // namespace

// Names the first option whose choice is not 0, the original look, and leaves out the later ones:
// with choices 0, 2, 1 it gives the second option with its choice 2. A choice beyond the option's
// names is passed over.
std::string DescribeAppearance(const CreatureType* type, const std::vector<uint8_t>& choices) {
  if (type == nullptr) return "aspecto original";
  // The hero's choices may be more or fewer than the options its race has now, so only the pairs
  // are compared.
  const size_t common = std::min(type->appearance.size(), choices.size());
  for (size_t i = 0; i < common; ++i) {
    const AppearanceOption& option = type->appearance[i];
    const uint8_t c = choices[i];
    if (c != 0 && c < option.choiceNames.size()) return option.name + ": " + option.choiceNames[c];
  }
  return "aspecto original";
}

// In the form the pedestal stands 44 above the buttons and so moves with them; in the other modes
// it keeps 230 below the panel's top.
float PedestalTop(const HeroesScreen& s, const HeroesLayout& l) {
  return s.mode == HeroScreenMode::Create ? l.formButtonsTop - 44 : l.top + 230;
}

void TurnHeroPreview(HeroPreview& p, const HeroesLayout& l, float mouseX, bool held, float dt) {
  // A drag goes on wherever the pointer goes until the button is let go.
  if (held && (p.dragging || (mouseX >= l.previewX && mouseX < l.previewX + l.previewW))) {
    p.dragging = true;
    // 100 units to the right turn the figure by -1.5 radians. previousMouseX is only read here, so
    // the caller has to renew it after each frame or the same movement would count again.
    p.yaw -= (mouseX - p.previousMouseX) * 0.015f;
  } else {
    p.dragging = false;
    // Scaled by dt, so the idle turn does not depend on the frame rate.
    p.yaw += 0.45f * dt;
  }
}

void DrawHeroPedestal(const HeroesScreen& s, UiBatch& batch, const HeroesLayout& l) {
  const float y = PedestalTop(s, l);
  // Both bars are centred in the preview column, which leaves the inner one 12 in from each end.
  const float outerX = l.previewX + (l.previewW - 220) / 2;
  batch.FillRect(Rgba(32, 38, 48, 220), outerX, y, 220, 14);
  batch.DrawFrameChecked(Rgba(70, 85, 105, 180), outerX, y, 220, 14, 1.0f);
  batch.FillRect(Rgba(12, 14, 18, 190), l.previewX + (l.previewW - 196) / 2, y + 2, 196, 6);
}

void DrawHeroFigure(HeroesScreen& s, const HeroScreenContext& ctx, IRenderDevice* device, const HeroesLayout& l,
                    float dt) {
  if (device == nullptr || ctx.models == nullptr) return;
  ModelRegistry& models = *ctx.models;
  const int32_t index = FigureTypeIndex(s, models);
  if (index < 0) return;
  const CreatureType& type = (*models.races)[static_cast<size_t>(index)];
  const bool create = s.mode == HeroScreenMode::Create;
  const std::vector<uint8_t>& appearance = create ? s.form.appearance : s.preview.hero.appearance;
  // Has to come before the drawing, which needs the variant it returns for these choices.
  const uint32_t variant = EnsureTypeModels(models, device, static_cast<uint32_t>(index), appearance);
  ItemModelRow held;
  // A hero still being created has no inventory to hold from, so the row stays at its default.
  if (!create) {
    if (const ItemStack* stack = HeldStack(s.preview.hero)) held = models.ItemModelFor(stack->id);
  }

  const float W = l.width;
  const float H = l.height;
  const std::array<float, 16> look = MakeLookAt(Vector3{0, 1, 4.5f}, Vector3{0, 1, 0}, Vector3{0, 1, 0});
  Matrix4 view;
  std::copy(look.begin(), look.end(), view.m);
  Matrix4 viewProjection;
  Matrix4::Multiply(viewProjection, view, PreviewProjection(W / H));
  // Without this the depth left by earlier drawing could hide the figure.
  device->ClearDepth();
  device->SetCamera(viewProjection.Data(), Vector3{0, 1, 4.5f});
  // The figure stands in the screen's own daylight, not in whatever light the
  // last world left on the device: after a night out it was a black shape.
  device->SetEnvironment(kRestingEnvironment);
  device->SetPointLights(nullptr, 0);
  device->SetModelLight(0.0f, 1.0f);

  const float pedestalY = PedestalTop(s, l);
  // Turns the pedestal's place on screen into the range -1 to 1: a column centred at 750 of 1000
  // gives 0.5. The y axis is flipped, since the screen counts downwards, and the feet go 3 below
  // the pedestal's top.
  const float ndcX = 2 * ((l.previewX + l.previewW / 2) / W - 0.5f);
  const float ndcY = 1 - 2 * (pedestalY + 3) / H;
  // The camera looks along -z, so world +x lies to the left on screen and x is negated. The 1
  // added to y is the height of the camera.
  const Vector3 at{-ndcX * kHalfViewHeight * W / H, ndcY * kHalfViewHeight + 1, 0};
  const float figureHeight = create ? (pedestalY - l.top - 44) * 0.85f : 180.0f;
  // Height on screen to model scale: 180 on a screen 720 high is 0.5 of the half view, 0.5 x
  // 1.5918 = 0.796 units, and over 1.9 units that is a scale of about 0.419.
  const float scale = (figureHeight / (H / 2)) * kHalfViewHeight / kFigureUnits;

  RigPose pose;
  pose.bodyYaw = s.figure.yaw;
  RigAnimInput in;
  in.onGround = 1;
  // The look turns with the body, so the head keeps facing forward while the figure spins.
  in.lookYaw = s.figure.yaw;
  PoseRig(type, in, s.figure.anim, pose, dt);
  DrawRiggedModelIfAny(device, models, type, pose, at, held, scale, variant, ItemModelRow(), CharacterAppearance());
}

void DrawHeroPreviewTexts(const HeroesScreen& s, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& l) {
  batch.DrawTextShadowed("VISTA PREVIA 3D", Rgba(160, 185, 210), l.previewX + 16, l.top + 14, 1.0f);
  const float pedestalY = PedestalTop(s, l);
  // The hint is left out while a deletion is being confirmed.
  if (s.mode != HeroScreenMode::ConfirmDelete) {
    const char* hint = "Arrastra con el ratón para rotar el personaje";
    const uint32_t colour = s.mode == HeroScreenMode::Create ? Rgba(140, 155, 170) : Rgba(135, 150, 165);
    batch.DrawTextShadowed(hint, colour, l.previewX + (l.previewW - batch.MeasureText(hint, 1.0f)) / 2, pedestalY + 18,
                           1.0f);
  }
  // The details belong to the list; the form and the deletion prompt go without them.
  if (s.mode != HeroScreenMode::List || !HasSelectedHero(s)) return;
  const HeroEntry& entry = s.heroes[static_cast<size_t>(s.selected)];
  if (entry.loadResult == LoadResult::Refused) {
    DrawDamagedDetails(entry, batch, l, pedestalY);
  } else {
    DrawDetails(s, ctx, batch, l, pedestalY);
  }
}

}  // namespace game

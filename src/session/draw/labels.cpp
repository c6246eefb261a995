/*
 * Draws text and health bars tied to creatures and the hero: damage numbers, the boss bar, the
 * label of the last struck creature and the worn title. The DrawSession functions pick data out of
 * the session state and hand it to drawing functions that take plain values. World positions pass
 * through OnScreen, and whatever cannot be projected is skipped for that frame. Drawing is not
 * free of side effects: the struck marker's timer runs down while its label is handled, so that
 * path should run once a frame. Damage numbers are aged separately by AgeDamageNumbers.
 */
#include "session/draw/labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "content/creature_defs/creature_content.h"
#include "core/vector_math.h"
#include "session/session_state.h"
#include "session/world/companion_step.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr float kNumberFadeSeconds = 0.4f;
constexpr float kBossBarTop = 46.0f;
constexpr float kStruckLift = 1.3f;

// Only the upper end is capped, so the share must not be negative: converting a negative float to
// unsigned is undefined. DrawTitleTag leaves before its share could drop below 0.
uint32_t ShareAlpha(float share) { return static_cast<uint32_t>(255.0f * std::min(1.0f, share)); }

// The centre of the screen point's text, or false behind the camera.
bool OnScreen(const HudFrame& f, const float vp[16], const Vector3& p, float& sx, float& sy) {
  return ProjectToScreen(vp, p.x, p.y, p.z, f.uiWidth, f.uiHeight, sx, sy);
}

// The session's own type list comes first, with the loaded definitions as the fallback. An index
// past the end gives null, which the callers take as nothing to draw.
const CreatureType* TypeAt(const SessionState& s, uint32_t index) {
  const std::vector<CreatureType>* types = s.creatures.types;
  if (types == nullptr && s.app.creatureDefs != nullptr) types = &s.app.creatureDefs->creatureTypes;
  return types != nullptr && index < types->size() ? &(*types)[index] : nullptr;
}

uint32_t BossFillColour(uint32_t phase) {
  if (phase == 0) return 0xFF2C30C8u;
  return phase == 1 ? 0xFF2460E2u : 0xFF9628AAu;
}

void DrawBossFight(SessionState& s, const HudFrame& f) {
  const BossFightView* fight = ShownBossFight(s.labels.bossFights);
  if (fight == nullptr) return;
  const CreatureType* type = TypeAt(s, fight->typeIndex);
  const CombatStats* stats = s.creatures.CombatStatsOf(static_cast<int32_t>(fight->creatureId));
  // Written as a negated comparison so that a NaN health also counts as not alive.
  if (type == nullptr || stats == nullptr || !(stats->health > 0.0f)) return;
  DrawBossBar(f, *type, *stats, fight->phase);
}

void DrawStruckTarget(SessionState& s, const HudFrame& f) {
  HitFeedback& feedback = s.combat.feedback;
  if (!(feedback.markerTimer > 0.0f)) return;
  feedback.markerTimer -= f.frameDt;  // still drawn in this frame
  // The timer has run down by now even when there is no target, so the marker still expires.
  if (feedback.lastTarget == kNoHitTarget) return;
  const auto id = static_cast<int32_t>(feedback.lastTarget);
  const CreatureType* type = TypeAt(s, s.creatures.TypeIndexOf(id));
  const CombatStats* stats = s.creatures.CombatStatsOf(id);
  Vector3 centre;
  // CenterOf stands last because it fills centre, and the checks before it drop creatures that
  // have no type, no stats or no health left.
  if (type == nullptr || stats == nullptr || !(stats->health > 0.0f) || !s.creatures.CenterOf(id, centre)) return;
  float sx = 0.0f, sy = 0.0f;
  if (!OnScreen(f, s.view.viewProjection, centre + Vector3{0.0f, kStruckLift, 0.0f}, sx, sy)) return;
  // Without loaded definitions the default rules still give the level a colour.
  const ProgressionRules rules = s.app.creatureDefs != nullptr ? s.app.creatureDefs->progression : ProgressionRules{};
  const uint32_t colour = LevelLabelColour(rules, stats->level, s.experience.level, s.time.sessionSeconds);
  DrawStruckLabel(f, *type, *stats, true, colour, sx, sy);
}

}  // namespace

void AgeDamageNumbers(std::vector<DamageNumber>& numbers, float seconds) {
  size_t i = 0;
  while (i < numbers.size()) {
    DamageNumber& n = numbers[i];
    n.lifetime -= seconds;
    n.position.y += kDamageNumberRise * seconds;
    if (n.lifetime > 0.0f) {
      ++i;
      continue;
    }
    // The index stays put so that the moved number is aged in this same call. With three numbers
    // and the first one spent, the third lands at index 0 and is aged there once. The order of the
    // list is therefore not kept.
    n = numbers.back();  // the last one takes the place and ages next
    numbers.pop_back();
  }
}

uint32_t DamageNumberColour(uint8_t kind, bool flagged) {
  // The flag wins over the kind. The result has an empty top byte, blue, green and red below it,
  // so the caller can merge its alpha with a plain OR.
  if (flagged) return 0x46E0FFu;
  switch (kind) {
    case 1:
      return 0x3296FFu;
    case 3:
      return 0xFFD78Cu;
    case 4:
      return 0xFFC8BEu;
    case 5:
      return 0x5AE696u;
    case 6:
      return 0xFF78BEu;
    case 7:
      return 0xFF78E6u;
    default:
      return 0xFFFFFFu;
  }
}

void DrawDamageNumbers(const HudFrame& f, const std::vector<DamageNumber>& numbers, const float viewProjection[16]) {
  if (f.batch == nullptr) return;
  UiBatch& batch = *f.batch;
  char text[32];
  for (const DamageNumber& n : numbers) {
    float sx = 0.0f, sy = 0.0f;
    if (!OnScreen(f, viewProjection, n.position + Vector3{0.0f, 0.7f, 0.0f}, sx, sy)) continue;
    // Full strength until the last 0.4 seconds, then a linear fade: 0.1 seconds left gives alpha
    // 63, and the shadow takes 0.7 of that, 44.
    const uint32_t a = ShareAlpha(n.lifetime / kNumberFadeSeconds);
    const bool flagged = n.crit != 0;
    // Whole amounts round half away from zero before printing, so 2.5
    // shows 3; a scratch under 1 prints as it rounds.
    const float amount = n.amount >= 1.0f ? std::round(n.amount) : n.amount;
    std::snprintf(text, sizeof(text), flagged ? "%.0f!" : "%.0f", static_cast<double>(amount));
    const float scale = flagged ? 1.6f : 1.3f;
    const float t = batch.MeasureText(text, scale);
    const auto shadow = static_cast<uint32_t>(0.7f * static_cast<float>(a));
    batch.DrawText(text, shadow << 24, sx - t / 2.0f + 1.5f, sy + 1.5f, scale);
    batch.DrawText(text, a << 24 | DamageNumberColour(n.kind, flagged), sx - t / 2.0f, sy, scale);
  }
}

// The pointer leads into the given list, so it holds only until that list changes.
const BossFightView* ShownBossFight(const std::vector<BossFightView>& fights) {
  const BossFightView* best = nullptr;
  for (const BossFightView& fight : fights) {
    if (fight.away) continue;
    if (best == nullptr || fight.distance < best->distance) best = &fight;
  }
  return best;
}

void DrawBossBar(const HudFrame& f, const CreatureType& type, const CombatStats& stats, uint32_t phase) {
  if (f.batch == nullptr) return;
  UiBatch& batch = *f.batch;
  const float w = f.uiWidth, lh = f.lineHeight;
  // Half the screen up to a limit: 500 units on a width of 1000, and 640 from 1280 upwards.
  const float bar = std::min(640.0f, 0.5f * w);
  const float x = (w - bar) / 2.0f;
  char text[256];
  if (type.bossTitle.empty()) {
    std::snprintf(text, sizeof(text), "%s", type.name.c_str());
  } else {
    std::snprintf(text, sizeof(text), "%s, %s", type.name.c_str(), type.bossTitle.c_str());
  }
  const float t = batch.MeasureText(text, 1.3f);
  batch.DrawText(text, 0xB4000000u, (w - t) / 2.0f + 1.0f, kBossBarTop - 1.3f * lh - 5.0f, 1.3f);
  batch.DrawText(text, 0xFF78D2FFu, (w - t) / 2.0f, kBossBarTop - 1.3f * lh - 6.0f, 1.3f);
  // A maximum of 0 gives an empty bar instead of a division by zero, and the clamp keeps the fill
  // inside the frame.
  const float share = stats.maxHealth > 0.0f ? std::clamp(stats.health / stats.maxHealth, 0.0f, 1.0f) : 0.0f;
  batch.FillRect(0xDC0E0A0Cu, x, kBossBarTop, bar, 14.0f);
  batch.FillRect(BossFillColour(phase), x + 2.0f, kBossBarTop + 2.0f, (bar - 4.0f) * share, 10.0f);
  // Each threshold gets a mark 2 units wide, centred where the fill would end at that share of
  // health. On a 640 bar, below = 0.5 puts the centre 318 units into the inner 636, the same place
  // the fill reaches at half health.
  for (const BossPhase& entry : type.bossPhases) {
    batch.FillRect(0xDCA0E6FFu, x + 2.0f + (bar - 4.0f) * entry.below - 1.0f, kBossBarTop - 2.0f, 2.0f, 18.0f);
  }
  batch.DrawFrame(0xC878D2FFu, x, kBossBarTop, bar, 14.0f, 1.0f);
  // The phase counts from 0 and there is one more phase than thresholds, so phase 1 with two
  // entries reads "Fase 2 de 3". Health is rounded up so that 0.4 left shows 1 and not 0; taking
  // off 0.01 first keeps a tiny excess such as 50.005 at 50.
  std::snprintf(text, sizeof(text), "Nv %d  ·  Fase %u de %u  ·  %.0f / %.0f", stats.level, phase + 1,
                static_cast<uint32_t>(type.bossPhases.size()) + 1, std::ceil(stats.health - 0.01),
                std::ceil(stats.maxHealth - 0.01));
  batch.DrawTextShadowed(text, 0xFFFFFFFFu, (w - batch.MeasureText(text, 1.0f)) / 2.0f, 64.0f, 1.0f);
}

uint32_t LevelLabelColour(const ProgressionRules& rules, int32_t level, int32_t heroLevel, double sessionSeconds) {
  switch (ColorOfLevel(rules, level, heroLevel)) {
    case LevelColor::Deadly: {
      // The pulse runs from 0 to 1 and only moves green (40 to 100) and blue (40 to 80). Red stays
      // at 255, so the label remains red at both ends.
      const double pulse = 0.5 + 0.5 * std::sin(8.0 * sessionSeconds);
      const auto g = static_cast<uint32_t>(40.0 + 60.0 * pulse);
      const auto b = static_cast<uint32_t>(40.0 + 40.0 * pulse);
      return 0xFF0000FFu | g << 8 | b << 16;
    }
    case LevelColor::Hard:
      return 0xFF3C96FFu;
    case LevelColor::Trivial:
      return 0xFFA0A0A0u;
    case LevelColor::Easy:
      return 0xFF6EDC6Eu;
    default:
      return 0xFF78E6F5u;
  }
}

void DrawStruckLabel(const HudFrame& f, const CreatureType& type, const CombatStats& stats, bool showLevel,
                     uint32_t colour, float sx, float sy) {
  if (f.batch == nullptr) return;
  UiBatch& batch = *f.batch;
  char text[256];
  if (showLevel) {
    std::snprintf(text, sizeof(text), "%s  Nv %d", type.name.c_str(), stats.level);
  } else {
    std::snprintf(text, sizeof(text), "%s", type.name.c_str());
    // Without a level there is nothing to compare with the hero, so the colour passed in is
    // dropped for white.
    colour = 0xFFFFFFFFu;
  }
  const float t = batch.MeasureText(text, 1.0f);
  batch.DrawText(text, 0xAA000000u, sx - t / 2.0f + 1.0f, sy - f.lineHeight - 5.0f, 1.0f);
  batch.DrawText(text, colour, sx - t / 2.0f, sy - f.lineHeight - 6.0f, 1.0f);
  batch.FillRectUnchecked(0xD2140F0Cu, sx - 48.0f, sy, 96.0f, 7.0f);
  const float share = stats.maxHealth > 0.0f ? std::clamp(stats.health / stats.maxHealth, 0.0f, 1.0f) : 0.0f;
  // The fill is 94 wide inside a 96-wide bar, leaving one unit on each side for the frame drawn
  // last.
  batch.FillRect(0xFF3440E0u, sx - 47.0f, sy + 1.0f, 94.0f * share, 5.0f);
  batch.DrawFrame(0xC8000000u, sx - 48.0f, sy, 96.0f, 7.0f, 1.0f);
}

void DrawTitleTag(const HudFrame& f, const float vp[16], const Vector3& camera, const Vector3& at,
                  const std::string& title) {
  const Vector3 d = at - camera;
  const float distance = std::sqrt(Dot(d, d));
  float sx = 0.0f, sy = 0.0f;
  // The projection is tried last, after the cheap checks; sx and sy are used only once it has
  // succeeded.
  if (title.empty() || distance > 40.0f || f.batch == nullptr || !OnScreen(f, vp, at, sx, sy)) return;
  // The share passes 1 up close and is capped there: 24 blocks gives full alpha, 32 gives 127 and
  // 40 gives 0, so the title does not vanish abruptly at the limit.
  const uint32_t alpha = ShareAlpha((40.0f - distance) / 16.0f);
  const std::string text = ShownQuote(title);
  const float scale = distance < 8.0f ? 1.0f : 0.85f;
  const float x = sx - f.batch->MeasureText(text.c_str(), scale) / 2.0f;
  // Raised by the scaled line height, so the text sits above the projected point at either size.
  const float y = sy - scale * f.lineHeight;
  const auto shadow = static_cast<uint32_t>(0.7f * static_cast<float>(alpha));
  f.batch->DrawText(text.c_str(), shadow << 24, x + 1.0f, y + 1.0f, scale);
  f.batch->DrawText(text.c_str(), alpha << 24 | 0x5ad2ffu, x, y, scale);
}

void DrawSessionNumbers(SessionState& s, const HudFrame& f) {
  DrawDamageNumbers(f, s.combat.damageNumbers, s.view.viewProjection);
}

void DrawSessionTitleTags(SessionState& s, const HudFrame& f) {
  // The hero's own avatar shows only when the camera stands behind him.
  if (!s.view.thirdPerson || s.saving.hero.title.empty()) return;
  const Vector3& p = s.hero.body.position;
  // The tag hangs 2.15 above the body's position, and its distance is measured from the camera,
  // not from the hero.
  DrawTitleTag(f, s.view.viewProjection, s.view.camera.Position(), {p.x, p.y + 2.15f, p.z}, s.saving.hero.title);
}

void DrawSessionCreatureLabels(SessionState& s, const HudFrame& f) {
  // Later labels are painted over earlier ones, so the companions' come out on top where they
  // overlap.
  DrawBossFight(s, f);
  DrawStruckTarget(s, f);
  DrawCompanionLabels(s, f);
}

}  // namespace game

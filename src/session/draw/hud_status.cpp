/*
 * Draws the hero's state as strips around the hotbar, placed from the row's left edge X, its top Y
 * and its width W, which DrawHudStatus works out and hands down. The pick-up lines come before the
 * test for an open inventory, so they stay visible under its dimming while the rest is skipped.
 * Combat, vitals and experience may be null and then drop out, but the inventory must be set
 * whenever its screen is closed. Two things are written back: rowRight, where the row ends, and
 * the experience gain timer, which runs down by frame time.
 */
#include "session/draw/hud_status.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "app/ui/batch.h"
#include "economy/money.h"
#include "screens/item_icon.h"
#include "core/translation.h"

namespace game {

namespace {

// Colours hold alpha in the top byte, then blue, green and red: the mana fill 0xFFF58246 is opaque
// with F5 of blue, 82 of green and 46 of red.
constexpr uint32_t kBackground = 0xC8140F0Cu;
constexpr uint32_t kFrame = 0xE6988878u;

// The colour's own alpha is thrown away, so a caller fading a translucent colour has to work it
// into `alpha` first, as the icon rectangles below do.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

void DrawPickupLines(const HudFrame& f, const HudStatusView& v) {
  if (v.pickupNotes == nullptr || f.slots.items == nullptr) return;
  UiBatch& b = *f.batch;
  float y = f.uiHeight / 2.0f;
  char text[256];
  for (const PickupNote& note : *v.pickupNotes) {
    const ItemDef* def = f.slots.items->Get(note.id);
    // Skipped before y moves on, so an unknown item leaves no gap in the column.
    if (def == nullptr) continue;
    // Opaque until half a second is left, then linear to nothing: 0.25 s gives 2 * 0.25 * 255 =
    // 127.5, cut to 127.
    const uint32_t a = note.seconds > 0.5f ? 255u : static_cast<uint32_t>(2.0f * note.seconds * 255.0f);
    const RarityRules* rarity = f.slots.rarity;
    const bool rare = note.rarity != 0;
    if (rare) {
      const std::string name =
          rarity != nullptr && note.rarity < rarity->rarities.size() ? rarity->rarities[note.rarity].name : "";
      std::snprintf(text, sizeof(text), "+%u %s (%s)", note.count, def->name.c_str(), name.c_str());
    } else {
      std::snprintf(text, sizeof(text), "+%u %s", note.count, def->name.c_str());
    }
    const std::vector<ItemIcon>* icons = f.slots.icons;
    if (icons != nullptr && note.id < icons->size() && (*icons)[note.id].hasIcon) {
      // Rounded to a whole unit, since half the screen's height or the line height may leave a
      // fraction in y.
      const float top = std::floor(y + 0.5f);
      for (const IconRect& r : (*icons)[note.id].rects16) {
        // A translucent part of the icon fades from its own alpha: 128 at a = 127 becomes 128 *
        // 127 / 255 = 63.
        const uint32_t c = a == 255 ? r.colour : WithAlpha(r.colour, (r.colour >> 24) * a / 255u);
        b.FillRect(c, 18.0f + r.x, top + r.y, r.w, r.h);
      }
    } else {
      b.FillRect(WithAlpha(BlockUiColour(def->color, 255), a), 22.0f, y + 4.0f, 10.0f, 10.0f);
    }
    // A rarity past the end of the table keeps the plain white instead of being looked up.
    const bool valid = rare && rarity != nullptr && note.rarity < rarity->rarities.size();
    const uint32_t colour =
        valid ? RarityUiColour(rarity, note.rarity, static_cast<uint8_t>(a)) : WithAlpha(0xFFFFFFu, a);
    if (b.fontLoaded) {
      b.DrawText(text, kTextShadowColour, 39.0f, y + 1.0f, 1.0f);
      b.DrawText(text, colour, 38.0f, y, 1.0f);
    }
    y += f.lineHeight + 2.0f;
  }
}

void DrawHotbar(const HudFrame& f, const HudStatusView& v, float X, float Y) {
  UiBatch& b = *f.batch;
  for (uint32_t k = 0; k < kHotbarSlots; ++k) {
    // A step of 48 is the 44 of a slot and a gap of 4.
    const float x = X + 48.0f * static_cast<float>(k);
    b.FillRect(kBackground, x, Y, 44.0f, 44.0f);
    if (k == v.inventory->selectedSlot) {
      b.DrawFrame(0xFF00FF7Cu, x, Y, 44.0f, 44.0f, 2.0f);
    } else {
      b.DrawFrame(kFrame, x, Y, 44.0f, 44.0f, 1.0f);
    }
    const ItemStack& s = v.inventory->slots[k];
    if (!s.IsEmpty()) DrawItemSlot(f.slots, s, x, Y);
  }
}

// Returns the width of the numbers beside the bar, which the caller needs to start the status
// effects clear of them.
float DrawHealth(const HudFrame& f, const HudStatusView& v, float X, float Y, float W) {
  UiBatch& b = *f.batch;
  const float maxHealth = v.combat->maxHealth;
  // A maximum of 0 gives an empty bar rather than a division by zero.
  const float fraction = maxHealth > 0.0f ? v.combat->health / maxHealth : 0.0f;
  b.FillRect(kBackground, X, Y - 18.0f, W, 10.0f);
  b.FillRect(HealthBarColour(fraction), X + 1.0f, Y - 17.0f, fraction * (W - 2.0f), 8.0f);
  b.DrawFrame(kFrame, X, Y - 18.0f, W, 10.0f, 1.0f);
  const std::string text = HealthText(v.combat->health, maxHealth);
  // Centres the line on the bar, 10 high: a line height of 16 puts the text at Y - 18 - 3 = Y -
  // 21.
  b.DrawTextShadowed(text.c_str(), 0xFFFFFFFFu, X + W + 8.0f, Y - 18.0f + (10.0f - f.lineHeight) / 2.0f, 1.0f);
  return b.MeasureText(text.c_str(), 1.0f);
}

// Returns where the last line ends (x when none shows).
float DrawStatusEffects(const HudFrame& f, const HudStatusView& v, float x, float Y) {
  StatusCursor cursor{f.batch, x, Y - 18.0f, f.lineHeight};
  const CombatStats& c = *v.combat;
  // One timer serves every kind of lasting damage, and the kind only picks word and colour;
  // whatever is neither fire nor poison reads as bleeding.
  if (c.dotSeconds > 0.0f) {
    if (c.dotKind == DamageKind::Fire) {
      DrawStatusLine(cursor, "Ardiendo", 0xFF3C96FFu, c.dotSeconds);
    } else if (c.dotKind == DamageKind::Poison) {
      DrawStatusLine(cursor, "Envenenado", 0xFF46DC96u, c.dotSeconds);
    } else {
      DrawStatusLine(cursor, "Sangrando", 0xFF4646E6u, c.dotSeconds);
    }
  }
  // This timer is separate from dotSeconds, so its line can stand beside the one above.
  if (c.poisonLeft > 0.0f) DrawStatusLine(cursor, "Envenenado", 0xFF46DC96u, c.poisonLeft);
  if (c.frozenSeconds > 0.0f) DrawStatusLine(cursor, "Aturdido", 0xFF6EE6FAu, c.frozenSeconds);
  if (c.slowSeconds > 0.0f) DrawStatusLine(cursor, "Ralentizado", 0xFFFFBE82u, c.slowSeconds);
  return cursor.x;
}

void DrawVitalBar(UiBatch& b, float x, float y, float width, float value, float maximum, uint32_t fill) {
  // Clamped, so a value above its maximum cannot push the fill out of the bar.
  const float f = maximum > 0.0f ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
  b.FillRect(kBackground, x, y, width, 5.0f);
  b.FillRect(fill, x + 1.0f, y + 1.0f, (width - 2.0f) * f, 3.0f);
}

void DrawBreath(const HudFrame& f, const HudStatusView& v, float X, float Y, float W) {
  // Out of the water the row stays until the air has refilled; the margin of 0.01 hides it once
  // the air is as good as full.
  if (v.dead || !(v.headUnderWater || v.air < v.maxAir - 0.01f)) return;
  UiBatch& b = *f.batch;
  const float fraction = v.maxAir > 0.0f ? std::clamp(v.air / v.maxAir, 0.0f, 1.0f) : 1.0f;
  // With air at 6.3 of 10, bubbles 0 to 5 are whole, bubble 6 is drawn at g = 0.3 and 7 to 9 are
  // outlines.
  const float bubbles = 10.0f * fraction;
  const float y = Y - 40.0f;
  for (int i = 0; i < 10; ++i) {
    // Counted back from the right end: the last bubble starts at X + W - 10 and so ends flush with
    // the hotbar.
    const float x = X + W - 13.0f * static_cast<float>(10 - i) + 3.0f;
    const float g = bubbles - static_cast<float>(i);
    if (g > 1.0f) {
      b.FillRect(0xE6F5BE6Eu, x, y, 10.0f, 10.0f);
      b.FillRect(0xFFFFFAEBu, x + 2.0f, y + 2.0f, 3.0f, 3.0f);
      b.DrawFrame(0xFF78501Eu, x, y, 10.0f, 10.0f, 1.0f);
    } else if (g > 0.0f) {
      // The shrinking bubble goes from 10 wide down towards 4.5, so it stays visible until it is
      // spent; g = 0.3 gives 6.15. At exactly g = 1 the sums give the whole bubble's figure, so
      // nothing jumps between the two branches.
      const float s = (0.45f + 0.55f * g) * 10.0f;
      const float o = (10.0f - s) / 2.0f;
      const float h = std::max(1.0f, 0.3f * s);
      b.FillRect(0xE6F5BE6Eu, x + o, y + o, s, s);
      b.FillRect(0xFFFFFAEBu, x + o + 2.0f, y + o + 2.0f, h, h);
      b.DrawFrame(0xFF78501Eu, x + o, y + o, s, s, 1.0f);
    } else {
      b.DrawFrame(0x788C6E46u, x, y, 10.0f, 10.0f, 1.0f);
    }
  }
  // Blinks twice a second: shown for the first quarter of each half second.
  if (v.air <= 0.0f && std::fmod(f.sessionSeconds, 0.5) < 0.25) {
    const char* text = "¡Sin aire!";
    b.DrawTextShadowed(text, 0xFF505AFFu, X + W - b.MeasureText(text, 1.0f), Y - 40.0f - f.lineHeight - 2.0f, 1.0f);
  }
}

void RightAligned(UiBatch& b, const char* text, uint32_t colour, float right, float y, float scale) {
  b.DrawTextShadowed(text, colour, right - b.MeasureText(text, scale), y, scale);
}

void DrawLevel(const HudFrame& f, HudStatusView& v, float X, float Y, float W) {
  UiBatch& b = *f.batch;
  HeroExperience& hero = *v.experience;
  const ProgressionRules& rules = *v.progression;
  // 0 stands for "no next level", at the top level or below level 1; the bar is then full, and
  // XpNeeded is asked only about levels that have a successor.
  const uint64_t needed = hero.level < 1 || hero.level >= rules.maxLevel ? 0 : XpNeeded(rules, hero.level);
  // Divided in double because a float cannot hold large 64-bit counts exactly.
  const float fraction = needed == 0 ? 1.0f : static_cast<float>(static_cast<double>(hero.xp) / needed);
  b.FillRect(kBackground, X, Y - 6.0f, W, 4.0f);
  b.FillRect(0xFFFFAA78u, X, Y - 6.0f, fraction * W, 4.0f);
  char text[256];
  std::snprintf(text, sizeof(text), "Nv %d", hero.level);
  RightAligned(b, text, 0xFFFFC8A0u, X - 10.0f, Y - 19.0f, 1.3f);
  if (needed == 0) {
    std::snprintf(text, sizeof(text), "nivel máximo");
  } else {
    std::snprintf(text, sizeof(text), "%llu / %llu EXP", static_cast<unsigned long long>(hero.xp),
                  static_cast<unsigned long long>(needed));
  }
  RightAligned(b, text, 0xFFD2B4A0u, X - 10.0f, Y - 18.0f + f.lineHeight + 4.0f, 1.0f);
  if (!v.title.empty()) {
    const std::string title = ShownQuote(v.title);
    RightAligned(b, title.c_str(), 0xFF5AD2FFu, X - 10.0f, Y - 18.0f + 2.1f * f.lineHeight + 6.0f, 0.85f);
  }
  // The timer moves only when this runs, so the gain waits while the inventory is open. It fades
  // over the last 0.6 s: 0.3 s left gives a fade of 0.5 and an alpha of 127.
  if (hero.gainTimer > 0.0f) {
    hero.gainTimer -= f.frameDt;
    const float fade = hero.gainTimer >= 0.6f ? 1.0f : std::max(0.0f, hero.gainTimer) / 0.6f;
    std::snprintf(text, sizeof(text), "+%llu EXP", static_cast<unsigned long long>(hero.lastGain));
    const auto alpha = static_cast<uint32_t>(255.0f * fade);
    RightAligned(b, text, alpha << 24 | 0xFFD2A0u, X - 10.0f, Y - 18.0f - f.lineHeight - 6.0f, 1.0f);
    // Cleared only after the text is made, as the line above still prints the amount on the
    // timer's last frame.
    if (hero.gainTimer <= 0.0f) hero.lastGain = 0;
  }
}

void DrawHeldName(const HudFrame& f, const HudStatusView& v, float Y) {
  // The slots array goes on past the hotbar, so a selection out of range falls back to the last
  // hotbar slot instead of naming an item from the bag.
  const ItemStack& held = v.inventory->slots[std::min<uint32_t>(v.inventory->selectedSlot, kHotbarSlots - 1)];
  if (held.IsEmpty() || f.slots.items == nullptr) return;
  const ItemDef* def = f.slots.items->Get(held.id);
  if (def == nullptr) return;
  const std::string name = ItemNameWithLevel(def, held.level);
  uint32_t colour = held.level > 0 ? UpgradeLevelColour(held.level) : 0xFFFFFFFFu;
  // Rarity outranks the upgrade level, which outranks white.
  if (held.rarity != 0) colour = RarityUiColour(f.slots.rarity, held.rarity, 255);
  UiBatch& b = *f.batch;
  b.DrawTextShadowed(name.c_str(), colour, (f.uiWidth - b.MeasureText(name.c_str(), 1.0f)) / 2.0f,
                     Y - f.lineHeight - 32.0f, 1.0f);
}

}  // namespace

// The limits belong to the lower step: exactly half is already amber, exactly a quarter already
// red.
uint32_t HealthBarColour(float fraction) {
  if (fraction > 0.5f) return 0xFF48D060u;
  if (fraction > 0.25f) return 0xFF30BCE8u;
  return 0xFF3440E0u;
}

std::string HealthText(float health, float maxHealth) {
  char text[256];
  // Rounding up keeps a hero with 0.3 health from reading 0, and the 0.01 keeps 20.004 from
  // reading 21. The maximum with 0 covers negative health and also the "-0" that rounding -0.005
  // up would print.
  std::snprintf(text, sizeof(text), "%.0f / %.0f", std::max(0.0f, std::ceil(health - 0.01f)),
                std::ceil(maxHealth - 0.01f));
  return text;
}

// Takes arguments as printf does, so they must match the format; text beyond 255 bytes is cut off.
void DrawShadowedF(UiBatch& batch, uint32_t colour, float x, float y, float scale, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  batch.DrawTextShadowed(text, colour, x, y, scale);
}

bool DrawHudStatus(const HudFrame& f, HudStatusView& v) {
  // Reset before the early return, so the 0 stands while the inventory hides the row.
  v.rowRight = 0.0f;
  DrawPickupLines(f, v);
  if (v.inventoryOpen) {
    f.batch->FillRect(0x6E000000u, 0.0f, 0.0f, f.uiWidth, f.uiHeight);
    return false;
  }
  DrawGuidePanel(*f.batch, f.uiWidth, v.guideTop, v.guideTitle, v.guideLines, v.guideFlash);
  const float W = kHudRowWidth;
  const float X = (f.uiWidth - W) / 2.0f;
  // The slot's 44 and a margin of 16: a height of 720 puts the row at 660.
  const float Y = f.uiHeight - 44.0f - 16.0f;
  DrawHotbar(f, v, X, Y);
  v.rowRight = X + W;
  if (v.combat != nullptr) {
    const float width = DrawHealth(f, v, X, Y, W);
    // Without effects DrawStatusEffects returns the x it was given, which already lies 8 past the
    // numbers.
    v.rowRight = std::max(X + W + 8.0f + width, DrawStatusEffects(f, v, X + W + 16.0f + width, Y));
  }
  if (v.vitals != nullptr) {
    // Two halves and the gap of 6 add up to W, so both bars together line up with the health bar.
    const float half = (W - 6.0f) / 2.0f;
    const PlayerVitals& vit = *v.vitals;
    DrawVitalBar(*f.batch, X, Y - 26.0f, half, vit.mana, vit.maxMana, 0xFFF58246u);
    DrawVitalBar(*f.batch, X + half + 6.0f, Y - 26.0f, half, vit.stamina, vit.maxStamina,
                 vit.exhausted ? 0xFF328CEBu : 0xFF8CC83Cu);
  }
  DrawBreath(f, v, X, Y, W);
  if (v.experience != nullptr && v.progression != nullptr) DrawLevel(f, v, X, Y, W);
  DrawHeldName(f, v, Y);
  return true;
}

}  // namespace game

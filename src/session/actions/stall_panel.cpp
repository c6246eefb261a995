/*
 * Hands the economy code a view of the session made of pointers, and uses it to draw, click and
 * scroll the trade panel beside the inventory. Drawing, clicking and scrolling each go through
 * PreparePanel, which places the panel and fills its rows anew, so a click is judged against
 * current rows and not against the last drawn ones. What a click has to tell the player gathers in
 * an EconomyFeedback and is shown after the trade. StartPrices builds the price book that the
 * panel and the coin line read, so it has to run first.
 */
#include "session/actions/stall_panel.h"

#include "app/shell.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "screens/side_panels.h"
#include "screens/trade_panel.h"
#include "session/actions/inventory_clicks.h"
#include "session/draw/hud_frame.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"

namespace game {

namespace {

constexpr float kClickVolume = 0.6f;

// Places the panel beside the inventory and fills its rows; false when no
// trade panel is due or it finds no room.
bool PreparePanel(SessionState& s, const SidePanelAnchor& anchor, std::string& title) {
  if (SessionTradeMode(s) == 0 || s.app.itemContent == nullptr) return false;
  Rect rect;
  if (!PlaceWidePanel2(anchor, rect)) return false;
  TradePanel& panel = s.stall.tradePanel;
  panel.x = rect.x;
  panel.y = rect.y;
  panel.width = rect.w;
  panel.height = rect.h;
  // This feedback is dropped when the function returns, so preparing the panel shows no message
  // and plays no sound.
  EconomyFeedback feedback;
  const MerchantStockContext stock = SessionMerchantStock(s);
  // Only mode 1, a merchant counter, passes stock; the other modes pass null. The context keeps
  // the addresses of `stock` and `feedback`, so both must live as long as it does.
  TradeContext c = SessionTradeContext(s, feedback, SessionTradeMode(s) == 1 ? &stock : nullptr);
  title = DrawMerchantPanel(c);
  return true;
}

}  // namespace

void StartPrices(SessionState& s) {
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  // Without item content nothing is loaded and the price book stays as it was.
  if (s.app.itemContent == nullptr) return;
  const ItemRegistry& items = s.app.itemContent->items;
  // Without a mods folder the rules keep their defaults and the coins.
  PriceRules rules;
  LoadPriceRules(mods.empty() ? std::wstring() : mods + L"\\economy\\prices.json", items, rules, s.problems);
  LoadMerchantRules(mods.empty() ? std::wstring() : mods + L"\\economy\\merchants.json", items, s.economy.merchantRules,
                    s.problems);
  // One level per item, indexed like the registry. Without creature definitions the list is all
  // zeros but just as long.
  const std::vector<int32_t> lootLevels = s.app.creatureDefs != nullptr
                                              ? LowestLootLevels(s.app.creatureDefs->creatureTypes, items.Count())
                                              : std::vector<int32_t>(items.Count(), 0);
  // Comes last because it takes the rules loaded above, and the mining grades must already be in
  // `s.hand`.
  s.priceBook.Build(items, s.app.itemContent->recipes, rules, lootLevels, s.hand.miningRules.grades);
}

// The result points into the session and the item content, so it is built afresh for each use and
// not kept. Without item content its items, recipes and rarity are not set here.
MerchantStockContext SessionMerchantStock(SessionState& s) {
  MerchantStockContext m;
  m.counter = s.use.merchantCell;
  m.className = s.use.merchantKind;
  m.dangerLevel = s.economy.merchantDanger;
  m.day = s.clock.day;
  m.cache = &s.economy.merchantStock;
  m.rules = &s.economy.merchantRules;
  if (s.app.itemContent != nullptr) {
    m.items = &s.app.itemContent->items;
    m.recipes = &s.app.itemContent->recipes;
    m.rarity = &s.app.itemContent->rarity;
  }
  m.book = &s.priceBook;
  return m;
}

TradeContext SessionTradeContext(SessionState& s, EconomyFeedback& feedback, const MerchantStockContext* merchant) {
  TradeContext c;
  SessionStall& st = s.stall;
  c.inventory = &s.inventory;
  c.items = s.app.itemContent != nullptr ? &s.app.itemContent->items : nullptr;
  c.prices = &s.priceBook;
  c.rules = &st.stallRules;
  c.listings = &st.stallListings;
  c.markup = &st.markup;
  c.changed = &st.stallDirty;
  c.status = &st.tradeStatusText;
  c.panel = &st.tradePanel;
  c.rows = &st.tradeRows;
  c.rowSource = &st.tradeRowSource;
  c.counters = &s.counters;
  c.feedback = &feedback;
  c.merchant = merchant;
  c.partner = st.tradePartner;
  // With no partner, -1 becomes slot 255 in this cast. The lookup is harmless, and the
  // `tradePartner >= 0` test below keeps an entry for slot 255 from being taken for a partner.
  const auto partner = st.peerStalls.find(static_cast<uint8_t>(st.tradePartner));
  c.partnerListings = st.tradePartner >= 0 && partner != st.peerStalls.end() ? &partner->second : nullptr;
  c.pending = &st.pendingPurchases;
  return c;
}

void ShowEconomyFeedback(SessionState& s, const EconomyFeedback& feedback) {
  for (const std::string& text : feedback.messages) PushHudMessage(s.hudMessages, std::string(text));
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  // Messages are already out by now; without a started sound system only the cues are skipped.
  if (!sound.IsStarted()) return;
  for (const SoundCue& cue : feedback.sounds) sound.Play(cue.sound, cue.volume);
}

int32_t SessionTradeMode(const SessionState& s) {
  return HudPanelMode(s.use.merchantOpen, s.stall.tradePartner, s.stall.stallOpen, s.inventoryScreen.open,
                      s.inventoryScreen.container.open, s.use.bountyBoardOpen);
}

bool DrawSessionTradePanel(SessionState& s, const HudFrame& f, const SidePanelAnchor& anchor) {
  std::string title;
  if (f.batch == nullptr || !PreparePanel(s, anchor, title)) return false;
  s.stall.tradePanel.icons = f.slots.icons;
  const std::string coins = "Llevas " + MoneyText(CountMoney(s.inventory, s.priceBook), s.priceBook.rules.coinRatio);
  DrawTradePanel(s.stall.tradePanel, *f.batch, title, coins.c_str(), s.stall.tradeRows, s.stall.tradeStatusText,
                 f.mouseX, f.mouseY);
  return true;
}

bool ClickSessionTradePanel(SessionState& s, const HudFrame& f, float x, float y, bool shift) {
  std::string title;
  // Placed from the frame's inventory anchor, and the rows are refilled before the hit test, which
  // needs both.
  if (!PreparePanel(s, InventoryAnchor(f), title)) return false;
  TradePanel& panel = s.stall.tradePanel;
  // A point outside returns false, leaving the click to whatever else wants it.
  if (!Rect{panel.x, panel.y, panel.width, panel.height}.Contains(x, y)) return false;
  const TradeAction hit = TradePanelHitTest(panel, shift, s.stall.tradeRows, x, y);
  EconomyFeedback feedback;
  const MerchantStockContext stock = SessionMerchantStock(s);
  // A second context, because the one in PreparePanel was local to it. Its feedback is the one the
  // player gets to see.
  TradeContext c = SessionTradeContext(s, feedback, SessionTradeMode(s) == 1 ? &stock : nullptr);
  TradeAtPlayerStall(c, hit);
  ShowEconomyFeedback(s, feedback);
  audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(kSoundUiClick), kClickVolume);
  return true;
}

bool ScrollSessionTradePanel(SessionState& s, const HudFrame& f, float wheel) {
  std::string title;
  // A still wheel leaves before the panel is prepared at all.
  if (wheel == 0.0f || !PreparePanel(s, InventoryAnchor(f), title)) return false;
  TradePanel& panel = s.stall.tradePanel;
  if (!Rect{panel.x, panel.y, panel.width, panel.height}.Contains(f.mouseX, f.mouseY)) return false;
  // Only the direction counts: a wheel value of 3 moves the list by 1, and -0.5 moves it by -1.
  ScrollTradePanel(panel, s.stall.tradeRows.size(), wheel > 0.0f ? 1 : -1);
  return true;
}

}  // namespace game

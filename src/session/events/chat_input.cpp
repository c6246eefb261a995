/*
 * Turns the frame's typed characters and key presses into a chat line, and the finished line into
 * a command or a message. OpenChatOnEnter starts the box; RunChatBox then edits
 * SessionEvents::chatText until Enter hands it to SendLine or Escape discards it. For commands,
 * the context builders gather pointers into the session, so a context must not outlive the state
 * it was built from.
 */
#include "session/events/chat_input.h"

#include "app/window.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "session/events/chat_events.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "session/start/terrain_loading.h"
#include "session/support/hero_delivery.h"
#include "app/keymap.h"

namespace game {

namespace {

// Removes the UTF-8 continuation bytes first, then the byte that starts the character, so a
// two-byte letter disappears in one step.
void PopLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u) text.pop_back();
  if (!text.empty()) text.pop_back();
}

// Runs the line: a command when its first non-space character is "/",
// else the hero's chat line.
void SendLine(SessionState& s, const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos && text[first] == '/') {
    ChatCommandContext context = ChatCommandContextFor(s);
    HandleChatCommand(context, text.substr(first));
  } else {
    // Empty lines also come this way; BroadcastChatLine drops them.
    BroadcastChatLine(s.events, 0, text, s.heroName);
  }
}

}  // namespace

void TypeIntoLine(std::string& text, const std::wstring& typed, size_t growWhileAtMost) {
  for (const wchar_t ch : typed) {
    const auto code = static_cast<uint32_t>(ch);
    // Tested before the length limit, so a full line can still be shortened.
    if (code == 8) {
      // The limit below is checked before appending, so the last character may overshoot it: from
      // 119 bytes a three-byte character makes 122, which CleanChatLine later cuts.
      PopLastCharacter(text);
    } else if (code >= 32 && text.size() <= growWhileAtMost) {
      text += EncodeUtf8(&ch, 1);
    }
  }
}

TeleportContext TeleportContextFor(SessionState& s) {
  TeleportContext t;
  t.dead = s.flags.dead;
  t.riddenVehicle = &s.vehicles.riding;  // a teleport leaves the boat or cart behind
  t.inBed = &s.use.inBed;
  t.resting = &s.hero.seated;
  t.pet = &s.pets.pet;
  t.world = s.world.world.get();
  t.body = &s.hero.body;
  t.showLoading = [&s](const Vector3& at) { ShowTerrainLoading(s, at, "Teletransporte", 0.0f, 1.0f); };
  t.window = s.platform.window;
  return t;
}

ChatCommandContext ChatCommandContextFor(SessionState& s) {
  ChatCommandContext c;
  c.lanGuest = s.flags.isLanGuest;
  c.world = &s.world.info;
  c.log = &s.events.chatLog;
  c.body = &s.hero.body;
  c.flying = &s.hero.freeFlight;
  c.clock = &s.clock;
  c.hasBed = s.respawn.hasBed;
  c.bedCell = s.respawn.bedCell;
  c.teleport = TeleportContextFor(s);
  // Without a world or its generator `spawnPoint` is left unset.
  if (World* world = s.world.world.get(); world != nullptr && world->generator)
    c.spawnPoint = [world] { return world->generator->FindSpawnPoint(); };
  c.delivery = HeroDelivery(s);
  // Health is filled in only once the hero's stats are built; until then the context keeps its
  // defaults.
  if (s.heroStats.built) {
    CombatStats& combat = s.heroStats.derived.combat;
    c.health = &combat.health;
    c.maxHealth = combat.maxHealth;
  }
  c.mana = &s.vitals.mana;
  c.maxMana = s.vitals.maxMana;
  c.stamina = &s.vitals.stamina;
  c.maxStamina = s.vitals.maxStamina;
  c.weather = &s.sky.weather;
  c.effectiveCreative = &s.hand.creativeMode;
  return c;
}

bool RunChatBox(SessionState& s, PlatformWindow& window) {
  SessionEvents& e = s.events;
  if (!e.chatOpen) return false;
  // Both keys are read before either is acted on. If both were pressed in one frame, Enter wins.
  const bool escape = ConsumeKeyPress(window, kKeyEscape);
  const bool enter = ConsumeKeyPress(window, kKeyEnter);
  // Typing is applied before Enter is handled, so characters from the same frame are part of the
  // sent line.
  TypeIntoLine(e.chatText, window.text, kChatLineBytes - 1);
  window.text.clear();
  if (enter) {
    // The line is taken out and the box closed before SendLine runs, so a command already finds
    // the chat closed.
    const std::string line = std::move(e.chatText);
    e.chatText.clear();
    e.chatOpen = false;
    SendLine(s, line);
  } else if (escape) {
    e.chatText.clear();
    e.chatOpen = false;
  }
  window.keysTaken = true;
  return true;
}

void CloseTextBoxesForScreen(SessionState& s) {
  s.events.chatOpen = false;
  s.events.chatText.clear();
  s.panels.petNaming.open = false;
}

void OpenChatOnEnter(SessionState& s, PlatformWindow& window) {
  SessionEvents& e = s.events;
  // These checks come before the key is consumed, so Enter stays available to whatever panel or
  // menu holds the input.
  if (e.chatOpen || s.panels.uiOpen || s.flags.menuOpen || s.flags.dead || s.app.server != nullptr) return;
  if (!ConsumeKeyPress(window, kKeyEnter)) return;
  e.chatOpen = true;
  e.chatText.clear();
  // Characters typed in the opening frame must not land in the new line.
  window.text.clear();
}

}  // namespace game

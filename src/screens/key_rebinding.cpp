/*
 * Changes the key bindings held in the settings, by capture, removal or a full reset, and saves
 * after each change with a notice for the player. A capture lasts several frames: StartKeyCapture
 * raises state.capturing, and KeyCaptureFrame then runs once a frame until a key is bound, refused
 * or cancelled. Each of those ends goes through EndCapture. A binding of 0 means the action has no
 * key.
 */
#include "screens/key_rebinding.h"

#include "app/key_bindings.h"
#include "app/settings.h"
#include "app/ui/batch.h"
#include "app/window.h"
#include "screens/menu_frame.h"
#include "screens/option_list.h"
#include "app/keymap.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr uint32_t kRefusedColour = Rgba(255, 120, 100);
constexpr uint32_t kUnchangedColour = Rgba(150, 156, 164);

void EndCapture(OptionsScreenState& state, PlatformWindow& window) {
  state.capturing = false;
  // Drops the rest of the frame's input, so the key or click that ended the capture does not also
  // act on the options list.
  ClearPendingInput(window);
}

void CancelCapture(OptionsScreenState& state, PlatformWindow& window) {
  EndCapture(state, window);
  state.notice = "Sin cambios";
  state.noticeColour = kUnchangedColour;
}

// The first bindable key pressed this frame, its edge taken; 0 for none.
uint8_t TakePressedKey(PlatformWindow& window) {
  // Codes are tried upwards: with 65 and 70 pressed together, 65 is the answer.
  for (int code = 1; code <= 255; ++code) {
    const auto c = static_cast<uint8_t>(code);
    if (window.keyPressed[c] == 0 || !IsBindableKey(c)) continue;
    window.keyPressed[c] = 0;
    // Keys the window's owner already used this frame are not the player's
    // answer.
    if (window.inputTaken) continue;
    return c;
  }
  return 0;
}

}  // namespace

bool IsBindableKey(uint8_t code) { return code != kKeyEscape && !KeyDisplayName(code).empty(); }

void StartKeyCapture(OptionsScreenState& state, PlatformWindow& window) {
  ClearPendingInput(window);
  state.capturing = true;
  state.notice.clear();
}

void KeyCaptureFrame(OptionsScreenState& state, PlatformWindow& window) {
  // Checked before the row is read, since a selection outside the list would index past it.
  if (state.selected < 0 || state.selected >= static_cast<int32_t>(state.rows.size())) {
    CancelCapture(state, window);
    return;
  }
  const OptionRow& row = state.rows[static_cast<size_t>(state.selected)];
  if (window.keyPressed[kKeyEscape] != 0) {
    window.keyPressed[kKeyEscape] = 0;
    // An Esc already used by the window's owner is swallowed without cancelling, and the capture
    // goes on.
    if (window.inputTaken) {
      window.leftClicked = false;
    } else {
      CancelCapture(state, window);
      return;
    }
  } else if (window.leftClicked) {
    window.leftClicked = false;
    if (!window.inputTaken) {
      CancelCapture(state, window);
      return;
    }
  }
  const uint8_t key = TakePressedKey(window);
  if (key == 0) return;
  UserSettings& settings = state.settings->settings;
  for (int j = 0; j < kKeyActionCount; ++j) {
    // The action's own entry is skipped, so pressing its present key again is accepted and saved.
    if (j != row.bindingIndex && settings.keys[static_cast<size_t>(j)] == key) {
      state.notice = TrFormat("{0} ya es {1}. Cambia esa primero o elige otra",
                              {Tr(KeyLabel(key)), ShownQuote(Tr(KeyActionTable[j].label))});
      state.noticeColour = kRefusedColour;
      EndCapture(state, window);
      return;
    }
  }
  settings.keys[row.bindingIndex] = key;
  SaveOptions(state, TrFormat("{0}: {1}", {ShownQuote(Tr(row.label)), Tr(KeyLabel(key))}));
  EndCapture(state, window);
}

void RemoveBoundKey(OptionsScreenState& state, int32_t row) {
  // The caller must pass a valid row index; rows that are not keys are left alone.
  const OptionRow& r = state.rows[static_cast<size_t>(row)];
  if (r.kind != kOptionKey) return;
  state.settings->settings.keys[r.bindingIndex] = 0;
  SaveOptions(state, TrFormat("{0} queda sin tecla", {ShownQuote(Tr(r.label))}));
}

void RestoreDefaultKeys(OptionsScreenState& state) {
  const KeyBindings defaults = DefaultKeyBindings();
  for (int i = 0; i < kKeyActionCount; ++i) state.settings->settings.keys[static_cast<size_t>(i)] = defaults[i];
  SaveOptions(state, "Teclas por defecto");
}

}  // namespace game

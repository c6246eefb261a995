#pragma once

// Giving an action of the options list a new key: the capture that waits
// for the key, the keys that can be bound, the rule that one key does one
// thing, a key removed with Delete and every key back to its default.

#include <cstdint>

namespace game {

class PlatformWindow;
struct OptionsScreenState;

// Letters, digits, F1 to F24 but F10, and the named keys; never Esc.
bool IsBindableKey(uint8_t code);

// Enter or a click on a key row: the key that started it is not taken as
// the new key. From now on the row shows "Pulsa una tecla".
void StartKeyCapture(OptionsScreenState& state, PlatformWindow& window);

// One frame of the capture: Esc or a click cancels; the first bindable key
// pressed this frame (the lowest code) becomes the binding, unless another
// action holds it, which is refused with a notice.
void KeyCaptureFrame(OptionsScreenState& state, PlatformWindow& window);

// Delete on a key row: the action is left without a key.
void RemoveBoundKey(OptionsScreenState& state, int32_t row);

// "Teclas por defecto": every action back on its default key.
void RestoreDefaultKeys(OptionsScreenState& state);

}  // namespace game

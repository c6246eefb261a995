#pragma once

// The chat box in the frame's key actions: Enter during play opens it, the
// typed characters edit the line, Enter sends it (or runs it as a command
// when it starts with "/") and Esc drops it. While it is open it takes every
// key of the frame.

#include <cstddef>
#include <string>

#include "session/support/chat_commands.h"

namespace game {

class PlatformWindow;
struct SessionState;

// Applies the frame's typed characters to a one-line text box: 8 removes
// the last character, codes below 32 are ignored, others are appended while
// the text is at most `growWhileAtMost` bytes long.
void TypeIntoLine(std::string& text, const std::wstring& typed, size_t growWhileAtMost);

// The commands' view of the session.
ChatCommandContext ChatCommandContextFor(SessionState& state);

// The teleport's view of the session, for the commands and other callers.
TeleportContext TeleportContextFor(SessionState& state);

// First key action of the frame while the box is open. False when it is
// closed (nothing was read).
bool RunChatBox(SessionState& state, PlatformWindow& window);

// Enter during play opens the box, when no panel or menu holds the input,
// the hero lives and this is no console server.
void OpenChatOnEnter(SessionState& state, PlatformWindow& window);

// One thing holds the keyboard at a time. A question or a screen that
// opens over the play (the LAN question, the close question, the pause menu,
// the death screen) takes it from the text boxes: the chat line closes
// unsent and the pet-name box closes with the name it offered, so that
// nothing left open underneath keeps the keys from the screen on top.
void CloseTextBoxesForScreen(SessionState& state);

}  // namespace game

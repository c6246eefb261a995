#pragma once

// The desktop's trash, as file managers keep it: whatever the game throws
// away there (a world, a hero) can be put back by the player from the file
// manager, so a mistaken confirmation costs nothing.

#include <string>

namespace game {

// The trash folder: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash; empty
// when neither variable gives an absolute folder.
std::string DesktopTrashFolder();

// Moves a file or folder (native path; a symbolic link moves as the link)
// into the trash's "files" under a free name and writes its ".trashinfo"
// with the original path and the time, so the file manager can restore it.
// On failure the item stays where it was and `error` says why in Spanish.
bool MoveToTrash(const std::string& nativePath, std::string& error);

}  // namespace game

#pragma once

#include <string>
#include <string_view>

namespace game {

// The interface's door to the translation table: every text is measured and
// drawn in the active language. Kept in one place so the widgets never care
// where the table lives.
const char* UiTrC(const char* text);
std::string UiTr(std::string_view text);

// Called by every batch reset: the table may drop its cache of handed-out
// texts there, since no pointer from UiTrC outlives a frame.
void UiReleaseTranslationCache();

}  // namespace game

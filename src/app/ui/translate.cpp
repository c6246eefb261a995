#include "app/ui/translate.h"

namespace game {

// Spanish is the game's own language: until a language table is loaded the
// texts pass unchanged.
const char* UiTrC(const char* text) { return text; }

std::string UiTr(std::string_view text) { return std::string(text); }

void UiReleaseTranslationCache() {}

}  // namespace game

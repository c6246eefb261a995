#include "app/ui/translate.h"

#include "core/translation.h"

namespace game {

const char* UiTrC(const char* text) { return TrC(text); }

std::string UiTr(std::string_view text) { return Tr(text); }

// A pointer from TrC lives until the next batch reset, never across frames.
void UiReleaseTranslationCache() { TranslationTable::Instance().TrimCache(); }

}  // namespace game

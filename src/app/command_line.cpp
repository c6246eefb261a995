#include "app/command_line.h"

#include <cstring>

#include "core/paths.h"

namespace game {

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--export-models") == 0) {
      // Acts the moment it is met: options before it have no effect and
      // nothing after it is read.
      CommandLine exportOnly;
      exportOnly.exportModels = true;
      return exportOnly;
    }
    if (std::strcmp(arg, "--no-save") == 0) {
      line.noSave = true;
    } else if (std::strcmp(arg, "--forzar-fallo") == 0) {
      line.forceCrash = true;
    } else if (std::strcmp(arg, "--server") == 0) {
      line.serverMode = true;
    } else if (std::strcmp(arg, "--lang") == 0 && i + 1 < argc) {
      line.language = argv[++i];  // the value is never taken for an option
    }
  }
  // The save folder is the argument after any "--save-dir"; the later one
  // wins. This pass does not skip values, so "--save-dir --save-dir x" ends
  // with x.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i - 1], "--save-dir") == 0) {
      std::wstring folder = Utf8ToWide(argv[i], std::strlen(argv[i]));
      for (wchar_t& c : folder) {
        if (c == L'/') c = L'\\';
      }
      line.saveFolder = folder;
    }
  }
  return line;
}

}  // namespace game

#pragma once

#include <string>

namespace game {

// What the command line asks for. Unknown arguments are ignored.
struct CommandLine {
  bool exportModels = false;  // --export-models: export and end, nothing else
  bool noSave = false;        // --no-save: test world, settings neither read nor written
  bool forceCrash = false;    // --forzar-fallo: crash on purpose once the window is up
  bool serverMode = false;    // --server: the dedicated console server
  std::string language;       // --lang <code>
  std::wstring saveFolder;    // --save-dir <folder>, with '/' turned into '\'
};

CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace game

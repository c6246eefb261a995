// Layers that check themselves: every #include under src/ that reaches into
// another module must be one of the DEPS its gh_module line in CMakeLists.txt
// declares, and DEPS only ever name modules declared before (down the order
// of building). CMake links dependencies transitively, so an undeclared edge
// would still build; this is where it shows.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Module {
  std::string name;
  std::set<std::string> deps;
};

// The text after `prefix` and any blanks, when `line` starts with blanks
// and then `prefix`.
bool AfterPrefix(const std::string& line, const std::string& prefix, std::string& rest) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) return false;
  rest = line.substr(start + prefix.size());
  return true;
}

// The gh_module lines, in their order.
std::vector<Module> ReadModules(const std::string& cmake) {
  std::vector<Module> modules;
  std::istringstream in(cmake);
  std::string text;
  while (std::getline(in, text)) {
    std::string rest;
    if (!AfterPrefix(text, "gh_module(", rest)) continue;
    rest = rest.substr(0, rest.find(')'));
    std::istringstream words(rest);
    Module module;
    words >> module.name;
    std::string word;
    bool inDeps = false;
    while (words >> word) {
      if (word == "DEPS" || word == "SYSTEM") {
        inDeps = word == "DEPS";
      } else if (inDeps) {
        module.deps.insert(word);
      }
    }
    modules.push_back(module);
  }
  return modules;
}

// The folder a quoted include starts with ("app" of #include "app/shell.h");
// empty for any other line.
std::string IncludedFolder(const std::string& line) {
  std::string rest;
  if (!AfterPrefix(line, "#", rest)) return std::string();
  if (!AfterPrefix(rest, "include", rest)) return std::string();
  if (!AfterPrefix(rest, "\"", rest)) return std::string();
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return std::string();
  const std::string folder = rest.substr(0, slash);
  for (char c : folder) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return std::string();
  }
  return folder;
}

struct SourceFile {
  std::string path;  // relative to src/, '/' separated
  std::string text;
};

// Every edge the modules do not declare, and every DEPS that points up the
// order or to no module, one line each.
std::vector<std::string> LayerFaults(const std::vector<Module>& modules, const std::vector<SourceFile>& files) {
  std::vector<std::string> faults;
  std::map<std::string, const Module*> byName;
  for (const Module& m : modules) {
    for (const std::string& d : m.deps) {
      if (!byName.count(d)) faults.push_back("gh_module(" + m.name + "): " + d + " is not declared before it");
    }
    byName[m.name] = &m;
  }
  for (const SourceFile& f : files) {
    const std::size_t slash = f.path.find('/');
    if (slash == std::string::npos) continue;  // the executable's own files sit above every module
    const std::string from = f.path.substr(0, slash);
    const auto own = byName.find(from);
    if (own == byName.end()) {
      faults.push_back(f.path + ": src/" + from + " has no gh_module line");
      continue;
    }
    std::istringstream in(f.text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string to = IncludedFolder(line);
      if (to.empty() || to == from || !byName.count(to) || own->second->deps.count(to)) continue;
      faults.push_back(f.path + ":" + std::to_string(number) + ": " + from + " includes " + to +
                       " without it in its DEPS");
    }
  }
  return faults;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Layers, FaultsOfASmallTree) {
  const std::vector<Module> modules = ReadModules(
      "gh_module(core)\n"
      "gh_module(app       DEPS core SYSTEM X11::X11)\n"
      "gh_module(world     DEPS core)\n"
      "gh_module(render    DEPS app world core SYSTEM OpenGL::GL)\n"
      "gh_module(odd       DEPS later)\n"
      "gh_module(later     DEPS core)\n");
  ASSERT_EQ(modules.size(), 6u);
  EXPECT_EQ(modules[3].deps, (std::set<std::string>{"app", "world", "core"}));
  struct Case {
    SourceFile file;
    std::vector<std::string> faults;  // besides the one of gh_module(odd)
  };
  const Case cases[] = {
      {{"render/pass.cpp", "#include \"render/pass.h\"\n#include \"app/ui/batch.h\"\n#include \"core/log.h\"\n"}, {}},
      {{"app/ui/batch.cpp", "#include <vector>\n\n#include \"render/device.h\"\n"},
       {"app/ui/batch.cpp:3: app includes render without it in its DEPS"}},
      {{"world/edits.cpp", "  #  include \"app/shell.h\"  // sideways\n"},
       {"world/edits.cpp:1: world includes app without it in its DEPS"}},
      {{"core/log.cpp", "// #include \"app/x.h\" in a comment\n#include \"gtest/gtest.h\"\n"}, {}},
      {{"main.cpp", "#include \"render/pass.h\"\n"}, {}},
      {{"tools/x.cpp", "#include \"core/log.h\"\n"}, {"tools/x.cpp: src/tools has no gh_module line"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> want = {"gh_module(odd): later is not declared before it"};
    want.insert(want.end(), c.faults.begin(), c.faults.end());
    EXPECT_EQ(LayerFaults(modules, {c.file}), want) << c.file.path;
  }
}

TEST(Layers, NoIncludeCrossesAnUndeclaredLayer) {
  const std::filesystem::path root(GH_SOURCE_DIR);
  const std::vector<Module> modules = ReadModules(ReadAll(root / "CMakeLists.txt"));
  ASSERT_GT(modules.size(), 10u);
  std::vector<SourceFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    files.push_back({entry.path().lexically_relative(root / "src").generic_string(), ReadAll(entry.path())});
  }
  ASSERT_GT(files.size(), 100u);
  const std::vector<std::string> faults = LayerFaults(modules, files);
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace

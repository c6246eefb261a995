#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/menu_window_close.h"
#include "app/spawn_game.h"
#include "core/temp_folder.h"
#include "core/deadline.h"

// Runs the real game executable in a folder of its own and collects what it
// printed. The executable is copied into the folder, so "beside the
// executable" means inside that folder.

struct GameFolder {
  std::string path;
  std::string exe;
  GameFolder() {
    char pattern[] = "/tmp/gh_game_XXXXXX";
    path = mkdtemp(pattern);
    exe = path + "/glimmerholt";
    std::ifstream in(GH_EXE_PATH, std::ios::binary);
    std::ofstream out(exe, std::ios::binary);
    out << in.rdbuf();
    out.close();
    chmod(exe.c_str(), 0755);
  }
  ~GameFolder() {
    const std::string command = "rm -rf '" + path + "'";
    if (system(command.c_str()) != 0) {
    }
  }
  void AddMods() const { mkdir((path + "/mods").c_str(), 0775); }
  std::string Read(const std::string& relative) const {
    std::ifstream in(path + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream out(path + "/" + relative, std::ios::binary);
    out << text;
  }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return stat((path + "/" + relative).c_str(), &st) == 0;
  }
};

struct GameRun {
  int status = 0;
  std::string out;
  std::string err;
  bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool KilledBy(int signal) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

// Waits for the game process to end; a run that reaches the main menu is
// closed there as a player would, with the window's close box. Returns the
// wait status.
inline int WaitClosingMainMenu(pid_t child) {
  int status = 0;
  bool closed = false;
  auto nextLook = std::chrono::steady_clock::now();
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (!closed && std::chrono::steady_clock::now() >= nextLook) {
      closed = game::test::CloseMainMenuWindowOf(child);
      nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

inline GameRun RunGameProgram(const GameFolder& folder, std::vector<std::string> args,
                              std::vector<std::string> env = {}, const std::string& input = "") {
  const std::string outPath = folder.path + "/.stdout";
  const std::string errPath = folder.path + "/.stderr";
  const std::string inPath = folder.path + "/.stdin";
  {
    std::ofstream in(inPath, std::ios::binary);
    in << input;
  }
  // A run of the game from a test never looks for a chat client. The GL
  // driver's dynamic thread-local blocks can be stale when the leak checker
  // walks them at exit, which crashes the checker and fails the run.
  game::test::GameLaunch launch;
  launch.exe = folder.exe;
  launch.folder = folder.path;
  launch.args = std::move(args);
  launch.inputPath = inPath;
  launch.outPath = outPath;
  launch.errPath = errPath;
  launch.unset = {"GLIMMERHOLT_DISCORD_IPC", "GLIMMERHOLT_SIN_DIALOGOS", "GLIMMERHOLT_LANG"};
  const char* asan = std::getenv("ASAN_OPTIONS");
  launch.set = {"LP_NUM_THREADS=0",
                "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":intercept_tls_get_addr=0"};
  launch.set.insert(launch.set.end(), env.begin(), env.end());
  const pid_t child = game::test::SpawnGame(launch);
  GameRun run;
  run.status = WaitClosingMainMenu(child);
  run.out = folder.Read(".stdout");
  run.err = folder.Read(".stderr");
  return run;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

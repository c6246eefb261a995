#pragma once

// Starts the real executable from a test that may have threads of its own
// (UDP proxies, fake servers, the display's helpers). Everything the child
// needs (its arguments, its environment, its file names) is made before the
// fork: between fork and exec the child only opens, duplicates, changes
// folder and executes, so a lock another thread held at the fork (the
// allocator's, the environment's, stdio's) can never stop it before the game
// starts.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace game::test {

struct GameLaunch {
  std::string exe;
  std::vector<std::string> args;
  std::string folder;              // where it runs
  std::string inputPath;           // its standard input, or
  int input = -1;                  // a descriptor for it; neither: the test's
  int closeInChild = -1;           // the test's end of that pipe
  std::string outPath;             // its standard output (empty: the test's)
  std::string errPath;             // its standard error (empty: with the output)
  bool append = false;             // add to the output files instead of emptying them
  std::vector<std::string> unset;  // names taken out of the environment
  std::vector<std::string> set;    // "NAME=value", over what is there
};

inline pid_t SpawnGame(const GameLaunch& launch) {
  auto named = [](const std::string& entry, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      if (entry.size() > n.size() && entry.compare(0, n.size(), n) == 0 && entry[n.size()] == '=') return true;
    }
    return false;
  };
  std::vector<std::string> setNames;
  for (const std::string& s : launch.set) setNames.push_back(s.substr(0, s.find('=')));
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    if (!named(entry, launch.unset) && !named(entry, setNames)) env.push_back(entry);
  }
  env.insert(env.end(), launch.set.begin(), launch.set.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = launch.args;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launch.exe.c_str()));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int outFlags = O_WRONLY | O_CREAT | (launch.append ? O_APPEND : O_TRUNC);
  const char* exe = launch.exe.c_str();
  const char* folder = launch.folder.empty() ? nullptr : launch.folder.c_str();
  const char* inputPath = launch.inputPath.empty() ? nullptr : launch.inputPath.c_str();
  const char* outPath = launch.outPath.empty() ? nullptr : launch.outPath.c_str();
  const char* errPath = launch.errPath.empty() ? nullptr : launch.errPath.c_str();

  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: async-signal-safe calls only from here to the exec.
  if (launch.closeInChild >= 0) close(launch.closeInChild);
  int in = launch.input;
  if (inputPath != nullptr) in = open(inputPath, O_RDONLY);
  if (in >= 0 && in != 0) dup2(in, 0);
  if (outPath != nullptr) {
    const int out = open(outPath, outFlags, 0644);
    if (out >= 0) {
      dup2(out, 1);
      if (errPath == nullptr) dup2(out, 2);
    }
  }
  if (errPath != nullptr) {
    const int err = open(errPath, outFlags, 0644);
    if (err >= 0) dup2(err, 2);
  }
  if (folder != nullptr && chdir(folder) != 0) _exit(120);
  execve(exe, argv.data(), envp.data());
  _exit(121);
}

// The environment every game a test starts gets: no chat client, the
// language of its settings, Spanish titles whatever this machine speaks, and
// the software rasteriser drawing on the calling thread (its workers trip
// the leak checker at exit).
inline GameLaunch GameLaunchIn(const std::string& exe, const std::string& folder, std::vector<std::string> args) {
  GameLaunch launch;
  launch.exe = exe;
  launch.folder = folder;
  launch.args = std::move(args);
  launch.unset = {"GLIMMERHOLT_DISCORD_IPC", "GLIMMERHOLT_LANG"};
  launch.set = {"LANG=es_ES.UTF-8", "LP_NUM_THREADS=0"};
  return launch;
}

}  // namespace game::test

#pragma once

// The dedicated server's console code run in a child process of the test,
// with its standard input a pipe or a pseudo-terminal and its standard
// output captured; and a scratch folder for its files.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/deadline.h"

namespace game::test {

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/gh_server_XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Folder() {
    if (std::system(("rm -rf '" + path + "'").c_str()) != 0) {
    }
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Read(const std::string& name) const {
    std::ifstream in(path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path + "/" + name, std::ios::binary) << text;
  }
};

// Runs body in a child with standard input reading `input` from a pipe (the
// end of input after it) and standard output going to a file; answers the
// child's exit code and what it printed.
template <typename Dir, typename F>
std::pair<int, std::string> InChild(const Dir& f, F body, const std::string& input = std::string()) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, std::string()};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[1]);
    dup2(pipeEnds[0], 0);
    const int out = open((f.path + "/.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    const int code = body();
    std::fflush(stdout);
    _exit(code);
  }
  close(pipeEnds[0]);
  // The answers are small: the pipe holds them all at once.
  if (write(pipeEnds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
  }
  close(pipeEnds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, f.Read(".out")};
}

// A child process whose standard input and output are a pseudo-terminal
// that the test reads and types on, as an operator would. What it showed
// is kept with its CR LF line ends made LF.
class TerminalChild {
 public:
  TerminalChild() = default;
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;
  ~TerminalChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Runs body in the child; its return value is the exit code.
  template <typename F>
  bool Start(F body) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      const int code = body();
      std::fflush(stdout);
      _exit(code);
    }
    return pid_ > 0;
  }

  // Reads until `text` shows after the last answer typed (true), the child
  // closes the terminal or the deadline passes (false). `meanwhile` runs
  // between reads.
  bool WaitFor(const std::string& text, int seconds, const std::function<void()>& meanwhile = {}) {
    const auto end = DeadlineIn(std::chrono::seconds(seconds));
    while (std::chrono::steady_clock::now() < end) {
      if (shown_.find(text, mark_) != std::string::npos) return true;
      if (!ReadSome(50)) return shown_.find(text, mark_) != std::string::npos;
      if (meanwhile) meanwhile();
    }
    return false;
  }

  // Reads the child's output until `done` (true) or the deadline (false);
  // `done` runs between reads.
  bool PumpUntil(int seconds, const std::function<bool()>& done) {
    const auto end = DeadlineIn(std::chrono::seconds(seconds));
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      ReadSome(20);
    }
    return done();
  }

  void Type(const std::string& line) {
    const std::string typed = line + "\n";
    if (write(master_, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
    }
    mark_ = shown_.size();
  }

  // Reads to the end of the child's output; its exit code, or -1 when it
  // was still running at the deadline (it is then killed).
  int Finish(int seconds) {
    const auto end = DeadlineIn(std::chrono::seconds(seconds));
    while (std::chrono::steady_clock::now() < end && ReadSome(50)) {
    }
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Shown() const {
    std::string text;
    for (char c : shown_)
      if (c != '\r') text.push_back(c);
    return text;
  }
  const std::string& Raw() const { return shown_; }

 private:
  // False once the child closed the terminal.
  bool ReadSome(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    shown_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
  size_t mark_ = 0;
};

// One exchange on the terminal: when `prompt` has shown since the last
// answer, `answer` is typed with Enter.
struct TerminalStep {
  std::string prompt;
  std::string answer;
};

// Runs body on a terminal through the steps; its exit code and what the
// terminal showed. A prompt that never shows leaves its step unanswered.
template <typename F>
std::pair<int, std::string> InChildOnTerminal(const std::vector<TerminalStep>& steps, F body, int seconds = 60) {
  TerminalChild child;
  if (!child.Start(body)) return {-1, std::string()};
  for (const TerminalStep& step : steps) {
    if (!child.WaitFor(step.prompt, seconds)) break;
    child.Type(step.answer);
  }
  const int code = child.Finish(seconds);
  return {code, child.Shown()};
}

// How many times `text` holds `part`.
inline size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace game::test

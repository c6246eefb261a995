#pragma once

// The dedicated server's console code run in a child process of the test,
// with its standard input a pipe or a pseudo-terminal and its standard
// output captured; and a scratch folder for its files.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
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
template <typename F>
std::pair<int, std::string> InChild(const Folder& f, F body, const std::string& input = std::string()) {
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

// One exchange on the terminal: when `prompt` has appeared in the output
// since the last answer, `answer` is typed with Enter.
struct TerminalStep {
  std::string prompt;
  std::string answer;
};

// Runs body in a child whose standard input and output are a pseudo-terminal
// that the test types on, as an operator would. Answers the exit code and
// everything the terminal showed, its CR LF line ends made LF.
template <typename F>
std::pair<int, std::string> InChildOnTerminal(const std::vector<TerminalStep>& steps, F body, int seconds = 60) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int code = body();
    std::fflush(stdout);
    _exit(code);
  }
  if (child < 0) return {-1, std::string()};
  std::string shown;
  size_t step = 0;
  size_t answeredAt = 0;
  const auto end = DeadlineIn(std::chrono::seconds(seconds));
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the child closed the terminal
      shown.append(buffer, static_cast<size_t>(n));
    }
    if (step < steps.size() && shown.find(steps[step].prompt, answeredAt) != std::string::npos) {
      const std::string typed = steps[step].answer + "\n";
      if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      }
      answeredAt = shown.size();
      ++step;
    }
  }
  int status = 0;
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  close(master);
  std::string text;
  for (char c : shown)
    if (c != '\r') text.push_back(c);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// How many times `text` holds `part`.
inline size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace game::test

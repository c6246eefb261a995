#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace game::test {

// The keyboard focus and the pointer are one per display, and the test
// programs run side by side: each test that gives a window the focus holds
// this lock (one per display, across processes) while it has it. Returns
// the descriptor to close, or -1.
inline int LockDisplayInput() {
  std::string name = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  for (char& c : name)
    if (c == '/' || c == ':') c = '_';
  const std::string path = "/tmp/glimmerholt-x-input" + name + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) ::flock(fd, LOCK_EX);
  return fd;
}

}  // namespace game::test

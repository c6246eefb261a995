#pragma once

// The LAN game port is fixed: tests that run the real executable as a host
// hold this lock, so that one of them at a time on the machine has it.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace game::test {

struct GamePortLock {
  int fd = ::open("/tmp/glimmerholt-lan-27015.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  GamePortLock() {
    if (fd >= 0) ::flock(fd, LOCK_EX);
  }
  ~GamePortLock() {
    if (fd >= 0) ::close(fd);
  }
  GamePortLock(const GamePortLock&) = delete;
  GamePortLock& operator=(const GamePortLock&) = delete;
};

}  // namespace game::test

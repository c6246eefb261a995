#pragma once

// Helpers for tests of folder walks: a very deep chain of folders, and a
// thread with a small stack to run a walk on, so that a walk that recursed
// once per level would overflow it.

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testing_support {

// Makes `root`/d/d/.../d (`depth` levels below root) with an empty file `file`
// in every level whose number is a multiple of `fileEvery` (1-based).
// Works relative to open folders, so no path grows long while it is built.
inline bool MakeDeepChain(const std::string& root, int depth, int fileEvery, const char* file) {
  if (::mkdir(root.c_str(), 0755) != 0) return false;
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  for (int i = 1; i <= depth; ++i) {
    if (::mkdirat(fd, "d", 0755) != 0) return false;
    int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    if (next < 0) return false;
    fd = next;
    if (fileEvery > 0 && i % fileEvery == 0) ::close(::openat(fd, file, O_CREAT | O_WRONLY, 0644));
  }
  ::close(fd);
  return true;
}

inline void RunOnSmallStack(const std::function<void()>& fn, size_t stackBytes = 256 * 1024) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t t;
  auto body = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  pthread_create(&t, &attr, body, const_cast<std::function<void()>*>(&fn));
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace testing_support

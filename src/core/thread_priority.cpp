#include "core/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace game {

void LowerThisThreadPriority() {
#if defined(__linux__)
  // On Linux each thread has its own nice value: the thread's id names it.
  // Only ever lowered: a game started at a lower priority keeps it. A
  // failure (a sandbox refusing it) leaves the thread as it was.
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, tid);
  if (errno == 0 && now < kBackgroundThreadNice) (void)setpriority(PRIO_PROCESS, tid, kBackgroundThreadNice);
#endif
}

}  // namespace game

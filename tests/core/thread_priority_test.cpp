// A background thread steps back for the frame; the thread that asked
// nothing keeps its own priority.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/thread_priority.h"

namespace game {
namespace {

int NiceOfThisThread() {
  errno = 0;
  return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

TEST(ThreadPriority, AWorkerRunsBelowTheMainThread) {
  const int mainBefore = NiceOfThisThread();
  int workerBefore = 0, workerAfter = 0;
  std::thread worker([&] {
    workerBefore = NiceOfThisThread();
    LowerThisThreadPriority();
    workerAfter = NiceOfThisThread();
  });
  worker.join();
  EXPECT_EQ(workerBefore, mainBefore);  // a new thread starts as its parent
  // Lowered to the background value, or left lower still when the suite
  // itself already runs below it.
  EXPECT_EQ(workerAfter, std::max(kBackgroundThreadNice, workerBefore));
  EXPECT_EQ(NiceOfThisThread(), mainBefore);
}

}  // namespace
}  // namespace game

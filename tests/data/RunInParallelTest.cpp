#include "RunInParallel.h"

#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <stdexcept>

// Sharing tasks out among threads: each task runs once, and a failure reaches the caller.

namespace {
TEST(RunInParallelTest, RunsEveryTaskExactlyOnceWhateverTheThreads) {
  // size_t(-1) is the largest count there is, far above the 2000 tasks, so it cannot be taken
  // literally.
  for (size_t threads : {size_t(1), size_t(3), size_t(-1)}) {
    constexpr size_t kTasks = 2000;
    auto runs = std::make_unique<std::atomic<int>[]>(kTasks);
    RunInParallel(kTasks, [&runs](size_t task) { ++runs[task]; }, threads);
    for (size_t task = 0; task < kTasks; ++task) ASSERT_EQ(runs[task].load(), 1) << "task " << task << ", threads " << threads;
  }
}

TEST(RunInParallelTest, TasksThatShareWorkOutThemselvesAllFinish) {
  // Every worker is busy with an outer task when the inner calls come: they must not wait
  // for a worker, and the workers must be free again for the next call.
  for (int round = 0; round < 3; ++round) {
    constexpr size_t kOuter = 64, kInner = 100;
    auto runs = std::make_unique<std::atomic<int>[]>(kOuter * kInner);
    RunInParallel(kOuter, [&runs](size_t outer) {
      RunInParallel(kInner, [&runs, outer](size_t inner) { ++runs[outer * kInner + inner]; });
    });
    for (size_t i = 0; i < kOuter * kInner; ++i) ASSERT_EQ(runs[i].load(), 1) << "round " << round << ", task " << i;
  }
}

TEST(RunInParallelTest, NoTaskIsNothingToDo) {
  bool ran = false;
  RunInParallel(0, [&ran](size_t) { ran = true; });
  EXPECT_FALSE(ran);
}

TEST(RunInParallelTest, AFailingTaskIsThrownToTheCallerAfterTheOthersRan) {
  constexpr size_t kTasks = 64;
  std::atomic<size_t> done{0};
  const auto task = [&done](size_t i) {
    if (i == 7) throw std::runtime_error("task 7 failed");
    ++done;
  };
  try {
    RunInParallel(kTasks, task);
    FAIL() << "the failure was not thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "task 7 failed");
  }
  // 63 of 64: the failure of task 7 stops none of the others.
  EXPECT_EQ(done.load(), kTasks - 1);
}
}  // namespace

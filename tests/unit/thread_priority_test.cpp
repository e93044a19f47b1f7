// Busy threads and the processors: one placed thread per processor keeps
// its normal priority, each on a processor of its own; any more run in the
// idle class; a place given back is taken by the next thread.

#include "runtime/threads/thread_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Seen {
  int policy = -1;
  std::vector<int> processors;  // the ones the thread may run on
};

Seen seenByThisThread() {
  Seen seen;
  sched_param parameter{};
  pthread_getschedparam(pthread_self(), &seen.policy, &parameter);
  cpu_set_t set;
  if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) seen.processors.push_back(cpu);
  return seen;
}

int allowedProcessors() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// Runs threads threads at once, each holding a place until all have looked
// at themselves; what each saw, in no particular order.
std::vector<Seen> busyThreads(int threads) {
  std::vector<Seen> seen(static_cast<std::size_t>(threads));
  std::latch placed(threads);
  std::vector<std::thread> running;
  for (auto& mine : seen)
    running.emplace_back([&placed, &mine] {
      const rt::ProcessorPlace place;
      mine = seenByThisThread();
      placed.arrive_and_wait();  // every place is held while the others look
    });
  for (auto& t : running) t.join();
  return seen;
}

TEST(ProcessorPlace, OneNormalThreadPerProcessorEachOnItsOwnTheRestIdle) {
  const int processors = allowedProcessors();
  ASSERT_GT(processors, 0);
  for (int round = 0; round < 2; ++round) {  // places given back are taken again
    const auto seen = busyThreads(processors + 1);
    std::set<int> pinnedTo;
    int idle = 0;
    for (const Seen& s : seen) {
      if (s.policy == SCHED_IDLE) {
        ++idle;
        continue;
      }
      EXPECT_EQ(s.policy, SCHED_OTHER);
      ASSERT_EQ(s.processors.size(), 1u) << "a normal busy thread runs on one processor";
      pinnedTo.insert(s.processors.front());
    }
    EXPECT_EQ(idle, 1) << "round " << round;
    EXPECT_EQ(static_cast<int>(pinnedTo.size()), processors) << "round " << round;
  }
}

TEST(ProcessorPlace, AThreadThatStepsBackRunsIdleAnywhereAndFreesItsPlace) {
  const int processors = allowedProcessors();
  ASSERT_GT(processors, 0);
  Seen stepped;
  std::latch steppedBack(1), othersLooked(1);
  std::thread holder([&] {
    rt::ProcessorPlace place;
    place.stepBack();
    stepped = seenByThisThread();
    steppedBack.count_down();
    othersLooked.wait();  // the place object lives on while the others look
  });
  steppedBack.wait();
  // Started here, not from the idle thread, whose class new threads inherit.
  const auto others = busyThreads(processors);
  othersLooked.count_down();
  holder.join();
  EXPECT_EQ(stepped.policy, SCHED_IDLE);
  EXPECT_EQ(static_cast<int>(stepped.processors.size()), processors);
  EXPECT_EQ(std::count_if(others.begin(), others.end(),
                          [](const Seen& s) { return s.policy == SCHED_OTHER; }),
            processors)
      << "every place is free again";
}

}  // namespace

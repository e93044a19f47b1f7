// Busy threads and the processors: the first busy threads, two per
// processor, keep their pace at the busy niceness and later ones run in the
// idle class; one placed thread per processor runs on a processor of its
// own, any more on any processor; a share or a place given back is taken by
// the next thread.

#include "runtime/threads/thread_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Seen {
  int policy = -1;
  int niceness = 0;
  std::vector<int> processors;  // the ones the thread may run on
};

Seen seenByThisThread() {
  Seen seen;
  sched_param parameter{};
  pthread_getschedparam(pthread_self(), &seen.policy, &parameter);
  seen.niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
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

// Runs threads busy threads at once, each holding its share until all have
// looked at themselves.
std::vector<Seen> sharingThreads(int threads, rt::TakesLocks locks) {
  std::vector<Seen> seen(static_cast<std::size_t>(threads));
  std::latch shared(threads);
  std::vector<std::thread> running;
  for (auto& mine : seen)
    running.emplace_back([&shared, &mine, locks] {
      const rt::BusyShare share(locks);
      mine = seenByThisThread();
      EXPECT_EQ(share.paced(), mine.policy == SCHED_OTHER);
      shared.arrive_and_wait();
    });
  for (auto& t : running) t.join();
  return seen;
}

// Lock-free busy threads beyond two per processor run idle; threads that
// take locks keep their pace however many run.
struct ShareCase {
  const char* name;
  rt::TakesLocks locks;
  int idleBeyondPaced;  // of one thread more than the paced share
};

class BusyShares : public testing::TestWithParam<ShareCase> {};

TEST_P(BusyShares, PaceTheFirstTwoPerProcessorOrEveryLockTaker) {
  const int paced = rt::kPacedThreadsPerProcessor * allowedProcessors();
  ASSERT_GT(paced, 0);
  for (int round = 0; round < 2; ++round) {  // shares given back are taken again
    const auto seen = sharingThreads(paced + 1, GetParam().locks);
    int idle = 0;
    for (const Seen& s : seen) {
      if (s.policy == SCHED_IDLE) {
        ++idle;
        continue;
      }
      EXPECT_EQ(s.policy, SCHED_OTHER);
      EXPECT_EQ(s.niceness, rt::kBusyNiceness);
    }
    EXPECT_EQ(idle, GetParam().idleBeyondPaced) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, BusyShares,
                         testing::Values(ShareCase{"LockFree", rt::TakesLocks::No, 1},
                                         ShareCase{"TakingLocks", rt::TakesLocks::Yes, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessorPlace, OneThreadPerProcessorEachOnItsOwnTheRestAnywhere) {
  const int processors = allowedProcessors();
  ASSERT_GT(processors, 0);
  for (int round = 0; round < 2; ++round) {  // places given back are taken again
    const auto seen = busyThreads(processors + 1);
    std::set<int> pinnedTo;
    int anywhere = 0;
    for (const Seen& s : seen) {
      if (static_cast<int>(s.processors.size()) == processors && processors > 1)
        ++anywhere;
      else if (s.processors.size() == 1u)
        pinnedTo.insert(s.processors.front());
    }
    if (processors > 1) {
      EXPECT_EQ(anywhere, 1) << "round " << round;
    }
    EXPECT_EQ(static_cast<int>(pinnedTo.size()), processors) << "round " << round;
  }
}

TEST(ProcessorPlace, AThreadThatStepsBackRunsAnywhereAndFreesItsPlace) {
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
  const auto others = busyThreads(processors);
  othersLooked.count_down();
  holder.join();
  EXPECT_EQ(static_cast<int>(stepped.processors.size()), processors);
  EXPECT_EQ(std::count_if(others.begin(), others.end(),
                          [](const Seen& s) { return s.processors.size() == 1u; }),
            processors)
      << "every place is free again";
}

}  // namespace

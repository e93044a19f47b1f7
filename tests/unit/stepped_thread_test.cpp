// The stepped thread, the engine under every step scenario: three real
// threads taking turns at one real lock a step at a time, a wait in the lock
// given up when its thread ends, and a run through the stops to the park.

#include "runtime/threads/stepped_thread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "eventually.h"
#include "runtime/sync/critical_section.h"

namespace {

using rt::SteppedThread;
using Outcome = SteppedThread::Outcome;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a step on a loaded machine, at most

// Three threads, each running "take the lock, count, let go" with a stop
// before every line, on one lock.
class ThreeAtOneLock : public ::testing::Test {
 protected:
  static constexpr int kThreads = 3;

  ThreeAtOneLock() {
    for (int i = 0; i < kThreads; ++i)
      threads_[i] = std::make_unique<SteppedThread>(
          [this, i](SteppedThread& thread) { run(thread, i); }, SteppedThread::Begins::Held);
    for (auto& thread : threads_) EXPECT_TRUE(thread->awaitStill(kPatience));
  }

  SteppedThread& thread(int i) { return *threads_[i]; }
  std::unique_ptr<SteppedThread> takeThread(int i) { return std::move(threads_[i]); }
  int counted(int i) const { return counts_[i].load(); }

 private:
  void run(SteppedThread& thread, int i) {
    const auto number = static_cast<std::uint32_t>(i + 1);
    while (thread.stop()) {
      {
        const SteppedThread::LockWait waiting(thread);
        if (lock_.enter(number, &thread.giveUp()).gaveUp) return;
      }
      if (thread.stop()) counts_[i].fetch_add(1);
      thread.stop();
      lock_.leave();
    }
  }

  rt::CriticalSection lock_;
  std::array<std::atomic<int>, kThreads> counts_{};
  // Last: the threads end before the lock and the counts go.
  std::array<std::unique_ptr<SteppedThread>, kThreads> threads_;
};

TEST_F(ThreeAtOneLock, TheyTakeTurnsOneStepAtATimeAndAWaiterGetsInWhenTheHolderLetsGo) {
  ASSERT_EQ(thread(0).go(false, kPatience), Outcome::Stopped);  // 1 takes the lock
  ASSERT_EQ(thread(1).go(true, kPatience), Outcome::WaitsInLock);
  ASSERT_EQ(thread(2).go(true, kPatience), Outcome::WaitsInLock);
  EXPECT_TRUE(thread(1).waitingInLock());
  EXPECT_TRUE(thread(2).waitingInLock());
  EXPECT_FALSE(thread(0).waitingInLock());

  ASSERT_EQ(thread(0).go(false, kPatience), Outcome::Stopped);  // 1 counts
  EXPECT_EQ(counted(0), 1);
  ASSERT_EQ(thread(0).go(false, kPatience), Outcome::Stopped);  // 1 lets go
  // One waiter gets in and stands at its next stop; the other waits on.
  ASSERT_TRUE(eventually([&] { return thread(1).still() || thread(2).still(); }));
  const int in = thread(1).still() ? 1 : 2, out = 3 - in;
  EXPECT_FALSE(thread(in).waitingInLock());
  EXPECT_TRUE(thread(out).waitingInLock());

  ASSERT_EQ(thread(in).go(false, kPatience), Outcome::Stopped);  // it counts
  ASSERT_EQ(thread(in).go(false, kPatience), Outcome::Stopped);  // it lets go
  ASSERT_TRUE(thread(out).awaitStill(kPatience));
  ASSERT_EQ(thread(out).go(false, kPatience), Outcome::Stopped);  // the last counts
  EXPECT_EQ(counted(0), 1);
  EXPECT_EQ(counted(1), 1);
  EXPECT_EQ(counted(2), 1);
}

TEST_F(ThreeAtOneLock, AThreadThatEndsGivesItsWaitInTheLockUp) {
  ASSERT_EQ(thread(0).go(false, kPatience), Outcome::Stopped);  // 1 holds the lock
  ASSERT_EQ(thread(1).go(true, kPatience), Outcome::WaitsInLock);
  // Ending 2 while 1 still holds the lock: only a given-up wait lets it end.
  std::unique_ptr<SteppedThread> waiter = takeThread(1);
  auto ended = std::async(std::launch::async, [&waiter] { waiter.reset(); });
  EXPECT_EQ(ended.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(thread(0).go(false, kPatience), Outcome::Stopped);  // 1 still counts
  EXPECT_EQ(counted(0), 1);
}

// A thread that begins parked, runs laps of two stops each; run to its park,
// it goes through the rest of its lap without stopping.
TEST(SteppedThread, RunToItsParkItGoesThroughItsStopsAndUnparkedItStandsAtTheFirstAgain) {
  std::atomic<int> laps{0};
  std::atomic<int> stopsPassed{0};
  SteppedThread thread(
      [&](SteppedThread& t) {
        while (t.park()) {
          if (!t.stop()) stopsPassed.fetch_add(1);
          if (!t.stop()) stopsPassed.fetch_add(1);
          laps.fetch_add(1);
        }
      },
      SteppedThread::Begins::Parked);
  thread.unpark();
  EXPECT_TRUE(thread.still());
  ASSERT_EQ(thread.go(false, kPatience), Outcome::Stopped);  // at the lap's second stop
  EXPECT_EQ(laps.load(), 0);

  thread.runToPark();
  thread.awaitParked();
  EXPECT_EQ(laps.load(), 1);
  EXPECT_EQ(stopsPassed.load(), 1);
  EXPECT_FALSE(thread.still());

  thread.unpark();
  EXPECT_TRUE(thread.still());
  EXPECT_EQ(laps.load(), 1);
}

TEST(SteppedThreadDeathTest, AStepAskedOfAThreadThatIsNotStillStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SteppedThread parked([](SteppedThread& t) { t.park(); }, SteppedThread::Begins::Parked);
        parked.go(false, kPatience);
      },
      "SteppedThread::go");
}

}  // namespace

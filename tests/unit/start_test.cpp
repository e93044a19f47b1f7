// The start service: a started procedure begins only after the starting
// handler has returned and its loop waits again, procedures started by one
// thread begin in order, and every thread has its own values.

#include "runtime/threads/start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/threads/event_loop.h"
#include "runtime/threads/thread_values.h"

namespace {

// What the threads of a test did, in order.
class Log {
 public:
  // Appends under the mutex and wakes every waiter, so each waitFor call rechecks its count after
  // every entry.
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    changed_.notify_all();
  }
  // Returns a copy of the entries once at least count are there, or whatever is there after 60
  // seconds, so a missing entry fails the ElementsAre check instead of hanging the test.
  std::vector<std::string> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return entries_.size() >= count; });
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// Only its address travels with the posted events; the same object serves both posts.
rt::EventTarget handlerTarget;

}  // namespace

TEST(StartService, ProceduresBeginAfterTheHandlerReturnsInTheOrderStarted) {
  Log log;
  ASSERT_TRUE(rt::spawnProgramThread(
      [&] {
        rt::EventLoop& loop = rt::EventLoop::current();
        loop.post({&handlerTarget, 1, 0});
        // With no event to handle, nothing is started and waitFor(4) returns short after its 60
        // seconds.
        if (!loop.next()) return;
        // The handler of that event starts three procedures.
        for (int i = 1; i <= 3; ++i)
          rt::start([&log, i] { log.add("procedure " + std::to_string(i)); }, 25000);
        log.add("handler returned");
        // A second event and another next() make the loop wait again; only then may the three
        // procedures begin, which is why "handler returned" must come first.
        loop.post({&handlerTarget, 0, 0});
        loop.next();  // the loop waits again: the procedures may begin
      },
      256 * 1024));
  EXPECT_THAT(log.waitFor(4), testing::ElementsAre("handler returned", "procedure 1", "procedure 2",
                                                   "procedure 3"));
  // Waiting for the started threads first is what lets the running count be checked as exactly 0.
  rt::waitForStartedThreads();
  EXPECT_EQ(rt::startedThreadsRunning(), 0);
}

TEST(StartService, ProceduresBeginWhenTheStartingThreadEnds) {
  Log log;
  rt::spawnProgramThread(
      [&] {
        // This thread has no event loop of its own, so the procedure begins only after this
        // function returns, after "starter ends" is logged.
        rt::start([&log] { log.add("started"); }, 25000);
        log.add("starter ends");
      },
      256 * 1024);
  EXPECT_THAT(log.waitFor(2), testing::ElementsAre("starter ends", "started"));
  rt::waitForStartedThreads();
}

TEST(StartService, EveryThreadHasFreshValuesOfItsOwn) {
  Log log;
  // Set on the test thread only: each started thread must still read 0, and the value must be 7
  // again once they have ended.
  rt::threadValues().request = 7;
  for (int i = 0; i < 2; ++i)
    rt::start(
        [&log] {
          rt::ThreadValues& values = rt::threadValues();
          log.add(std::to_string(values.request) + "/" + std::to_string(values.response) + "/" +
                  std::to_string(values.errors.names().size()));
          // These writes must not reach the other started thread, which must log 0/0/0 whichever
          // of the two runs first.
          values.response = 9;
          values.errors.pushName("X");
        },
        25000);
  EXPECT_THAT(log.waitFor(2), testing::ElementsAre("0/0/0", "0/0/0"));
  rt::waitForStartedThreads();
  EXPECT_EQ(rt::threadValues().request, 7);
}

// Each start asks for 1000, far below the 25000 used elsewhere; all 64 must still come up and stay
// blocked together, so the running count reads 64.
TEST(StartService, SmallStacksAreRaisedAndManyThreadsRunAtOnce) {
  Log log;
  std::mutex mutex;
  std::condition_variable release;
  bool go = false;
  constexpr int kThreads = 64;
  for (int i = 0; i < kThreads; ++i)
    ASSERT_TRUE(rt::start(
        [&] {
          log.add("up");
          std::unique_lock lock(mutex);
          release.wait(lock, [&] { return go; });
        },
        1000));
  EXPECT_EQ(log.waitFor(kThreads).size(), static_cast<std::size_t>(kThreads));
  EXPECT_EQ(rt::startedThreadsRunning(), kThreads);
  {
    // go is set under the mutex so no thread can miss the notify between checking its predicate
    // and starting to wait.
    std::lock_guard lock(mutex);
    go = true;
  }
  release.notify_all();
  rt::waitForStartedThreads();
}

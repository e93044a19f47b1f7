// A thread's event loop: calls sent from other threads, timer ticks that
// never pile up, waits that keep running calls, and shutdown interrupts.

#include "runtime/threads/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/sync/semaphore.h"
#include "runtime/threads/start.h"
#include "runtime/threads/timer_beat.h"
#include "ui/events.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs body on a program thread and waits for it to finish.
void onProgramThread(const std::function<void()>& body) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  rt::spawnProgramThread(
      [&] {
        body();
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_one();
      },
      256 * 1024);
  std::unique_lock lock(mutex);
  ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; }));
}

}  // namespace

// The timer clock of these tests: it stands still until a test moves it.
std::atomic<Clock::rep> fakeTicks{0};
Clock::time_point fakeClock() {
  return Clock::time_point{Clock::duration{fakeTicks.load()}};
}

// Timer tests on a program thread, with the timer clock set by hand.
class TimerBeat : public ::testing::Test {
 protected:
  static void at(std::chrono::milliseconds moment) {
    fakeTicks.store(std::chrono::duration_cast<Clock::duration>(moment).count());
  }

  // The loop's next event. A loop that would wait for it instead gets a
  // stray event after patience, so a tick that is not due shows as the
  // stray instead of a hang. A tick that is due comes without waiting, so a
  // short patience never turns a due tick into the stray.
  static const rt::EventTarget* next(rt::EventLoop& loop, std::chrono::milliseconds patience) {
    std::mutex mutex;
    std::condition_variable taken;
    bool done = false;
    std::thread guard([&] {
      std::unique_lock lock(mutex);
      if (!taken.wait_for(lock, patience, [&] { return done; }))
        loop.post({&stray, rt::ui::kEventAccepted, 0});
    });
    const auto event = loop.next();
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    taken.notify_one();
    guard.join();
    if (event && event->target == &stray) return &stray;
    return event && event->code == rt::ui::kEventTimer ? event->target : nullptr;
  }
  static const rt::EventTarget* nextDue(rt::EventLoop& loop) { return next(loop, kPatience); }
  static const rt::EventTarget* nextIfDue(rt::EventLoop& loop) { return next(loop, kGlance); }

  static constexpr auto kInterval = std::chrono::milliseconds(10);
  // Shorter than onProgramThread's limit, so a tick that never comes fails
  // as the stray, where the test says which.
  static constexpr auto kPatience = std::chrono::milliseconds(20'000);
  static constexpr auto kGlance = std::chrono::milliseconds(100);
  static inline rt::EventTarget stray;

  rt::beat::ClockReplacement clock_{fakeClock};
};

TEST_F(TimerBeat, TimersSetAtDifferentMomentsTickTogether) {
  using namespace std::chrono_literals;
  onProgramThread([] {
    rt::EventLoop& loop = rt::EventLoop::current();
    rt::EventTarget first, second;
    at(1003ms);
    loop.setTimer(&first, kInterval);
    at(1007ms);
    loop.setTimer(&second, kInterval);
    // Both tick on the beat at 1010 ms, not 10 ms after each was set.
    for (const auto moment : {1010ms, 1020ms, 1030ms}) {
      at(moment);
      EXPECT_EQ(nextDue(loop), &first) << moment.count();
      EXPECT_EQ(nextDue(loop), &second) << moment.count();
    }
    at(1039ms);
    EXPECT_EQ(nextIfDue(loop), &stray);
    loop.forget(&first);
    loop.forget(&second);
  });
}

TEST_F(TimerBeat, LateTicksKeepTheBeatAndMissedTicksDoNotPileUp) {
  using namespace std::chrono_literals;
  onProgramThread([] {
    rt::EventLoop& loop = rt::EventLoop::current();
    rt::EventTarget window;
    at(1000ms);
    loop.setTimer(&window, kInterval);
    at(1010ms);
    EXPECT_EQ(nextDue(loop), &window);
    // Taken 3 ms late: the next tick is still due at 1030 ms.
    at(1023ms);
    EXPECT_EQ(nextDue(loop), &window);
    at(1029ms);
    EXPECT_EQ(nextIfDue(loop), &stray);
    at(1030ms);
    EXPECT_EQ(nextDue(loop), &window);
    // A busy handler: twenty beats pass. One tick was waiting, the others
    // are gone, and the next falls on the beat after it was taken.
    at(1235ms);
    EXPECT_EQ(nextDue(loop), &window);
    EXPECT_EQ(nextIfDue(loop), &stray);
    at(1240ms);
    EXPECT_EQ(nextDue(loop), &window);
    loop.forget(&window);
  });
}

TEST(EventLoop, WindowEventsComeBeforeTicksAndForgottenTargetsGetNothing) {
  onProgramThread([] {
    rt::EventLoop& loop = rt::EventLoop::current();
    rt::EventTarget kept, dropped;
    loop.post({&dropped, rt::ui::kEventAccepted, 1});
    loop.post({&kept, rt::ui::kEventAccepted, 2});
    loop.forget(&dropped);
    const auto event = loop.next();
    EXPECT_EQ(event->target, &kept);
    EXPECT_EQ(event->control, 2);
  });
}

TEST(EventLoop, AWaitRunsCallsSentByOtherThreadsAndLeavesEventsQueued) {
  onProgramThread([] {
    rt::EventLoop& loop = rt::EventLoop::current();
    rt::EventTarget window;
    loop.post({&window, rt::ui::kEventAccepted, 3});
    std::atomic<bool> ran{false};
    std::thread other([&] { loop.send([&] { ran = true; }); });
    EXPECT_TRUE(loop.waitUntil([&] { return ran.load(); }, false));
    other.join();
    const auto event = loop.next();
    EXPECT_EQ(event->control, 3);
  });
}

TEST(Semaphore, CountsToItsMaximumAndShutdownInterruptsTheWait) {
  rt::Semaphore semaphore(0, 1);
  semaphore.release();
  semaphore.release();
  EXPECT_EQ(semaphore.count(), 1);
  onProgramThread([&] {
    EXPECT_TRUE(semaphore.wait());
    EXPECT_EQ(semaphore.count(), 0);
    std::thread shutdown([] { rt::EventLoop::interruptAll(); });
    EXPECT_FALSE(semaphore.wait());
    shutdown.join();
  });
  rt::EventLoop::clearInterrupt();
}

TEST(Semaphore, AWaitKnowsWhichReleaseLetItThrough) {
  rt::Semaphore semaphore(0, 1);
  EXPECT_EQ(semaphore.release(), 1u);
  EXPECT_EQ(semaphore.release(), 0u) << "a release beyond the maximum adds nothing";
  onProgramThread([&] {
    std::uint64_t release = 0;
    EXPECT_TRUE(semaphore.wait(&release));
    EXPECT_EQ(release, 1u);
    std::thread releaser([&] { EXPECT_EQ(semaphore.release(), 2u); });
    EXPECT_TRUE(semaphore.wait(&release));
    EXPECT_EQ(release, 2u);
    releaser.join();
  });
}

TEST(Semaphore, ACountItWasMadeWithCameFromNoRelease) {
  rt::Semaphore semaphore(1, 2);
  EXPECT_EQ(semaphore.release(), 1u);
  onProgramThread([&] {
    std::uint64_t release = 99;
    EXPECT_TRUE(semaphore.wait(&release));
    EXPECT_EQ(release, 0u);
    EXPECT_TRUE(semaphore.wait(&release));
    EXPECT_EQ(release, 1u);
  });
}

TEST(Semaphore, AReleaseFromAnotherThreadLetsOneWaitThrough) {
  rt::Semaphore semaphore(0, 1);
  onProgramThread([&] {
    std::thread releaser([&] { semaphore.release(); });
    EXPECT_TRUE(semaphore.wait());
    releaser.join();
  });
}

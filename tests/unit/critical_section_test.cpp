// The critical section: one thread inside at a time, waiting threads get in
// in the order they asked, and a queued thread is overtaken only for a
// bounded number of turns; a wait given up leaves the line without the lock
// and the line goes on past it, also out of a deadlock. How the turns split
// between busy threads is measured by lumo_bench (share_min).

#include "runtime/sync/critical_section.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "eventually.h"

namespace {

using namespace std::chrono_literals;

TEST(CriticalSectionTest, OnlyOneThreadIsInsideAtATime) {
  rt::CriticalSection section;
  long long total = 0;  // guarded by section only
  int inside = 0;
  int overlaps = 0;
  constexpr int kThreads = 4;
  constexpr int kTurns = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kTurns; ++i) {
        section.enter();
        if (++inside != 1) ++overlaps;
        total += 1;
        --inside;
        section.leave();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(total, static_cast<long long>(kThreads) * kTurns);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(section.queued(), 0);
}

TEST(CriticalSectionTest, WaitingThreadsEnterInTheOrderTheyAsked) {
  rt::CriticalSection section;
  std::vector<int> order;  // guarded by section
  constexpr int kWaiters = 4;
  section.enter();
  std::vector<std::thread> waiters;
  for (int w = 0; w < kWaiters; ++w) {
    waiters.emplace_back([&, w] {
      section.enter();
      order.push_back(w);
      section.leave();
    });
    // The next waiter starts only once this one has queued.
    EXPECT_TRUE(eventually([&] { return section.queued() == w + 1; }));
  }
  section.leave();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(CriticalSectionTest, AQueuedThreadGetsInWithinTheTurnsBeforeAHandOver) {
  rt::CriticalSection section;
  bool waiterIn = false;  // guarded by section
  int leaverTurns = 0;
  section.enter();
  std::thread waiter([&] {
    section.enter();
    waiterIn = true;
    section.leave();
  });
  EXPECT_TRUE(eventually([&] { return section.queued() == 1; }));
  // The leaver comes straight back, again and again: the queued thread is
  // handed the lock all the same.
  for (;;) {
    section.leave();
    section.enter();
    if (waiterIn) break;
    ++leaverTurns;
  }
  section.leave();
  waiter.join();
  EXPECT_LE(leaverTurns, static_cast<int>(rt::CriticalSection::kTurnsBeforeHandOver));
}

// A thread that gives its work inside up hands the lock to the oldest
// queued thread: coming straight back, it gets in only after that one. With
// nobody queued, it simply lets go.
TEST(CriticalSectionTest, LeavingToTheOldestLetsTheOldestInFirst) {
  rt::CriticalSection section;
  std::vector<const char*> order;  // guarded by section
  std::atomic<std::uint32_t> handedTo{0};
  section.enter();
  std::thread waiter([&] {
    handedTo = section.enter().handOver;
    order.push_back("oldest");
    section.leave();
  });
  ASSERT_TRUE(eventually([&] { return section.queued() == 1; }));
  const std::uint32_t handOver = section.leaveToOldest();
  EXPECT_NE(handOver, 0u);
  section.enter();
  order.push_back("leaver");
  waiter.join();
  EXPECT_EQ(order, (std::vector<const char*>{"oldest", "leaver"}));
  EXPECT_EQ(handedTo.load(), handOver);
  EXPECT_EQ(section.leaveToOldest(), 0u);
  EXPECT_FALSE(section.enter().queued);
  section.leave();
}

// Gives the waits of one thread up once told to.
struct Quitter {
  std::atomic<bool> told{false};
  rt::CriticalSection::GiveUp giveUp = [this] { return told.load(); };
};

// Waiters queue behind the holder, one after the other; those chosen give
// up while queued (the oldest one napping for the lock, or one in the
// line). The rest get in, in the order they asked, once the holder leaves.
struct GiveUpCase {
  const char* name;
  int waiters;
  std::vector<int> givingUp;
  std::vector<int> order;  // of those that get in
};

class GivingUp : public testing::TestWithParam<GiveUpCase> {};

TEST_P(GivingUp, LeavesTheLineWithoutTheLockAndTheRestGetIn) {
  rt::CriticalSection section;
  std::vector<int> order;  // guarded by section
  std::vector<std::unique_ptr<Quitter>> quitters;
  std::vector<std::atomic<bool>> gaveUp(static_cast<std::size_t>(GetParam().waiters));
  section.enter();
  std::vector<std::thread> waiters;
  for (int w = 0; w < GetParam().waiters; ++w) {
    quitters.push_back(std::make_unique<Quitter>());
    waiters.emplace_back([&, w, quitter = quitters.back().get()] {
      const rt::CriticalSection::Entry entry = section.enter(0, &quitter->giveUp);
      if (entry.gaveUp) {
        gaveUp[static_cast<std::size_t>(w)] = true;
        return;
      }
      order.push_back(w);
      section.leave();
    });
    ASSERT_TRUE(eventually([&] { return section.queued() == w + 1; }));
  }
  for (const int w : GetParam().givingUp) {
    quitters[static_cast<std::size_t>(w)]->told = true;
    EXPECT_TRUE(eventually([&] { return gaveUp[static_cast<std::size_t>(w)].load(); }));
  }
  EXPECT_EQ(section.queued(), GetParam().waiters - static_cast<int>(GetParam().givingUp.size()));
  section.leave();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(order, GetParam().order);
  EXPECT_EQ(section.queued(), 0);
  // The line still works: a new thread gets in at once.
  EXPECT_FALSE(section.enter().queued);
  section.leave();
}

INSTANTIATE_TEST_SUITE_P(Line, GivingUp,
                         testing::Values(GiveUpCase{"TheOldest", 3, {0}, {1, 2}},
                                         GiveUpCase{"OneInTheLine", 3, {1}, {0, 2}},
                                         GiveUpCase{"TheLast", 3, {2}, {0, 1}},
                                         GiveUpCase{"EveryOne", 3, {1, 0, 2}, {}},
                                         GiveUpCase{"TwoNextToEachOther", 4, {2, 1}, {0, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two threads take two locks in opposite orders and each waits for the
// other's: giving one wait up lets that thread let go of its lock, and the
// other goes on.
TEST(CriticalSectionTest, GivingUpAWaitEndsADeadlock) {
  rt::CriticalSection first, second;
  std::atomic<int> holding{0};
  Quitter quitter;
  bool otherFinished = false;  // guarded by both locks
  std::thread gives([&] {
    first.enter();
    ++holding;
    while (holding.load() < 2) std::this_thread::yield();
    const rt::CriticalSection::Entry entry = second.enter(0, &quitter.giveUp);
    EXPECT_TRUE(entry.gaveUp);
    first.leave();
  });
  std::thread goesOn([&] {
    second.enter();
    ++holding;
    while (holding.load() < 2) std::this_thread::yield();
    EXPECT_FALSE(first.enter().gaveUp);
    otherFinished = true;
    first.leave();
    second.leave();
  });
  ASSERT_TRUE(eventually([&] { return first.queued() == 1 && second.queued() == 1; }));
  quitter.told = true;
  gives.join();
  goesOn.join();
  EXPECT_TRUE(otherFinished);
}

// Busy threads, some of whose waits give up at random moments: one thread
// inside at a time, and every thread ends.
TEST(CriticalSectionTest, WaitsGivenUpAtRandomLeaveOneThreadInsideAtATime) {
  rt::CriticalSection section;
  constexpr int kThreads = 6, kTurns = 5000;
  int inside = 0, overlaps = 0;  // guarded by section
  long long turnsIn = 0;
  std::atomic<long long> gaveUp{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 draw(static_cast<unsigned>(t));
      std::bernoulli_distribution quits(0.3);
      const rt::CriticalSection::GiveUp giveUp = [&] { return quits(draw); };
      for (int i = 0; i < kTurns; ++i) {
        if (section.enter(0, t % 2 == 0 ? &giveUp : nullptr).gaveUp) {
          ++gaveUp;
          continue;
        }
        if (++inside != 1) ++overlaps;
        ++turnsIn;
        --inside;
        section.leave();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(turnsIn + gaveUp.load(), static_cast<long long>(kThreads) * kTurns);
  EXPECT_EQ(section.queued(), 0);
}

}  // namespace

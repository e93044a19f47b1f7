// The deadlock lesson's writers on real threads: opposite orders deadlock,
// the waits say who waits for whom, and giving one wait up lets the other
// writer finish; the same order, or TryEnter, never deadlocks.

#include "deadlock/lock_order_writes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "deadlock/deadlock_watch.h"
#include "eventually.h"
#include "shared_state/queue_writes.h"

namespace {

using namespace std::chrono_literals;
using lumo::LockOrder;

constexpr int kPairs = 10000;
// A tick of the writers' windows, and how much of it the TryEnter writer
// tries for QueueLock, as there.
constexpr auto kTick = 10ms, kTryFor = kTick / 2;
constexpr std::uint32_t kFirst = 101, kSecond = 102;  // the writers' names to the locks

// A writer on a thread of its own, passes until told to stop; a TryEnter
// writer that could not have QueueLock in time tries again on its next tick,
// as in its window.
class Writer {
 public:
  Writer(LockOrder order, std::uint32_t name)
      : thread_([this, order, name] {
          lumo::LockWaiter waiter(name);
          while (!stop_) {
            const auto tickBegan = std::chrono::steady_clock::now();
            const lumo::OrderedPass pass =
                lumo::orderedPass(order, kPairs, waiter, giveUp_, tickBegan + kTryFor);
            pairs_ += pass.pairs;
            if (pass.gaveUp) gaveUp_ = true;
            if (pass.deadline) std::this_thread::sleep_until(tickBegan + kTick);
          }
        }) {}
  ~Writer() {
    stop_ = true;
    thread_.join();
  }
  long long pairs() const { return pairs_; }
  bool gaveUp() const { return gaveUp_; }
  void stop() { stop_ = true; }

 private:
  std::atomic<bool> stop_{false}, gaveUp_{false};
  std::atomic<long long> pairs_{0};
  const rt::CriticalSection::GiveUp giveUp_ = [this] { return stop_.load(); };
  std::thread thread_;
};

class LockOrderWrites : public testing::Test {
 protected:
  void SetUp() override { lumo::refillGlobalQueue(); }
};

TEST_F(LockOrderWrites, OppositeOrdersDeadlockAndGivingUpOneWaitFreesTheOther) {
  Writer a(LockOrder::QueueThenTally, kFirst);
  Writer b(LockOrder::TallyThenQueue, kSecond);
  std::vector<lumo::Cycle> cycles;
  ASSERT_TRUE(eventually([&] {
    cycles = lumo::findCycles(lumo::currentWaits());
    return !cycles.empty();
  }));
  const std::vector<lumo::Cycle> expected{{{kFirst, 2}, {kSecond, 1}}};
  EXPECT_EQ(cycles, expected);
  const auto nameOf = [](std::uint32_t n) { return "hilo " + std::to_string(n); };
  EXPECT_EQ(lumo::deadlockText(cycles, nameOf),
            "Interbloqueo: hilo 101 espera TallyLock (lo tiene hilo 102), hilo 102 espera "
            "QueueLock (lo tiene hilo 101)");
  EXPECT_EQ(lumo::deadlockHeadline(cycles, nameOf), "Ciclo: hilo 101 y hilo 102");
  // It stays so: nothing moves.
  const long long stuck = a.pairs() + b.pairs();
  EXPECT_EQ(lumo::findCycles(lumo::currentWaits()), expected);
  EXPECT_EQ(a.pairs() + b.pairs(), stuck);
  a.stop();
  EXPECT_TRUE(eventually([&] { return a.gaveUp(); }));
  EXPECT_TRUE(eventually([&] { return b.pairs() > stuck; })) << "the other writer goes on";
}

TEST(DeadlockHeadline, NamesEveryThreadOfEveryCycleInOrder) {
  const auto nameOf = [](std::uint32_t n) { return "OrdenA " + std::to_string(n); };
  EXPECT_EQ(lumo::deadlockHeadline({}, nameOf), "");
  EXPECT_EQ(lumo::deadlockHeadline({{{1, 1}, {2, 2}, {3, 1}}}, nameOf),
            "Ciclo: OrdenA 1, OrdenA 2 y OrdenA 3");
  EXPECT_EQ(lumo::deadlockHeadline({{{1, 1}, {2, 2}}, {{4, 2}, {5, 1}}}, nameOf),
            "Ciclo: OrdenA 1 y OrdenA 2; Ciclo: OrdenA 4 y OrdenA 5");
}

struct NoDeadlockCase {
  const char* name;
  LockOrder first, second;
  // A TryEnter writer gives way, and may get few pairs in on a slow machine.
  bool secondKeepsUp;
};

class NeverDeadlock : public LockOrderWrites, public testing::WithParamInterface<NoDeadlockCase> {};

TEST_P(NeverDeadlock, TheWritersKeepWriting) {
  Writer a(GetParam().first, kFirst);
  Writer b(GetParam().second, kSecond);
  // Many passes' worth of pairs.
  EXPECT_TRUE(eventually([&] {
    return a.pairs() > 20 * kPairs && (!GetParam().secondKeepsUp || b.pairs() > 20 * kPairs);
  }));
  EXPECT_THAT(lumo::findCycles(lumo::currentWaits()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Orders, NeverDeadlock,
                         testing::Values(NoDeadlockCase{"SameOrder", LockOrder::QueueThenTally,
                                                        LockOrder::QueueThenTally},
                                         NoDeadlockCase{"TryEnter", LockOrder::QueueThenTally,
                                                        LockOrder::TallyThenTryQueue, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

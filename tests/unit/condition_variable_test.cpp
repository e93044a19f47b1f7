// The lessons' condition variable on real threads: sleepers wake in the
// order they slept, each told which notify woke it and who made it; a notify
// made once the sleeper let the section go always finds it, one made before
// anybody sleeps finds nobody; a woken sleeper is back in the section; a
// sleep can be given up without the section; and producers and consumers at
// random, under load, lose nothing and all end.

#include "runtime/sync/condition_variable.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "eventually.h"

namespace {

using rt::ConditionVariable;
using rt::CriticalSection;

// A sleeper on its own thread: enters the section, waits once, and keeps
// what the wait came to, holding the section until let go.
class Sleeper {
 public:
  Sleeper(CriticalSection& section, ConditionVariable& condition, std::uint32_t number,
          const ConditionVariable::GiveUp* giveUp = nullptr)
      : thread_([&section, &condition, number, giveUp, this] {
          section.enter(number);
          woken_ = condition.wait(section, number, giveUp);
          done_ = true;
          while (!letGo_) std::this_thread::yield();
          if (!woken_.gaveUp) section.leave();
        }) {}
  ~Sleeper() {
    letGo_ = true;
    thread_.join();
  }
  bool done() const { return done_; }
  const ConditionVariable::Woken& woken() const { return woken_; }  // once done()
  void letGo() { letGo_ = true; }

 private:
  ConditionVariable::Woken woken_;
  std::atomic<bool> done_{false}, letGo_{false};
  std::thread thread_;
};

bool asleep(const ConditionVariable& condition, std::vector<std::uint32_t> threads) {
  return eventually([&] { return condition.sleepers() == threads; });
}

TEST(ConditionVariable, SleepersWakeInTheOrderTheySleptToldWhichNotifyWokeThem) {
  CriticalSection section;
  ConditionVariable condition;
  EXPECT_EQ(condition.notifyOne(9), ConditionVariable::Notified{})
      << "a notify with nobody asleep finds nobody, and is not kept";

  Sleeper first(section, condition, 1);
  ASSERT_TRUE(asleep(condition, {1}));
  Sleeper second(section, condition, 2);
  ASSERT_TRUE(asleep(condition, {1, 2}));
  EXPECT_FALSE(first.done());

  section.enter(9);
  const ConditionVariable::Notified notified = condition.notifyOne(9);
  EXPECT_EQ(notified.sleeper, 1u);
  EXPECT_GT(notified.notify, 0u);
  EXPECT_EQ(condition.sleepers(), std::vector<std::uint32_t>{2});
  // Woken, the first waits in the section's line while the notifier holds
  // it: it cannot be done.
  EXPECT_FALSE(first.done());
  section.leave();
  ASSERT_TRUE(eventually([&] { return first.done(); }));
  EXPECT_FALSE(first.woken().gaveUp);
  EXPECT_EQ(first.woken().notify, notified.notify);
  EXPECT_LE(first.woken().sleptAt, first.woken().wokenAt);
  EXPECT_EQ(first.woken().wokenAt, notified.at) << "the sleep ends at its notify";
  EXPECT_EQ(first.woken().notifier, 9u);
  EXPECT_EQ(section.holder(), 1u) << "the woken sleeper is back in the section";
  first.letGo();

  ASSERT_TRUE(eventually([&] { return section.holder() == 0; }));
  const auto all = condition.notifyAll(8);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].sleeper, 2u);
  EXPECT_EQ(all[0].notify, notified.notify + 1) << "notifies are numbered one after another";
  ASSERT_TRUE(eventually([&] { return second.done(); }));
  EXPECT_EQ(second.woken().notify, notified.notify + 1);
  EXPECT_EQ(second.woken().notifier, 8u);
}

TEST(ConditionVariable, NotifyAllWakesEverySleeperEachWithANotifyOfItsOwn) {
  CriticalSection section;
  ConditionVariable condition;
  Sleeper a(section, condition, 1), b(section, condition, 2);
  ASSERT_TRUE(eventually([&] { return condition.sleepers().size() == 2; }));
  Sleeper c(section, condition, 3);
  ASSERT_TRUE(eventually([&] { return condition.sleepers().size() == 3; }));
  const auto notified = condition.notifyAll(7);
  ASSERT_EQ(notified.size(), 3u);
  EXPECT_EQ(notified[1].notify, notified[0].notify + 1);
  EXPECT_EQ(notified[2].notify, notified[0].notify + 2);
  EXPECT_EQ(notified.back().sleeper, 3u) << "the last to sleep is woken last";
  // Each leaves the section as soon as it is back in it.
  for (Sleeper* s : {&a, &b, &c}) s->letGo();
  EXPECT_TRUE(eventually([&] { return a.done() && b.done() && c.done(); }));
  for (const Sleeper* s : {&a, &b, &c}) EXPECT_FALSE(s->woken().gaveUp);
  EXPECT_TRUE(condition.sleepers().empty());
}

TEST(ConditionVariable, AGivenUpSleepLeavesWithoutTheSection) {
  CriticalSection section;
  ConditionVariable condition;
  std::atomic<bool> closing{false};
  const ConditionVariable::GiveUp giveUp = [&closing] { return closing.load(); };
  Sleeper sleeper(section, condition, 1, &giveUp);
  ASSERT_TRUE(asleep(condition, {1}));
  closing = true;
  ASSERT_TRUE(eventually([&] { return sleeper.done(); }));
  EXPECT_TRUE(sleeper.woken().gaveUp);
  EXPECT_EQ(sleeper.woken().notify, 0u);
  EXPECT_TRUE(condition.sleepers().empty());
  EXPECT_EQ(condition.notifyOne(), ConditionVariable::Notified{}) << "nobody left to wake";
  EXPECT_FALSE(section.enter(2).gaveUp) << "the section is free";
  section.leave();
}

// A thread run one step at a time learns where its wait stands: asleep with
// the section free, and woken before it is back in the section. Woken without
// a notify, its wait tells notify 0, and a later notify finds nobody.
TEST(ConditionVariable, AWaitTellsItsPointsAndCanBeWokenWithoutANotify) {
  CriticalSection section;
  ConditionVariable condition;
  std::atomic<bool> asleepSectionFree{false}, wokenOutsideSection{false}, done{false};
  const ConditionVariable::Points points{
      .asleep = [&] { asleepSectionFree = section.holder() == 0; },
      .woken = [&] { wokenOutsideSection = section.holder() == 0; }};
  ConditionVariable::Woken woken;
  std::thread sleeper([&] {
    section.enter(1);
    woken = condition.wait(section, 1, nullptr, &points);
    done = section.holder() == 1;
    section.leave();
  });
  ASSERT_TRUE(eventually([&] { return asleepSectionFree.load(); }));
  EXPECT_EQ(condition.sleepers(), std::vector<std::uint32_t>{1});
  EXPECT_FALSE(condition.wakeWithoutNotify(2)) << "thread 2 does not sleep here";
  EXPECT_TRUE(condition.wakeWithoutNotify(1));
  EXPECT_TRUE(eventually([&] { return done.load(); })) << "woken, it is back in the section";
  sleeper.join();
  EXPECT_TRUE(wokenOutsideSection);
  EXPECT_FALSE(woken.gaveUp);
  EXPECT_EQ(woken.notify, 0u);
  EXPECT_EQ(condition.notifyOne(), ConditionVariable::Notified{}) << "nobody left to wake";
}

// Producers and consumers through a buffer of four slots, each checking
// its condition inside the section and waiting on its own condition: every
// item made is taken once, and every thread ends.
TEST(ConditionVariable, ProducersAndConsumersUnderLoadLoseNothingAndAllEnd) {
  constexpr int kThreads = 3, kItemsEach = 20000, kSlots = 4;
  constexpr int kItems = kThreads * kItemsEach;
  CriticalSection section;
  ConditionVariable room, items;
  // The buffer, touched only inside the section.
  std::array<int, kSlots> slots{};
  int count = 0, head = 0;
  std::vector<std::atomic<int>> takenTimes(kItems + 1);
  std::vector<std::future<void>> running;
  for (int p = 0; p < kThreads; ++p)
    running.push_back(std::async(std::launch::async, [&, p] {
      const auto me = static_cast<std::uint32_t>(p + 1);
      for (int i = 0; i < kItemsEach; ++i) {
        section.enter(me);
        room.waitUntil(section, me, [&] { return count < kSlots; });
        slots[static_cast<std::size_t>((head + count) % kSlots)] = p * kItemsEach + i + 1;
        ++count;
        items.notifyOne(me);
        section.leave();
      }
    }));
  for (int c = 0; c < kThreads; ++c)
    running.push_back(std::async(std::launch::async, [&, c] {
      const auto me = static_cast<std::uint32_t>(kThreads + c + 1);
      for (int i = 0; i < kItemsEach; ++i) {
        section.enter(me);
        items.waitUntil(section, me, [&] { return count > 0; });
        const int item = slots[static_cast<std::size_t>(head)];
        head = (head + 1) % kSlots;
        --count;
        room.notifyOne(me);
        section.leave();
        takenTimes[static_cast<std::size_t>(item)].fetch_add(1);
      }
    }));
  for (auto& thread : running)
    ASSERT_EQ(thread.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_EQ(count, 0);
  int takenOnce = 0;
  for (int item = 1; item <= kItems; ++item)
    takenOnce += takenTimes[static_cast<std::size_t>(item)].load() == 1 ? 1 : 0;
  EXPECT_EQ(takenOnce, kItems) << "every item made is taken, once";
  EXPECT_TRUE(room.sleepers().empty());
  EXPECT_TRUE(items.sleepers().empty());
}

}  // namespace

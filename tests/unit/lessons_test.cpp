// The lessons put together: a lock two lessons show is one line with the
// waiters both name, the status bar's notice is the first lesson's fault
// and changes with any of them, the trace names a lock by the lesson that
// knows it, and the menu's entries keep their places.

#include "lesson/lessons.h"

#include <gtest/gtest.h>

namespace {

using lumo::FaultNotice;
using lumo::Lesson;
using lumo::ShownLock;

void nothing() {}

std::vector<Lesson> twoLessons(std::string firstNotice) {
  Lesson first{
      .entries = {{"Primera", "?PRIMERA", nothing}},
      .place = lumo::MenuPlace::AfterTools,
      .locks = [] { return std::vector<ShownLock>{{.name = "QueueLock", .holder = 7}}; },
      .notice =
          [firstNotice] {
            return FaultNotice{.changes = 2, .zone = {firstNotice, ""}};
          },
      .lockName = [](std::uint32_t lock) { return lock == 1 ? "QueueLock" : ""; },
  };
  Lesson second{
      .entries = {{"Segunda", "?SEGUNDA", nothing}},
      .place = lumo::MenuPlace::BeforeTools,
      .locks =
          [] {
            return std::vector<ShownLock>{{.name = "QueueLock", .holder = 9, .waiters = {4, 5}},
                                          {.name = "TallyLock", .holder = 5, .waiters = {4}}};
          },
      .notice =
          [] {
            return FaultNotice{.changes = 3, .zone = {"Ciclo: 4 y 5", "largo"}};
          },
      .lockName = [](std::uint32_t lock) { return lock == 2 ? "TallyLock" : ""; },
  };
  return {first, second};
}

TEST(Lessons, PutTogetherEachLockOnceAndTheFirstFaultNamed) {
  lumo::useLessons(twoLessons(""));
  const std::vector<ShownLock> locks = lumo::lessonLocks();
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0].name, "QueueLock");
  EXPECT_EQ(locks[0].holder, 7u) << "as the first lesson shows it";
  EXPECT_EQ(locks[0].waiters, (std::vector<std::uint32_t>{4, 5}));
  EXPECT_EQ(locks[1].name, "TallyLock");

  const FaultNotice quiet = lumo::lessonNotice();
  EXPECT_EQ(quiet.changes, 5u);
  EXPECT_EQ(quiet.zone.text, "Ciclo: 4 y 5") << "the first lesson names nothing";
  lumo::useLessons(twoLessons("Fallo de la primera"));
  EXPECT_EQ(lumo::lessonNotice().zone.text, "Fallo de la primera");

  EXPECT_EQ(lumo::lessonLockName(1), "QueueLock");
  EXPECT_EQ(lumo::lessonLockName(2), "TallyLock");
  EXPECT_EQ(lumo::lessonLockName(3), "cerrojo 3") << "a number no lesson knows";

  const auto before = lumo::lessonEntries(lumo::MenuPlace::BeforeTools);
  const auto after = lumo::lessonEntries(lumo::MenuPlace::AfterTools);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(before[0]->text, "Segunda");
  EXPECT_EQ(after[0]->text, "Primera");
}

}  // namespace

// A captured thread's events as the states the monitor's lanes show: a
// locked writer's pass is inside QueueLock outside its waits, an unlocked
// one's is a plain pass; a lock wait or a pause waits for the pass that
// holds it.

#include "capture_readers/thread_states.h"

#include <gtest/gtest.h>

namespace {

using lumo::StateSpan;
using lumo::ThreadState;
using rt::capture::Kind;

TEST(ThreadStates, SpansFollowTheEventsInTimeOrder) {
  const std::vector<rt::capture::Event> events = {
      {.begin = 0, .end = 10, .kind = Kind::Sleep},
      {.begin = 12, .end = 15, .link = 1, .kind = Kind::LockWait},
      {.begin = 14, .end = 14, .link = 2, .kind = Kind::HandOver},
      {.begin = 10, .end = 20, .link = 5, .kind = Kind::Pass},
      {.begin = 20, .end = 30, .kind = Kind::Sleep},
      {.begin = 30, .end = 35, .kind = Kind::Pass},
      {.begin = 40, .end = 50, .link = 3, .kind = Kind::SemaphoreWait},
      // Asleep on a condition until a notify at 45, its lock back at 48; a
      // sleep given up leaves no wait for the lock.
      {.begin = 36, .end = 45, .link = 7, .kind = Kind::ConditionWait, .detail = 48},
      {.begin = 48, .end = 50, .kind = Kind::ConditionWait},
      {.begin = 52, .end = 55, .kind = Kind::LockWait},  // its pass has not ended yet
  };
  const std::vector<StateSpan> expected = {
      {0, 10, ThreadState::Sleep},      {10, 12, ThreadState::InsideLock},
      {12, 15, ThreadState::LockWait},  {15, 20, ThreadState::InsideLock},
      {20, 30, ThreadState::Sleep},     {30, 35, ThreadState::Pass},
      {40, 50, ThreadState::GreenWait}, {36, 45, ThreadState::ConditionWait},
      {45, 48, ThreadState::WokenWait}, {48, 50, ThreadState::ConditionWait},
  };
  lumo::StateSpanner spanner;
  std::vector<StateSpan> spans;
  for (const auto& event : events) spanner.take(event, spans);
  EXPECT_EQ(spans, expected);

  // The pending wait goes to the pass that comes next, and only to it.
  spans.clear();
  spanner.take({.begin = 50, .end = 60, .link = 1, .kind = Kind::Pass}, spans);
  spanner.take({.begin = 60, .end = 70, .link = 1, .kind = Kind::Pass}, spans);
  const std::vector<StateSpan> later = {{50, 52, ThreadState::InsideLock},
                                        {52, 55, ThreadState::LockWait},
                                        {55, 60, ThreadState::InsideLock},
                                        {60, 70, ThreadState::InsideLock}};
  EXPECT_EQ(spans, later);
}

// A learner's pause holds a thread inside its pass, as a lock wait does:
// the pass splits around it, whether it holds the lock or not.
TEST(ThreadStates, APauseSplitsItsPassAsAWaitDoes) {
  lumo::StateSpanner spanner;
  std::vector<StateSpan> spans;
  spanner.take({.begin = 12, .end = 18, .kind = Kind::Paused}, spans);
  EXPECT_TRUE(spans.empty()) << "it waits for its pass";
  spanner.take({.begin = 10, .end = 20, .kind = Kind::Pass}, spans);
  spanner.take({.begin = 21, .end = 23, .link = 1, .kind = Kind::LockWait}, spans);
  spanner.take({.begin = 24, .end = 28, .kind = Kind::Paused}, spans);
  spanner.take({.begin = 20, .end = 30, .link = 1, .kind = Kind::Pass}, spans);
  const std::vector<StateSpan> expected = {
      {10, 12, ThreadState::Pass},     {12, 18, ThreadState::Paused},
      {18, 20, ThreadState::Pass},     {20, 21, ThreadState::InsideLock},
      {21, 23, ThreadState::LockWait}, {23, 24, ThreadState::InsideLock},
      {24, 28, ThreadState::Paused},   {28, 30, ThreadState::InsideLock},
  };
  EXPECT_EQ(spans, expected);
}

}  // namespace

namespace {

using lumo::ThreadStateKind;
using rt::ui::LanePattern;

constexpr ThreadStateKind kMine{.name = "espera MiCerrojo",
                                .style = {{0x00, 0x80, 0x80}, LanePattern::Sparse, "disperso"},
                                .waits = true};

// A lesson's states follow every thread's, numbered in the order given,
// and are read by name; a state drawn like another, named like another,
// or one too many is refused when set, not drawn wrong later.
TEST(LessonStates, FollowTheBaseStatesAndMustBeDrawnApart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  lumo::useLessonStates({kMine});
  EXPECT_EQ(lumo::stateCount(), lumo::kBaseThreadStates + 1);
  EXPECT_EQ(lumo::lessonState("espera MiCerrojo"), ThreadState::FirstLessonState);
  EXPECT_EQ(lumo::stateName(ThreadState::FirstLessonState), "espera MiCerrojo");
  EXPECT_TRUE(lumo::stateKind(ThreadState::FirstLessonState).waits);
  EXPECT_EQ(lumo::stateName(ThreadState::Paused), "en pausa") << "the base states stay";

  ThreadStateKind sameColour = kMine;
  sameColour.name = "otra";
  sameColour.style.pattern = LanePattern::Heavy;
  ThreadStateKind samePattern = kMine;
  samePattern.name = "otra";
  samePattern.style.colour = {0x10, 0x10, 0x10};
  samePattern.style.pattern = LanePattern::Solid;
  ThreadStateKind sameName = kMine;
  sameName.name = "duerme";
  sameName.style.colour = {0x10, 0x10, 0x10};
  const std::vector<ThreadStateKind> tooMany(lumo::kLessonStateRoom + 1, kMine);
  EXPECT_DEATH(lumo::useLessonStates({kMine, sameColour}), "drawn apart");
  EXPECT_DEATH(lumo::useLessonStates({samePattern}), "drawn apart");
  EXPECT_DEATH(lumo::useLessonStates({sameName}), "drawn apart");
  EXPECT_DEATH(lumo::useLessonStates(tooMany), "fit in the room");
  EXPECT_DEATH(lumo::lessonState("espera OtroCerrojo"), "by a name it has");
}

}  // namespace

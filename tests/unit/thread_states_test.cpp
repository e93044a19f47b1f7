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
      {.begin = 52, .end = 55, .kind = Kind::LockWait},  // its pass has not ended yet
  };
  const std::vector<StateSpan> expected = {
      {0, 10, ThreadState::Sleep},      {10, 12, ThreadState::InsideLock},
      {12, 15, ThreadState::LockWait},  {15, 20, ThreadState::InsideLock},
      {20, 30, ThreadState::Sleep},     {30, 35, ThreadState::Pass},
      {40, 50, ThreadState::GreenWait},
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

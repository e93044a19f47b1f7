// A captured thread's events as the five states the monitor's lanes and the
// trace show: a locked writer's pass is inside QueueLock outside its waits,
// an unlocked one's is a plain pass; spans are cut to the stretch asked for,
// and their shares are of that stretch.

#include "state/thread_states.h"

#include <gtest/gtest.h>

namespace {

using lumo::StateSpan;
using lumo::ThreadState;
using rt::capture::Kind;

rt::capture::ThreadHistory lockedThenUnlocked() {
  rt::capture::ThreadHistory h;
  h.events = {
      {.begin = 0, .end = 10, .kind = Kind::Sleep},
      {.begin = 12, .end = 15, .link = 1, .kind = Kind::LockWait},
      {.begin = 14, .end = 14, .link = 2, .kind = Kind::HandOver},
      {.begin = 10, .end = 20, .link = 5, .kind = Kind::Pass},
      {.begin = 20, .end = 30, .kind = Kind::Sleep},
      {.begin = 30, .end = 35, .kind = Kind::Pass},
      {.begin = 40, .end = 50, .link = 3, .kind = Kind::SemaphoreWait},
      {.begin = 52, .end = 55, .kind = Kind::LockWait},  // its pass has not ended yet
  };
  return h;
}

TEST(ThreadStates, SpansFollowTheEventsInTimeOrder) {
  const std::vector<StateSpan> expected = {
      {0, 10, ThreadState::Sleep},      {10, 12, ThreadState::InsideLock},
      {12, 15, ThreadState::LockWait},  {15, 20, ThreadState::InsideLock},
      {20, 30, ThreadState::Sleep},     {30, 35, ThreadState::Pass},
      {40, 50, ThreadState::GreenWait},
  };
  EXPECT_EQ(lumo::stateSpans(lockedThenUnlocked(), 0, 60), expected);
}

TEST(ThreadStates, SpansAreCutToTheStretchAndShareIt) {
  const std::vector<StateSpan> spans = lumo::stateSpans(lockedThenUnlocked(), 13, 33);
  const std::vector<StateSpan> expected = {{13, 15, ThreadState::LockWait},
                                           {15, 20, ThreadState::InsideLock},
                                           {20, 30, ThreadState::Sleep},
                                           {30, 33, ThreadState::Pass}};
  EXPECT_EQ(spans, expected);
  const auto shares = lumo::stateShares(spans, 13, 33);
  EXPECT_DOUBLE_EQ(shares[static_cast<int>(ThreadState::LockWait)], 0.10);
  EXPECT_DOUBLE_EQ(shares[static_cast<int>(ThreadState::InsideLock)], 0.25);
  EXPECT_DOUBLE_EQ(shares[static_cast<int>(ThreadState::Sleep)], 0.50);
  EXPECT_DOUBLE_EQ(shares[static_cast<int>(ThreadState::Pass)], 0.15);
  EXPECT_DOUBLE_EQ(shares[static_cast<int>(ThreadState::GreenWait)], 0.0);
}

}  // namespace

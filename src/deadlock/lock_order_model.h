#pragma once
// The deadlock lesson's two step-by-step programs as a plain model, one line
// per step and no thread: writer A takes QueueLock then TallyLock; writer B
// does the same, the opposite, or takes TallyLock and only tries QueueLock.
// A breadth-first walk over every schedule finds the fewest steps to a
// deadlock, or shows that none is reachable.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "deadlock/lesson_locks.h"
#include "deadlock/lock_order_writes.h"
#include "deadlock/wait_for_graph.h"
#include "shared_state/thread_letter.h"
#include "stepping/reachable.h"

namespace lumo {

// One line of a writer's program: one step of its thread.
enum class LessonLine {
  TakeQueue,     // toma QueueLock
  TakeTally,     // toma TallyLock
  TryQueue,      // intenta QueueLock: held, it lets TallyLock go and starts over
  DoPair,        // hace el par
  ReleaseQueue,  // libera QueueLock
  ReleaseTally,  // libera TallyLock
};

// The line as the step window lists it.
std::string_view lessonLineText(LessonLine line);
// The lines a writer of order runs, from the top; after the last it starts over.
std::span<const LessonLine> lockProgram(LockOrder order);

// The writers are ThreadLetters, numbered as the wait-for graph numbers
// their threads.

// What writer B runs beside A, which always takes QueueLock first.
enum class LockScenario {
  SameOrder,       // "Mismo orden"
  OppositeOrders,  // B: "Orden 2-1"
  TryEnter,        // B: "Con TryEnter"
};
LockOrder orderOf(LockScenario scenario, ThreadLetter writer);

// Writers and locks by their place in an array of two.
std::size_t slotOf(LessonLock lock);
// The lock a line takes, and waits for while the other writer holds it. A
// try never waits.
std::optional<LessonLock> lockTakenAt(LessonLine line);

struct LockWriterState {
  std::size_t line = 0;  // the line it runs next, in its program
  bool waiting = false;  // it waits at that line for the lock the other holds
  auto operator<=>(const LockWriterState&) const = default;
};

// Where the writers are and who holds each lock: all that decides what can
// follow.
struct LockPlace {
  std::array<LockWriterState, std::size(kThreadLetters)> writers{};  // A, B
  std::array<std::optional<ThreadLetter>, std::size(kLessonLocks)>
      holders{};  // QueueLock, TallyLock
  auto operator<=>(const LockPlace&) const = default;
};

struct LockOrderModel {
  explicit LockOrderModel(LockScenario s) : scenario(s) {}

  LockScenario scenario;
  LockPlace place;
  int giveUps = 0;  // B's tries for QueueLock that found it held

  const LockWriterState& writer(ThreadLetter w) const;
  std::optional<ThreadLetter> holder(LessonLock lock) const;
  LessonLine next(ThreadLetter w) const;

  bool waiting(ThreadLetter w) const { return writer(w).waiting; }
  bool canStep(ThreadLetter w) const { return !waiting(w); }
  // Runs w's next line. False, changing nothing, when w waits: that is no
  // step. A take of a lock the other holds is one: w waits at it from then.
  bool step(ThreadLetter w);
  bool deadlocked() const { return !canStep(ThreadLetter::A) && !canStep(ThreadLetter::B); }
  // The locks' holders and the writers' waits, for findCycles.
  WaitForGraph waits() const;
};

// The holders and waits of two writers, each waiting for the lock its
// next line takes: the model's, or the real threads' of the step window.
template <typename Writers>
WaitForGraph waitsOf(const Writers& writers) {
  WaitForGraph graph;
  for (const LessonLock lock : kLessonLocks)
    if (const std::optional<ThreadLetter> owner = writers.holder(lock))
      graph.owners.push_back(
          {static_cast<std::uint32_t>(lock), static_cast<std::uint32_t>(*owner)});
  for (const ThreadLetter w : kThreadLetters)
    if (writers.waiting(w))
      graph.waits.push_back({static_cast<std::uint32_t>(w),
                             static_cast<std::uint32_t>(*lockTakenAt(writers.next(w)))});
  return graph;
}

// A state reached, with one of the fewest schedules that reach it (the
// give-ups are those along that schedule).
using ReachedState = Reached<LockOrderModel, ThreadLetter>;

// Every place reachable from the start, once each, nearest first.
std::vector<ReachedState> reachableStates(LockScenario scenario);
// The shortest schedule that leaves both writers waiting; none when no
// reachable state does.
std::optional<std::vector<ThreadLetter>> fewestStepsToDeadlock(LockScenario scenario);

}  // namespace lumo

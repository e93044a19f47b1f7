#pragma once
// The producer-consumer lesson step by step, as a plain model with no
// thread: consumers A and B take items from a buffer of one slot that
// producer C fills, each inside the buffer's lock, sleeping on a condition
// while it cannot go on; a wait is three steps. The learner's choices are
// the fixes: consumers that look again on waking ("while"), one condition
// for both waits, and notifies that wake every sleeper. A breadth-first walk
// over every schedule, spurious wake-ups among its moves, finds the fewest
// moves to each goal, or shows that none reaches it.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "condition/condition_buffer.h"
#include "shared_state/thread_letter.h"
#include "stepping/reachable.h"

namespace lumo {

// The slots of the stepped buffer: with one, a put fills it and the
// producer sleeps at its next look.
inline constexpr int kSteppedSlots = 1;

// One line of a thread's program: one step. Sleep, Woken and Retake are
// the wait's three steps.
enum class BufferProgramLine : std::uint8_t {
  TakeLock,     // toma el cerrojo
  Check,        // if / while (vacío), or while (lleno)
  Sleep,        // suelta el cerrojo y duerme
  Woken,        // despertado
  Retake,       // toma el cerrojo (the wait's)
  Move,         // toma un elemento / pone un elemento
  Notify,       // avisa
  ReleaseLock,  // suelta el cerrojo
};
inline constexpr std::size_t kBufferProgramLines = 8;

struct ConditionSettings {
  bool whileLoop = false;     // consumers look at the buffer again on waking
  bool oneCondition = false;  // "Una sola condición"
  bool notifyAll = false;     // every notify wakes every sleeper
  auto operator<=>(const ConditionSettings&) const = default;
};

enum class ConditionGoal {
  EmptyTake,  // a consumer takes from the empty buffer
  AllAsleep,  // A, B and C sleep, and nobody is left to wake them
};

bool isProducer(ThreadLetter thread);
// What thread sleeps on, and what its notify wakes; with one condition
// both are BufferWait::Items, which conditionName() calls "condición".
BufferWait sleepsOn(ThreadLetter thread, const ConditionSettings& settings);
BufferWait notifies(ThreadLetter thread, const ConditionSettings& settings);
// Where the sleepers of a condition are kept in an array of two.
std::size_t sleepersSlot(BufferWait what);
std::string bufferProgramLineText(BufferProgramLine line, ThreadLetter thread,
                                  const ConditionSettings& settings);

struct ConditionThreadState {
  BufferProgramLine line = BufferProgramLine::TakeLock;  // the line it runs next
  bool asleep = false;                                   // at Woken, not woken yet
  bool waitsForLock = false;                             // at a take of the lock another holds
  auto operator<=>(const ConditionThreadState&) const = default;
};

// Everything that decides what can follow.
struct ConditionPlace {
  std::array<ConditionThreadState, std::size(kThreeThreadLetters)> threads{};  // A, B, C
  int count = 0;                                      // items in the buffer
  std::optional<ThreadLetter> holder;                 // of the lock
  std::vector<ThreadLetter> lockLine;                 // queued for the lock, oldest first
  std::array<std::vector<ThreadLetter>, 2> sleepers;  // by sleepersSlot(), oldest first
  bool emptyTake = false;                             // a consumer took from the empty buffer
  auto operator<=>(const ConditionPlace&) const = default;
};

// A move of the learner: a thread's step, or a spurious wake-up.
enum class ConditionMove : std::uint8_t { StepA, StepB, StepC, WakeSpuriously };
inline constexpr std::array kConditionMoves{ConditionMove::StepA, ConditionMove::StepB,
                                            ConditionMove::StepC, ConditionMove::WakeSpuriously};
ConditionMove stepOf(ThreadLetter thread);
// The thread a step moves; a spurious wake-up moves none.
ThreadLetter stepperOf(ConditionMove step);

// What a thread's lines decide, for the model and the real threads alike:
// whether its look at count sends it to sleep, and the line it goes on at
// once the wait took the lock back.
bool mustWait(ThreadLetter thread, int count);
BufferProgramLine lineAfterWait(ThreadLetter thread, const ConditionSettings& settings);

struct ConditionModel {
  explicit ConditionModel(ConditionSettings s) : settings(s) {}

  ConditionSettings settings;
  ConditionPlace place;

  const ConditionThreadState& thread(ThreadLetter t) const;
  bool canStep(ThreadLetter t) const;
  // Runs t's next line. False, changing nothing, when t sleeps or waits for
  // the lock: that is no step.
  bool step(ThreadLetter t);
  // The thread a spurious wake-up wakes: the first of A, B and C asleep.
  std::optional<ThreadLetter> spuriousWakee() const;
  // Wakes it without a notify; false, changing nothing, when nobody sleeps.
  bool wakeSpuriously();
  bool move(ConditionMove m);
  bool allAsleep() const;
  bool reached(ConditionGoal goal) const;
};

// A state reached, with one of the fewest move lists that reach it.
using ConditionReached = Reached<ConditionModel, ConditionMove>;

// Every place reachable from the start, once each, nearest first.
std::vector<ConditionReached> reachableConditionStates(const ConditionSettings& settings);
// The fewest moves that reach goal; none when no reachable state does.
std::optional<std::vector<ConditionMove>> fewestMovesTo(ConditionGoal goal,
                                                        const ConditionSettings& settings);

}  // namespace lumo

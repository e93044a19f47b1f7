#pragma once
// What a captured thread was doing, moment by moment, in the states the
// thread monitor's lanes and the trace show: running a pass, waiting for
// QueueLock, inside QueueLock (a locked writer's pass outside its waits),
// sleeping until its next tick, waiting for GreenLight, held by a learner's
// pause, asleep on a condition variable; and the states the lessons add
// (a wait for a lock of their own), shown while they last.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/capture/capture_ring.h"
#include "ui/lane_styles.h"

namespace lumo {

// The states every thread can be in, in the order of their entries in
// kThreadStateKinds, then room for the lessons' own. A new state goes before
// FirstLessonState, with its entry in the table: without one the build
// stops (everyStateHasItsKind below).
enum class ThreadState {
  Pass,
  LockWait,
  InsideLock,
  Sleep,
  GreenWait,
  Paused,
  ConditionWait,
  WokenWait,
  FirstLessonState
};
inline constexpr int kBaseThreadStates = static_cast<int>(ThreadState::FirstLessonState);
// As many states in all as there are lane patterns, so that no two states
// are drawn alike.
inline constexpr int kThreadStates = rt::ui::kLanePatterns;
inline constexpr int kLessonStateRoom = kThreadStates - kBaseThreadStates;

// Everything the program shows of a state, in one place: its name (the
// lanes' legend, the trace's slices, what a screen reader hears of a lane),
// the style its lane segments are drawn in, and whether it is time spent
// waiting (the monitor's "% espera").
struct ThreadStateKind {
  ThreadState state = ThreadState::FirstLessonState;
  std::string_view name;
  rt::ui::LaneStyle style;
  bool waits = false;
  bool operator==(const ThreadStateKind&) const = default;
};

// Colours far apart in hue and lightness, and a pattern each, so that the
// states stay apart for readers who cannot tell the colours apart, and in print.
inline constexpr std::array<ThreadStateKind, kBaseThreadStates> kThreadStateKinds = {{
    {ThreadState::Pass, "pasada", {{0x2e, 0x7d, 0x32}, rt::ui::LanePattern::Solid, "liso"}},
    {ThreadState::LockWait,
     "espera QueueLock",
     {{0xc6, 0x28, 0x28}, rt::ui::LanePattern::Cross, "cuadriculado"},
     true},
    {ThreadState::InsideLock,
     "dentro de QueueLock",
     {{0x15, 0x65, 0xc0}, rt::ui::LanePattern::Diagonal, "rayado"}},
    {ThreadState::Sleep, "duerme", {{0xbd, 0xbd, 0xbd}, rt::ui::LanePattern::Dense, "punteado"}},
    {ThreadState::GreenWait,
     "espera GreenLight",
     {{0xef, 0x6c, 0x00}, rt::ui::LanePattern::Horizontal, "a franjas"},
     true},
    {ThreadState::Paused, "en pausa", {{0x6a, 0x1b, 0x9a}, rt::ui::LanePattern::Grid, "a cuadros"}},
    {ThreadState::ConditionWait,
     "espera condición",
     {{0x00, 0x83, 0x8f}, rt::ui::LanePattern::ReverseDiagonal, "rayado inverso"},
     true},
    {ThreadState::WokenWait,
     "despertado, espera el cerrojo",
     {{0x9e, 0x9d, 0x24}, rt::ui::LanePattern::Heavy, "denso"},
     true},
}};

// Two states are drawn apart when neither their colours nor their patterns
// are alike.
constexpr bool drawnApart(const ThreadStateKind& a, const ThreadStateKind& b) {
  return a.style.colour != b.style.colour && a.style.pattern != b.style.pattern;
}

// Every state has its entry, in its place, with a name and a style of its
// own (no two states drawn alike).
constexpr bool everyStateHasItsKind() {
  for (std::size_t i = 0; i < kThreadStateKinds.size(); ++i) {
    const ThreadStateKind& kind = kThreadStateKinds[i];
    if (static_cast<std::size_t>(kind.state) != i || kind.name.empty() ||
        kind.style.patternName.empty())
      return false;
    for (std::size_t j = 0; j < i; ++j)
      if (!drawnApart(kThreadStateKinds[j], kind)) return false;
  }
  return true;
}
static_assert(everyStateHasItsKind(),
              "each thread state needs its entry in kThreadStateKinds, in enum order, with a "
              "name and a style of its own");

// The lessons' own states, numbered from FirstLessonState in the order
// given; set with the lessons, before any thread reads a state. Each must
// have a name and be drawn apart from every other state, and they must fit
// in kLessonStateRoom: a contract, checked when they are set.
void useLessonStates(const std::vector<ThreadStateKind>& kinds);
// Every state in use: the base states, then the lessons'.
int stateCount();
const ThreadStateKind& stateKind(ThreadState state);
inline std::string_view stateName(ThreadState state) {
  return stateKind(state).name;
}
// A lesson's state by its name; there must be one.
ThreadState lessonState(std::string_view name);

struct StateSpan {
  std::int64_t begin = 0, end = 0;  // nanoseconds from the capture's epoch
  ThreadState state = ThreadState::Pass;
  bool operator==(const StateSpan&) const = default;
};

// Turns a thread's events, fed in the order recorded, into its state spans.
// Lock waits and pauses are recorded before the pass that holds them: they
// are kept until their pass comes, which splits itself around them.
class StateSpanner {
 public:
  // Appends the spans event closes to out, uncut.
  void take(const rt::capture::Event& event, std::vector<StateSpan>& out);

 private:
  std::vector<rt::capture::Event> waits_;
};

}  // namespace lumo

#pragma once
// What a captured thread was doing, moment by moment, in the states the
// thread monitor's lanes and the trace show: running a pass, waiting for
// QueueLock, inside QueueLock (a locked writer's pass outside its waits),
// sleeping until its next tick, waiting for GreenLight, held by a learner's
// pause; and, shown only while it lasts, waiting for the deadlock lesson's
// TallyLock.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/capture/capture_ring.h"
#include "ui/lane_styles.h"

namespace lumo {

// The states, in the order of their entries in kThreadStateKinds. A new
// state goes before Count, with its entry in the table: without one the
// build stops (everyStateHasItsKind below).
enum class ThreadState { Pass, LockWait, InsideLock, Sleep, GreenWait, TallyWait, Paused, Count };
inline constexpr int kThreadStates = static_cast<int>(ThreadState::Count);

// Everything the program shows of a state, in one place: its name (the
// lanes' legend, the trace's slices, what a screen reader hears of a lane)
// and the style its lane segments are drawn in.
struct ThreadStateKind {
  ThreadState state = ThreadState::Count;
  std::string_view name;
  rt::ui::LaneStyle style;
};

// Colours far apart in hue and lightness, and a pattern each, so that the
// states stay apart for readers who cannot tell the colours apart, and in print.
inline constexpr std::array<ThreadStateKind, kThreadStates> kThreadStateKinds = {{
    {ThreadState::Pass, "pasada", {{0x2e, 0x7d, 0x32}, rt::ui::LanePattern::Solid, "liso"}},
    {ThreadState::LockWait,
     "espera QueueLock",
     {{0xc6, 0x28, 0x28}, rt::ui::LanePattern::Cross, "cuadriculado"}},
    {ThreadState::InsideLock,
     "dentro de QueueLock",
     {{0x15, 0x65, 0xc0}, rt::ui::LanePattern::Diagonal, "rayado"}},
    {ThreadState::Sleep, "duerme", {{0xbd, 0xbd, 0xbd}, rt::ui::LanePattern::Dense, "punteado"}},
    {ThreadState::GreenWait,
     "espera GreenLight",
     {{0xef, 0x6c, 0x00}, rt::ui::LanePattern::Horizontal, "a franjas"}},
    {ThreadState::TallyWait,
     "espera TallyLock",
     {{0x6d, 0x4c, 0x41}, rt::ui::LanePattern::Vertical, "a rayas verticales"}},
    {ThreadState::Paused, "en pausa", {{0x6a, 0x1b, 0x9a}, rt::ui::LanePattern::Grid, "a cuadros"}},
}};

// Every state has its entry, in its place, with a name and a style of its
// own (no two states drawn alike).
constexpr bool everyStateHasItsKind() {
  for (std::size_t i = 0; i < kThreadStateKinds.size(); ++i) {
    const ThreadStateKind& kind = kThreadStateKinds[i];
    if (static_cast<std::size_t>(kind.state) != i || kind.name.empty() ||
        kind.style.patternName.empty())
      return false;
    for (std::size_t j = 0; j < i; ++j)
      if (kThreadStateKinds[j].style.colour == kind.style.colour ||
          kThreadStateKinds[j].style.pattern == kind.style.pattern)
        return false;
  }
  return true;
}
static_assert(everyStateHasItsKind(),
              "each thread state needs its entry in kThreadStateKinds, in enum order, with a "
              "name and a style of its own");

inline const ThreadStateKind& stateKind(ThreadState state) {
  return kThreadStateKinds[static_cast<std::size_t>(state)];
}
inline std::string_view stateName(ThreadState state) {
  return stateKind(state).name;
}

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

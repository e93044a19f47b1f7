#pragma once
// Who woke whom on a condition variable. A notify that woke a sleeper and
// the sleep it ended are recorded by two threads, each in its own ring, and
// carry one number: the notify's, numbered across the process. So the two
// ends pair by that number, whichever was collected first. The trace draws
// an arrow for each pair (trace_arrows.h); the thread monitor names whom
// each thread's notifies woke.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/capture/capture_ring.h"

namespace lumo {

// An end of a wake-up: the notify, or the sleep it ended; its number and
// its moment (the notify's instant, the sleep's end: one moment).
struct WakeEnd {
  enum class Side { Notify, Sleep };
  Side side = Side::Notify;
  std::uint64_t notify = 0;
  std::int64_t at = 0;
  bool operator==(const WakeEnd&) const = default;
};

// The end of a wake-up event is; none for a sleep given up (no notify
// ended it: its number is 0) and for every other kind of event.
std::optional<WakeEnd> wakeEnd(const rt::capture::Event& event);

// The wake-ups of a span that moves on, paired from the events of many
// threads taken in any order.
class WakeUps {
 public:
  // One of thread's events; all but the ends of wake-ups are passed over.
  void take(std::uint32_t thread, const rt::capture::Event& event);
  // Forgets the wake-ups and the ends still unpaired from before from.
  void forgetBefore(std::int64_t from);
  // The threads that thread's notifies woke, the most recently woken first,
  // each once.
  std::vector<std::uint32_t> wokenBy(std::uint32_t thread) const;

 private:
  struct Half {
    std::uint32_t thread = 0;
    std::int64_t at = 0;
  };
  using Halves = std::map<std::uint64_t, Half>;  // by notify number
  // Ends whose other end has not been taken yet.
  Halves notifies_, sleeps_;
  // When each notifier last woke each sleeper, by (notifier, sleeper): the
  // earlier of the two ends, so that a wake-up is in the span while both
  // its ends are.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::int64_t> latest_;
};

}  // namespace lumo

#pragma once
// The trace's arrows: the ends that hand-overs of QueueLock, releases of
// GreenLight and deadlocked waits carry (a first damage's ends are found by
// the trace stream, from the queue's pair numbers), and one book, for every
// kind, of which arrows are drawn: all of them, but for one whose other end
// was never collected by the trace's last piece, so that the file has both
// ends of every arrow it draws.

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "runtime/capture/capture_ring.h"

namespace lumo {

// Each kind of arrow in a category of its own: the lock's and the
// semaphore's, first damages', deadlocks'.
inline constexpr std::string_view kLockCategory = "lumo";
inline constexpr std::string_view kDamageCategory = "lumo.fila";
inline constexpr std::string_view kDeadlockCategory = "lumo.interbloqueo";

// Slice and flow names, as a viewer shows them.
inline constexpr const char* kHandOverName = "entrega QueueLock";
inline constexpr const char* kReleaseName = "suelta GreenLight";
inline constexpr const char* kFirstDamageName = "primer daño";
inline constexpr const char* kDeadlockName = "interbloqueo";
// From a notify to the sleeper it woke.
inline constexpr std::string_view kConditionCategory = "lumo.condicion";
inline constexpr const char* kNotifyName = "avisa";

// An end of an arrow: its id (0: the event has none), where it is drawn,
// and what it is.
struct ArrowEnd {
  std::uint64_t id = 0;
  std::int64_t at = 0;
  std::string_view category, name;
};

// The arrow an event starts, and the one it ends; a deadlocked wait does
// both (it holds what the wait before it in the cycle waits for).
ArrowEnd arrowStarted(const rt::capture::Event& event);
ArrowEnd arrowEnded(const rt::capture::Event& event);

// Which arrows are drawn, decided when the first of an arrow's ends is
// written and kept for the other. An arrow is known by its category and id.
class ArrowBook {
 public:
  enum class Side { Start, End };

  // An end collected, to be written later.
  void collected(Side side, std::string_view category, std::uint64_t id);
  // An end written now: whether it is drawn. last: the trace's last piece,
  // after which no end comes.
  bool written(Side side, std::string_view category, std::uint64_t id, bool last);
  // An arrow whose other end will never come.
  void forget(std::string_view category, std::uint64_t id);

 private:
  using Key = std::pair<std::string_view, std::uint64_t>;
  // Ends collected and not yet written.
  std::set<Key> pendingStarts_, pendingEnds_;
  // Arrows with one end written: whether they are drawn.
  std::map<Key, bool> halfWritten_;
};

}  // namespace lumo

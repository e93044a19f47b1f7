#include "capture_readers/trace_arrows.h"

#include "capture_readers/wake_ups.h"

namespace lumo {
namespace {

using rt::capture::Event;
using rt::capture::Kind;

// The kinds of arrow carried by events never share an id within their
// categories: hand-overs even, releases odd, deadlock waits with the top
// bit; notifies, numbered across the process, have a category of their own.
constexpr std::uint64_t kDeadlockArrows = std::uint64_t{1} << 63;
constexpr int kLinkBits = 8;
std::uint64_t handOverFlow(std::uint64_t handOver) {
  return 2 * handOver;
}
std::uint64_t releaseFlow(std::uint64_t release) {
  return 2 * release + 1;
}
// From a deadlocked thread's wait to the thread that holds what it waits for.
std::uint64_t deadlockFlow(std::uint32_t cycle, std::uint8_t index) {
  return kDeadlockArrows | std::uint64_t{cycle} << kLinkBits | index;
}

// The arrow from a notify to the sleep it ended, at the event's end of it;
// none when the event is no end of a wake-up.
ArrowEnd notifyArrow(const Event& event) {
  const std::optional<WakeEnd> end = wakeEnd(event);
  if (!end) return {};
  return {end->notify, end->at, kConditionCategory, kNotifyName};
}

// A deadlocked thread's arrows start and end just before the wait's
// confirmation, inside its slice.
std::int64_t insideDeadlockWait(const Event& event) {
  return event.end - 1;
}

}  // namespace

ArrowEnd arrowStarted(const Event& event) {
  switch (event.kind) {
    case Kind::HandOver:
      return {handOverFlow(event.link), event.begin, kLockCategory, kHandOverName};
    case Kind::SemaphoreRelease:
      return {releaseFlow(event.link), event.begin, kLockCategory, kReleaseName};
    case Kind::Notify: return notifyArrow(event);
    case Kind::DeadlockWait: {
      const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
      return {deadlockFlow(link.cycle, link.index), insideDeadlockWait(event), kDeadlockCategory,
              kDeadlockName};
    }
    default: return {};
  }
}

ArrowEnd arrowEnded(const Event& event) {
  switch (event.kind) {
    case Kind::LockWait:
      if (event.link == 0) return {};
      return {handOverFlow(event.link), event.end, kLockCategory, kHandOverName};
    case Kind::SemaphoreWait:
      if (event.link == 0) return {};
      return {releaseFlow(event.link), event.end, kLockCategory, kReleaseName};
    case Kind::ConditionWait: return notifyArrow(event);
    case Kind::DeadlockWait: {
      const rt::capture::DeadlockLink link = rt::capture::deadlockLinkOf(event);
      const auto before = static_cast<std::uint8_t>((link.index + link.links - 1) % link.links);
      return {deadlockFlow(link.cycle, before), insideDeadlockWait(event), kDeadlockCategory,
              kDeadlockName};
    }
    default: return {};
  }
}

void ArrowBook::collected(Side side, std::string_view category, std::uint64_t id) {
  (side == Side::Start ? pendingStarts_ : pendingEnds_).insert({category, id});
}

bool ArrowBook::written(Side side, std::string_view category, std::uint64_t id, bool last) {
  const Key key{category, id};
  (side == Side::Start ? pendingStarts_ : pendingEnds_).erase(key);
  if (const auto half = halfWritten_.find(key); half != halfWritten_.end()) {
    const bool drawn = half->second;
    halfWritten_.erase(half);
    return drawn;
  }
  const bool drawn = !last || (side == Side::Start ? pendingEnds_ : pendingStarts_).contains(key);
  halfWritten_.emplace(key, drawn);
  return drawn;
}

void ArrowBook::forget(std::string_view category, std::uint64_t id) {
  const Key key{category, id};
  pendingStarts_.erase(key);
  pendingEnds_.erase(key);
  halfWritten_.erase(key);
}

}  // namespace lumo

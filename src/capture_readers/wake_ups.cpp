/*
 * Pairs the two ends of each condition-variable wake-up by notify number. take() parks an end in
 * its side's map until the other end with that number comes, then folds the pair into latest_ and
 * drops the parked end. forgetBefore() trims all three maps by moment, and wokenBy() reads latest_
 * for one notifier.
 */
#include "capture_readers/wake_ups.h"

#include <algorithm>
#include <functional>

namespace lumo {

using rt::capture::Event;
using rt::capture::Kind;

std::optional<WakeEnd> wakeEnd(const Event& event) {
  if (event.link == 0) return std::nullopt;
  switch (event.kind) {
    case Kind::Notify: return WakeEnd{WakeEnd::Side::Notify, event.link, event.begin};
    case Kind::ConditionWait: return WakeEnd{WakeEnd::Side::Sleep, event.link, event.end};
    default: return std::nullopt;
  }
}

void WakeUps::take(std::uint32_t thread, const Event& event) {
  const std::optional<WakeEnd> end = wakeEnd(event);
  if (!end) return;
  const bool notify = end->side == WakeEnd::Side::Notify;
  Halves& unpaired = notify ? sleeps_ : notifies_;
  const Half half{thread, end->at};
  const auto other = unpaired.find(end->notify);
  if (other == unpaired.end()) {
    (notify ? notifies_ : sleeps_).emplace(end->notify, half);
    return;
  }
  const Half& notifier = notify ? half : other->second;
  const Half& sleeper = notify ? other->second : half;
  // A notify at 500 and a sleep ending at 520 give 500. A later pair of the same two threads at
  // 900 raises the entry, and an earlier one leaves it.
  const std::int64_t at = std::min(notifier.at, sleeper.at);
  const auto [known, added] = latest_.try_emplace({notifier.thread, sleeper.thread}, at);
  if (!added) known->second = std::max(known->second, at);
  unpaired.erase(other);
}

void WakeUps::forgetBefore(std::int64_t from) {
  for (Halves* halves : {&notifies_, &sleeps_})
    std::erase_if(*halves, [&](const auto& half) { return half.second.at < from; });
  std::erase_if(latest_, [&](const auto& wakeUp) { return wakeUp.second < from; });
}

std::vector<std::uint32_t> WakeUps::wokenBy(std::uint32_t thread) const {
  std::vector<std::pair<std::int64_t, std::uint32_t>> woken;  // (when, whom)
  // Keys sort by notifier, then sleeper, so this loop walks only thread's entries.
  for (auto it = latest_.lower_bound({thread, 0}); it != latest_.end() && it->first.first == thread;
       ++it)
    woken.emplace_back(it->second, it->first.second);
  std::sort(woken.begin(), woken.end(), std::greater<>());
  std::vector<std::uint32_t> threads;
  threads.reserve(woken.size());
  for (const auto& [when, whom] : woken) threads.push_back(whom);
  return threads;
}

}  // namespace lumo

/*
 * Keeps a sliding window of time per state and pass counts in a ring of buckets, each bucketNs_
 * long, fed one event at a time. take turns an event into spans through spanner_ and adds each
 * span to the buckets it overlaps and to totals_. moveHead slides the window forward and subtracts
 * the buckets that leave it. stateTimes, waits and runs read the window, and can add a still-open
 * state up to end_.
 */
#include "state/thread_tally.h"

#include <algorithm>

#include "runtime/contract.h"

namespace lumo {

ThreadTally::ThreadTally(int buckets, std::int64_t bucketNs)
    : buckets_(buckets), bucketNs_(bucketNs), ring_(static_cast<std::size_t>(buckets)) {
  rt::expects(buckets > 0 && bucketNs > 0, "a tally needs buckets of some length");
}

// Buckets before the epoch (a young stretch reaches back before it) have
// places in the ring too: the index is taken modulo the ring's size, never
// negative.
ThreadTally::Bucket& ThreadTally::at(std::int64_t index) {
  // Example: with 4 buckets, index -1 gives -1 % 4 = -1, plus 4 is 3, and 3 % 4 is 3.
  return ring_[static_cast<std::size_t>((index % buckets_ + buckets_) % buckets_)];
}

const ThreadTally::Bucket& ThreadTally::at(std::int64_t index) const {
  return ring_[static_cast<std::size_t>((index % buckets_ + buckets_) % buckets_)];
}

void ThreadTally::moveHead(std::int64_t index) {
  if (index <= head_) return;
  // Only the buckets that come round again are emptied: a jump of a whole
  // stretch or more empties each once.
  const std::int64_t first = std::max(head_ + 1, index - buckets_ + 1);
  // Example: 4 buckets, head 10, index 20: first is 17, so only buckets 17 to 20 are emptied, once
  // each.
  for (std::int64_t i = first; i <= index; ++i) {
    Bucket& leaving = at(i);
    for (int s = 0; s < kThreadStates; ++s)
      totals_[static_cast<std::size_t>(s)] -= leaving.time[static_cast<std::size_t>(s)];
    passes_ -= leaving.passes;
    leaving = {};
  }
  head_ = index;
  while (!waits_.empty() && waits_.front().end < begin()) waits_.pop_front();
}

void ThreadTally::advanceTo(std::int64_t now) {
  moveHead(now / bucketNs_);
  end_ = std::max(end_, now);
}

void ThreadTally::add(const StateSpan& span) {
  lastRecorded_ = std::max(lastRecorded_, span.end);
  advanceTo(span.end);
  // Subtracting 1 keeps a span that ends on a bucket boundary out of the next bucket. The loop
  // starts at the oldest bucket still in the ring, so any part of the span outside the window is
  // dropped.
  const std::int64_t last = (span.end - 1) / bucketNs_;
  for (std::int64_t i = std::max(span.begin / bucketNs_, head_ - buckets_ + 1); i <= last; ++i) {
    // Example: bucketNs 100, span 150..320: bucket 1 gets 50, bucket 2 gets 100, bucket 3 gets 20.
    const std::int64_t inside =
        std::min(span.end, (i + 1) * bucketNs_) - std::max(span.begin, i * bucketNs_);
    at(i).time[static_cast<std::size_t>(span.state)] += static_cast<std::int32_t>(inside);
    totals_[static_cast<std::size_t>(span.state)] += inside;
  }
}

void ThreadTally::take(const rt::capture::Event& event) {
  scratch_.clear();
  spanner_.take(event, scratch_);
  for (const StateSpan& span : scratch_) add(span);
  // Passes and waits that ended before the window's start are not counted.
  if (event.kind == rt::capture::Kind::Pass && event.end >= begin()) {
    advanceTo(event.end);
    ++at(event.end / bucketNs_).passes;
    ++passes_;
  }
  if (event.kind == rt::capture::Kind::LockWait && event.end >= begin())
    waits_.push_back({event.end, event.end - event.begin});
}

// Example: bucketNs 100, open since 250, end_ 330, window start at or before 250: bucket 2 gets 50
// and bucket 3 gets 30.
std::int64_t ThreadTally::openTime(std::optional<OpenState> open, std::int64_t index) const {
  if (!open) return 0;
  const std::int64_t from = std::max({open->since, index * bucketNs_, begin()});
  const std::int64_t to = std::min(end_, (index + 1) * bucketNs_);
  return std::max<std::int64_t>(to - from, 0);
}

std::array<std::int64_t, kThreadStates> ThreadTally::stateTimes(
    std::optional<OpenState> open) const {
  std::array<std::int64_t, kThreadStates> times = totals_;
  if (open) {
    const std::int64_t from = std::max(open->since, begin());
    if (end_ > from) times[static_cast<std::size_t>(open->state)] += end_ - from;
  }
  return times;
}

std::vector<std::int64_t> ThreadTally::waits() const {
  std::vector<std::int64_t> lengths;
  lengths.reserve(waits_.size());
  for (const Wait& wait : waits_) lengths.push_back(wait.length);
  return lengths;
}

std::vector<StateRun> ThreadTally::runs(std::optional<OpenState> open) const {
  std::vector<StateRun> runs;
  const std::int64_t oldest = head_ - buckets_ + 1;
  for (int b = 0; b < buckets_; ++b) {
    const std::int64_t index = oldest + b;
    std::array<std::int64_t, kThreadStates> time{};
    const Bucket& bucket = at(index);
    for (int s = 0; s < kThreadStates; ++s)
      time[static_cast<std::size_t>(s)] = bucket.time[static_cast<std::size_t>(s)];
    if (open) time[static_cast<std::size_t>(open->state)] += openTime(open, index);
    const auto most = std::max_element(time.begin(), time.end());
    // An empty bucket adds no run and breaks the current one, because the next bucket's b then
    // differs from the last run's to. So Pass, Pass, empty, Pass gives runs 0..2 and 3..4.
    if (*most <= 0) continue;
    // On a tie, max_element picks the first maximum, so the state with the lower enum value wins.
    const auto state = static_cast<ThreadState>(most - time.begin());
    if (!runs.empty() && runs.back().state == state && runs.back().to == b)
      runs.back().to = b + 1;
    else
      runs.push_back({b, b + 1, state});
  }
  return runs;
}

}  // namespace lumo

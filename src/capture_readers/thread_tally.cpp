/*
 * Keeps a thread's state times and pass counts in a ring of fixed-length buckets that slides
 * forward with the latest time seen. Events go through take into a StateSpanner, and each span is
 * split across the buckets it touches. totals_ holds the sum over the ring, and moveHead subtracts
 * and empties buckets as they leave it. runs reports each bucket's largest state as runs, caching
 * settled runs and recomputing the open state's buckets at every call.
 */
#include "capture_readers/thread_tally.h"

#include <algorithm>

#include "runtime/basics/contract.h"

namespace lumo {

ThreadTally::ThreadTally(int buckets, std::int64_t bucketNs)
    : buckets_(buckets), bucketNs_(bucketNs), ring_(static_cast<std::size_t>(buckets)) {
  rt::expects(buckets > 0 && bucketNs > 0, "a tally needs buckets of some length");
}

// Buckets before the epoch (a young stretch reaches back before it) have
// places in the ring too: the index is taken modulo the ring's size, never
// negative.
std::int64_t ThreadTally::bucketOf(std::int64_t at) const {
  // Floors the division for negative times: at -1 with bucketNs 10 gives index 0, whose start 0
  // exceeds -1, so the bucket is -1.
  const std::int64_t index = at / bucketNs_;
  return index * bucketNs_ > at ? index - 1 : index;
}

std::size_t ThreadTally::position(std::int64_t index) const {
  // Adding buckets_ after the first modulo keeps the slot non-negative: index -1 with 4 buckets
  // gives slot 3.
  return static_cast<std::size_t>((index % buckets_ + buckets_) % buckets_);
}

ThreadTally::Bucket& ThreadTally::at(std::int64_t index) {
  return ring_[position(index)];
}

void ThreadTally::moveHead(std::int64_t index) {
  if (index <= head_) return;
  // Only the buckets that come round again are emptied: a jump of a whole
  // stretch or more empties each once.
  const std::int64_t first = std::max(head_ + 1, index - buckets_ + 1);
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
  moveHead(bucketOf(now));
  end_ = std::max(end_, now);
}

void ThreadTally::add(const StateSpan& span) {
  lastRecorded_ = std::max(lastRecorded_, span.end);
  advanceTo(span.end);
  // Parts of a span older than the ring's oldest bucket are not counted.
  const std::int64_t first = std::max(bucketOf(span.begin), head_ - buckets_ + 1);
  changedFrom_ = std::min(changedFrom_, first);
  // Using span.end - 1 keeps a span that ends on a boundary out of the next bucket: 10–20 with 10
  // ns buckets touches only bucket 1.
  const std::int64_t last = bucketOf(span.end - 1);
  for (std::int64_t i = first; i <= last; ++i) {
    // The overlap of the span with bucket i: a span from 5 to 25 in 10 ns buckets adds 5, 10 and
    // 5.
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
  // Passes ending before begin() are not counted.
  if (event.kind == rt::capture::Kind::Pass && event.end >= begin()) {
    advanceTo(event.end);
    ++at(bucketOf(event.end)).passes;
    ++passes_;
  }
  // Only lock waits ending at or after begin() are kept, as their end and length, for waits().
  if (event.kind == rt::capture::Kind::LockWait && event.end >= begin())
    waits_.push_back({event.end, event.end - event.begin});
}

std::array<std::int64_t, kThreadStates> ThreadTally::stateTimes(
    std::optional<OpenState> open) const {
  std::array<std::int64_t, kThreadStates> times = totals_;
  if (open) {
    // The open state's time, from its start (no earlier than begin()) up to end_, is added to a
    // copy of the totals.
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

void ThreadTally::addRuns(std::deque<Run>& runs, std::int64_t from, std::int64_t to,
                          std::optional<OpenState> open) const {
  // The open state runs from openSince to the end, in the buckets from
  // openFrom on; none when it has no time in the stretch.
  const std::int64_t openSince = open ? std::max(open->since, begin()) : 0;
  // An openFrom past head_ means no bucket gets open time.
  const std::int64_t openFrom = open && openSince < end_ ? bucketOf(openSince) : head_ + 1;
  std::size_t slot = position(from);
  for (std::int64_t index = from; index < to; ++index) {
    std::array<std::int64_t, kThreadStates> time{};
    std::copy(ring_[slot].time.begin(), ring_[slot].time.end(), time.begin());
    if (++slot == ring_.size()) slot = 0;
    if (index >= openFrom)
      time[static_cast<std::size_t>(open->state)] +=
          std::min(end_, (index + 1) * bucketNs_) - std::max(openSince, index * bucketNs_);
    const auto most = std::max_element(time.begin(), time.end());
    // A bucket with no time in any state starts no run, so the next non-empty bucket begins a new
    // run.
    if (*most <= 0) continue;
    const auto state = static_cast<ThreadState>(most - time.begin());
    if (!runs.empty() && runs.back().state == state && runs.back().to == index)
      runs.back().to = index + 1;
    else
      runs.push_back({index, index + 1, state});
  }
}

// Cuts runs back so that none reaches from or beyond.
void ThreadTally::cutAt(std::deque<Run>& runs, std::int64_t from) {
  while (!runs.empty() && runs.back().from >= from) runs.pop_back();
  if (!runs.empty() && runs.back().to > from) runs.back().to = from;
}

std::vector<StateRun> ThreadTally::runs(std::optional<OpenState> open) const {
  const std::int64_t oldest = head_ - buckets_ + 1;
  while (!settled_.empty() && settled_.front().to <= oldest) settled_.pop_front();
  // Only buckets from the first one changed since the last call are recomputed, after which
  // changedFrom_ is reset.
  if (changedFrom_ <= head_) {
    const std::int64_t from = std::max(changedFrom_, oldest);
    cutAt(settled_, from);
    addRuns(settled_, from, head_ + 1, std::nullopt);
    changedFrom_ = kNothingChanged;
  }
  std::deque<Run> shown = settled_;
  if (open) {
    // The open state is never kept: the buckets it reaches are looked at
    // again with it at every call.
    const std::int64_t from = std::max(bucketOf(std::max(open->since, begin())), oldest);
    cutAt(shown, from);
    addRuns(shown, from, head_ + 1, open);
  }
  std::vector<StateRun> runs;
  runs.reserve(shown.size());
  for (const Run& run : shown)
    if (run.to > oldest)
      runs.push_back({static_cast<int>(std::max(run.from, oldest) - oldest),
                      static_cast<int>(run.to - oldest), run.state});
  return runs;
}

}  // namespace lumo

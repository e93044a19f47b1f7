#pragma once
// One thread's states over the stretch the thread monitor shows, kept up to
// date as the thread's events come in rather than worked out again from all
// of them: the time in each state and the passes ended, per bucket of equal
// length, and the lock waits that ended within the stretch. Taking an event
// costs the buckets it covers; reading the stretch costs its buckets, however
// many events filled them.

#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "capture_readers/thread_states.h"

namespace lumo {

// A run of buckets, oldest first, in which state took most of each bucket.
struct StateRun {
  int from = 0, to = 0;  // buckets from the stretch's oldest, to excluded
  ThreadState state = ThreadState::Pass;
  bool operator==(const StateRun&) const = default;
};

// What the thread is doing now and since when: a state not closed by any
// event yet, shown up to the stretch's end.
struct OpenState {
  std::int64_t since = 0;
  ThreadState state = ThreadState::Pass;
};

class ThreadTally {
 public:
  // A stretch of buckets buckets of bucketNs each.
  ThreadTally(int buckets, std::int64_t bucketNs);

  // The thread's next events, in the order recorded.
  void take(const rt::capture::Event& event);
  // Moves the stretch on so that it ends at now (never back): the buckets
  // that leave it are forgotten.
  void advanceTo(std::int64_t now);

  // The stretch's first moment, and its end: the last moment advanced to or
  // recorded.
  std::int64_t begin() const { return (head_ - buckets_ + 1) * bucketNs_; }
  std::int64_t end() const { return end_; }
  // The end of the last state recorded, or -1 before any.
  std::int64_t lastRecorded() const { return lastRecorded_; }

  // The time in each state within the stretch, open state included.
  std::array<std::int64_t, kThreadStates> stateTimes(std::optional<OpenState> open) const;
  // The passes that ended within the stretch.
  std::int64_t passes() const { return passes_; }
  // How long each lock wait that ended within the stretch lasted.
  std::vector<std::int64_t> waits() const;
  // The stretch, bucket by bucket, as runs of the state that took most of
  // each; buckets in no state are in no run. The runs of the buckets are
  // kept from call to call, and only buckets changed since are looked at
  // again.
  std::vector<StateRun> runs(std::optional<OpenState> open) const;

 private:
  struct Bucket {
    // Nanoseconds in each state: a bucket is far shorter than 2 s.
    std::array<std::int32_t, kThreadStates> time{};
    std::int32_t passes = 0;
  };
  struct Wait {
    std::int64_t end = 0, length = 0;
  };
  // A run in bucket indices from the epoch.
  struct Run {
    std::int64_t from = 0, to = 0;
    ThreadState state = ThreadState::Pass;
  };
  static constexpr std::int64_t kNothingChanged = INT64_MAX;

  // The bucket that holds moment at, before the epoch too.
  std::int64_t bucketOf(std::int64_t at) const;
  std::size_t position(std::int64_t index) const;
  Bucket& at(std::int64_t index);
  void moveHead(std::int64_t index);
  void add(const StateSpan& span);
  // Appends to runs those of buckets from..to, the open state included.
  void addRuns(std::deque<Run>& runs, std::int64_t from, std::int64_t to,
               std::optional<OpenState> open) const;
  static void cutAt(std::deque<Run>& runs, std::int64_t from);

  const int buckets_;
  const std::int64_t bucketNs_;
  std::vector<Bucket> ring_;
  // The newest bucket's index, from the epoch: the stretch always ends in
  // the bucket of its end, so a young one reaches back before the epoch.
  std::int64_t head_ = 0;
  std::int64_t end_ = 0;
  std::int64_t lastRecorded_ = -1;
  std::array<std::int64_t, kThreadStates> totals_{};
  std::int64_t passes_ = 0;
  std::deque<Wait> waits_;
  // The runs of the buckets as they were when last asked for, and the
  // oldest bucket changed since.
  mutable std::deque<Run> settled_;
  mutable std::int64_t changedFrom_ = kNothingChanged;
  StateSpanner spanner_;
  std::vector<StateSpan> scratch_;
};

}  // namespace lumo

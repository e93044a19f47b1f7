// A thread's tally over the monitor's stretch agrees with the sums worked out
// afresh from all its events, however the events come in and however far the
// stretch moves between looks; the runs of a lane scroll, forget what left
// the stretch and show the open state up to its end.

#include "capture_readers/thread_tally.h"

#include <gtest/gtest.h>

#include <random>

namespace lumo {

// Prints a run as its bucket range and its state's name when a comparison fails; it sits in
// namespace lumo so the test framework finds it through argument-dependent lookup on StateRun.
void PrintTo(const StateRun& run, std::ostream* out) {
  *out << "{" << run.from << ", " << run.to << ", " << stateName(run.state) << "}";
}

}  // namespace lumo

namespace {

using lumo::OpenState;
using lumo::StateRun;
using lumo::StateSpan;
using lumo::ThreadState;
using lumo::ThreadTally;
using rt::capture::Event;
using rt::capture::Kind;

constexpr std::size_t kStates = lumo::kThreadStates;

// A writer's life: sleeps, passes locked or not with lock waits inside, and
// now and then a wait for a semaphore; times in steps of about a bucket.
std::vector<Event> writerLife(std::mt19937& random, std::int64_t bucketNs, int passes) {
  // Every sleep, gap and wait lasts from 1 ns to three buckets and is never empty, so events often
  // cross bucket borders and can fill several buckets.
  std::uniform_int_distribution<std::int64_t> length(1, 3 * bucketNs);
  std::uniform_int_distribution<int> waits(0, 2), dice(0, 5);
  std::vector<Event> events;
  std::int64_t at = 0;
  for (int p = 0; p < passes; ++p) {
    const std::int64_t slept = length(random);
    events.push_back({.begin = at, .end = at + slept, .kind = Kind::Sleep});
    at += slept;
    // Four faces in six make the pass locked. Only a locked pass gets lock waits, zero to two of
    // them, each after a gap inside the pass.
    const bool locked = dice(random) > 1;
    const std::int64_t passBegin = at;
    const int waited = locked ? waits(random) : 0;
    for (int w = 0; w < waited; ++w) {
      at += length(random);
      const std::int64_t wait = length(random);
      events.push_back({.begin = at, .end = at + wait, .kind = Kind::LockWait});
      at += wait;
    }
    at += length(random);
    // The pass is pushed after its waits although it began before them, which is the order a
    // writer records them in. The tally therefore sees waits before the pass that holds them.
    events.push_back({.begin = passBegin, .end = at, .link = locked ? 1u : 0u, .kind = Kind::Pass});
    if (dice(random) == 0) {
      const std::int64_t wait = length(random);
      events.push_back({.begin = at, .end = at + wait, .link = 1, .kind = Kind::SemaphoreWait});
      at += wait;
    }
  }
  return events;
}

struct Reference {
  std::array<std::int64_t, kStates> times{};
  std::int64_t passes = 0;
  std::vector<std::int64_t> waits;
  std::vector<StateRun> runs;
};

// What the tally should hold, from every event taken so far, and the open
// state if there is one.
Reference reference(const std::vector<Event>& taken, const ThreadTally& tally, int buckets,
                    std::int64_t bucketNs, std::optional<OpenState> open = std::nullopt) {
  Reference r;
  lumo::StateSpanner spanner;
  std::vector<StateSpan> spans;
  // The open state is one span from its start to the tally's end, laid over the recorded spans.
  // Where the two overlap, both add their time to the bucket.
  if (open) spans.push_back({open->since, tally.end(), open->state});
  for (const Event& event : taken) {
    spanner.take(event, spans);
    // An event that ended before the stretch began adds no pass or wait, and its span clips to
    // nothing in the buckets.
    if (event.end < tally.begin()) continue;
    if (event.kind == Kind::Pass) ++r.passes;
    if (event.kind == Kind::LockWait) r.waits.push_back(event.end - event.begin);
  }
  for (int b = 0; b < buckets; ++b) {
    const std::int64_t from = tally.begin() + b * bucketNs, to = from + bucketNs;
    std::array<std::int64_t, kStates> time{};
    for (const StateSpan& span : spans)
      time[static_cast<std::size_t>(span.state)] +=
          std::max<std::int64_t>(std::min(to, span.end) - std::max(from, span.begin), 0);
    for (std::size_t s = 0; s < kStates; ++s) r.times[s] += time[s];
    // Each bucket shows the state with the most time. max_element keeps the first of equal maxima,
    // so a tie goes to the state listed first. An empty bucket adds no run, and a run grows only
    // when the next bucket is the one right after it and shows the same state.
    const auto most = std::max_element(time.begin(), time.end());
    if (*most == 0) continue;
    const auto state = static_cast<ThreadState>(most - time.begin());
    if (!r.runs.empty() && r.runs.back().state == state && r.runs.back().to == b)
      ++r.runs.back().to;
    else
      r.runs.push_back({b, b + 1, state});
  }
  return r;
}

struct Stretch {
  int buckets;
  std::int64_t bucketNs;
  unsigned seed;
};

void PrintTo(const Stretch& s, std::ostream* out) {
  *out << s.buckets << " buckets of " << s.bucketNs << " ns, seed " << s.seed;
}

class TallyAgainstEvents : public testing::TestWithParam<Stretch> {};

// Feeds the events of 400 passes in chunks of 0 to 12 events, so some looks come with no new
// events. After each chunk, every figure is compared with a fresh replay, first without an open
// state and then with one. The test stops at the first disagreement, and the message tells how
// many events had been taken.
TEST_P(TallyAgainstEvents, EveryLookAgreesWithTheSumsWorkedOutAfresh) {
  const auto [buckets, bucketNs, seed] = GetParam();
  std::mt19937 random(seed);
  const std::vector<Event> life = writerLife(random, bucketNs, 400);
  std::uniform_int_distribution<std::size_t> chunk(0, 12);
  // Mostly a look soon after the last event; sometimes a long quiet stretch.
  std::uniform_int_distribution<std::int64_t> late(0, 2 * bucketNs);
  std::uniform_int_distribution<int> quiet(0, 30);
  ThreadTally tally(buckets, bucketNs);
  std::vector<Event> taken;
  std::int64_t now = 0;
  for (std::size_t next = 0; next < life.size();) {
    const std::size_t until = std::min(life.size(), next + chunk(random));
    for (; next < until; ++next) {
      tally.take(life[next]);
      taken.push_back(life[next]);
      now = std::max(now, life[next].end);
    }
    // One look in 31 comes after a quiet gap of two whole lanes, by which time every event taken
    // lies before the stretch. Any other look comes up to two buckets late.
    now += quiet(random) == 0 ? 2 * buckets * bucketNs : late(random);
    tally.advanceTo(now);
    const Reference r = reference(taken, tally, buckets, bucketNs);
    ASSERT_EQ(tally.stateTimes(std::nullopt), r.times) << "after event " << next;
    ASSERT_EQ(tally.passes(), r.passes) << "after event " << next;
    ASSERT_EQ(tally.waits(), r.waits) << "after event " << next;
    ASSERT_EQ(tally.runs(std::nullopt), r.runs) << "after event " << next;
    // Now waiting for GreenLight since the last recorded moment.
    const OpenState open{tally.lastRecorded(), ThreadState::GreenWait};
    const Reference withOpen = reference(taken, tally, buckets, bucketNs, open);
    ASSERT_EQ(tally.stateTimes(open), withOpen.times) << "after event " << next;
    ASSERT_EQ(tally.runs(open), withOpen.runs) << "after event " << next;
  }
}

INSTANTIATE_TEST_SUITE_P(ThreadTally, TallyAgainstEvents,
                         testing::Values(Stretch{10, 100, 1}, Stretch{7, 13, 2},
                                         Stretch{1000, 10'000'000, 3}, Stretch{1, 50, 4}),
                         [](const testing::TestParamInfo<Stretch>& info) {
                           return std::to_string(info.param.buckets) + "_buckets_of_" +
                                  std::to_string(info.param.bucketNs);
                         });

TEST(ThreadTally, TheLaneScrollsForgetsAndShowsTheOpenStateUpToNow) {
  ThreadTally tally(10, 10);
  // Young: the stretch ends at now, and what is older than the epoch is empty.
  tally.take({.begin = 0, .end = 25, .kind = Kind::Sleep});
  // Ten buckets of 10 ns make a 100 ns lane. At 40 the stretch begins at -50, so bucket 5 is [0,
  // 10) and 40 falls in the last bucket, [40, 50). The sleep from 0 to 25 fills buckets 5 and 6
  // and half of bucket 7, which it wins because nothing else is there.
  tally.advanceTo(40);
  EXPECT_EQ(tally.begin(), -50);
  EXPECT_EQ(tally.runs(std::nullopt), (std::vector<StateRun>{{5, 8, ThreadState::Sleep}}));
  // With GreenWait open from 25, bucket 7 splits 5 ns each and goes to Sleep. Bucket 8 is
  // GreenWait, and bucket 9 stays empty because the open state runs only up to now, at 40.
  EXPECT_EQ(tally.runs(OpenState{25, ThreadState::GreenWait}),
            (std::vector<StateRun>{{5, 8, ThreadState::Sleep}, {8, 9, ThreadState::GreenWait}}))
      << "the open state fills the lane up to now; a bucket split evenly goes to the state "
         "listed first";
  // Open from -45, GreenWait alone fills buckets 0 to 4. It ties with the sleep in buckets 5 and
  // 6, which go to Sleep, and beats it 10 ns to 5 in bucket 7.
  EXPECT_EQ(tally.runs(OpenState{-45, ThreadState::GreenWait}),
            (std::vector<StateRun>{{0, 5, ThreadState::GreenWait},
                                   {5, 7, ThreadState::Sleep},
                                   {7, 9, ThreadState::GreenWait}}))
      << "an open state from before the epoch starts in the bucket that holds its start";

  tally.take({.begin = 25, .end = 34, .kind = Kind::Sleep});
  tally.take({.begin = 34, .end = 100, .link = 1, .kind = Kind::Pass});
  // At 100 the stretch is [10, 110). Buckets 0 and 1 are asleep, and bucket 2 has 4 ns of sleep
  // against 6 ns inside the locked pass. The pass then fills the buckets up to bucket 8, and
  // bucket 9 is empty.
  tally.advanceTo(100);
  EXPECT_EQ(tally.begin(), 10) << "the stretch ends in the bucket of its end";
  const std::vector<StateRun> first = {{0, 2, ThreadState::Sleep}, {2, 9, ThreadState::InsideLock}};
  EXPECT_EQ(tally.runs(std::nullopt), first);
  EXPECT_EQ(tally.passes(), 1);

  // At 150 the stretch begins at 60. The pass's last 40 ns fill buckets 0 to 3, and the sleeps
  // before 34 have scrolled out. The open sleep from the last recorded moment, 100, adds 50 ns in
  // buckets 4 to 8.
  tally.advanceTo(150);
  EXPECT_EQ(tally.begin(), 60);
  const OpenState sleeping{tally.lastRecorded(), ThreadState::Sleep};
  const std::vector<StateRun> scrolled = {{0, 4, ThreadState::InsideLock},
                                          {4, 9, ThreadState::Sleep}};
  EXPECT_EQ(tally.runs(sleeping), scrolled);
  const auto times = tally.stateTimes(sleeping);
  EXPECT_EQ(times[static_cast<std::size_t>(ThreadState::InsideLock)], 40);
  EXPECT_EQ(times[static_cast<std::size_t>(ThreadState::Sleep)], 50);
  EXPECT_EQ(times[static_cast<std::size_t>(ThreadState::Pass)], 0);

  // A quiet stretch longer than the lane forgets everything.
  tally.advanceTo(1000);
  // The stretch now begins at 910, long after the pass ended at 100, so no time, pass or run is
  // left.
  EXPECT_EQ(tally.stateTimes(std::nullopt), (std::array<std::int64_t, kStates>{}));
  EXPECT_EQ(tally.passes(), 0);
  EXPECT_TRUE(tally.runs(std::nullopt).empty());
}

}  // namespace

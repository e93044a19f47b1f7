// The threads' capture: each ring keeps its events in order and counts what
// does not fit; a thread's counters and events tell its passes, sleeps, lock
// waits and hand-overs; the lock numbers its hand-overs so that the thread
// let in knows which one it was; the collector keeps what is recent, or
// everything for a whole run.

#include "runtime/capture/thread_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "eventually.h"
#include "runtime/capture/capture_history.h"
#include "runtime/capture/captured_condition.h"
#include "runtime/sync/critical_section.h"
#include "runtime/threads/thread_number.h"

namespace {

using namespace std::chrono_literals;
using rt::capture::Clock;
using rt::capture::Event;
using rt::capture::EventRing;
using rt::capture::Kind;
using rt::capture::ThreadCapture;

// Drains everything the ring holds into a fresh vector, so a test can compare a whole run of
// events at once.
std::vector<Event> taken(EventRing& ring) {
  std::vector<Event> out;
  ring.take(out);
  return out;
}

// Counters and event times are plain nanosecond counts, so durations such as 4ms are converted
// before being compared with them.
std::int64_t ns(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// With kCapacity + 3 pushes and no reader, the first kCapacity events stay with their begins 0, 1,
// 2 and so on, and the last 3 are only counted. A full ring refuses new events rather than
// overwriting old ones.
TEST(EventRing, KeepsOrderAndCountsWhatDoesNotFit) {
  auto ring = std::make_unique<EventRing>();
  constexpr std::size_t kOver = 3;
  for (std::size_t i = 0; i < EventRing::kCapacity + kOver; ++i)
    ring->push({.begin = static_cast<std::int64_t>(i)});
  // Drops are counted when the push fails, before anything is taken.
  EXPECT_EQ(ring->dropped(), kOver);
  const std::vector<Event> first = taken(*ring);
  ASSERT_EQ(first.size(), EventRing::kCapacity);
  for (std::size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(first[i].begin, static_cast<std::int64_t>(i));
  // push reports whether the event was kept; taking empties the ring, so the next push fits again.
  EXPECT_TRUE(ring->push({.begin = 7})) << "a read ring has room again";
  EXPECT_EQ(taken(*ring), std::vector<Event>{{.begin = 7}});
}

// One thread pushes while this one takes, so every event must come out either read, in order, or
// counted as dropped.
TEST(EventRing, AWriterAndAReaderAtOnceLoseOnlyWhatIsCounted) {
  auto ring = std::make_unique<EventRing>();
  constexpr std::int64_t kEvents = 200'000;
  std::atomic<bool> written{false};
  std::thread writer([&] {
    for (std::int64_t i = 0; i < kEvents; ++i) ring->push({.begin = i});
    written = true;
  });
  std::vector<Event> read;
  while (!written.load()) ring->take(read);
  writer.join();
  // Events pushed after the last take in the loop are still in the ring once the writer has
  // joined, so one more take collects them.
  ring->take(read);
  // Strictly increasing begins: no event is read twice or out of order, and a drop leaves only a
  // gap.
  for (std::size_t i = 1; i < read.size(); ++i) ASSERT_LT(read[i - 1].begin, read[i].begin);
  EXPECT_EQ(static_cast<std::int64_t>(read.size() + ring->dropped()), kEvents);
}

// capture_ is declared before start_, so the capture starts no later than start_; at turns an
// offset from start_ into the same epoch nanoseconds that events carry.
class ThreadCaptureTest : public testing::Test {
 protected:
  ThreadCapture capture_{"AccesoSeguro 1"};
  Clock::time_point start_ = Clock::now();
  std::int64_t at(Clock::duration d) const { return rt::capture::sinceEpoch(start_ + d); }
};

// Passes run from 1 to 3 ms and from 10 to 12 ms, so passNs is 2 + 2 = 4 ms. The sleeps fill the
// rest (from started() to 1 ms and from 3 to 10 ms), so passes and sleeps add up to the time from
// started() to 12 ms with no gap.
TEST_F(ThreadCaptureTest, PassesAndSleepsCoverTheThreadsTimeWithoutGap) {
  capture_.passBegan(start_ + 1ms);
  // The second argument adds to pairs: two passes of 10 give 20.
  capture_.passEnded(start_ + 3ms, 10);
  capture_.passBegan(start_ + 10ms);
  capture_.passEnded(start_ + 12ms, 10);
  const rt::capture::Counters c = capture_.counters();
  EXPECT_EQ(c.passes, 2u);
  EXPECT_EQ(c.pairs, 20u);
  EXPECT_EQ(c.passNs, ns(4ms));
  EXPECT_EQ(c.passNs + c.sleepNs, at(12ms) - capture_.started());
  const std::vector<Event> events = taken(capture_.ring());
  const std::vector<Event> expected = {
      {.begin = capture_.started(), .end = at(1ms), .kind = Kind::Sleep},
      {.begin = at(1ms), .end = at(3ms), .kind = Kind::Pass},
      {.begin = at(3ms), .end = at(10ms), .kind = Kind::Sleep},
      {.begin = at(10ms), .end = at(12ms), .kind = Kind::Pass},
  };
  EXPECT_EQ(events, expected);
}

// A free entry that did not queue counts toward lockEntries but makes no event. The queued one
// waited from 2 to 7 ms, which gives 5 ms of waiting and a LockWait linked to the hand-over
// numbered 3 that let it in.
TEST_F(ThreadCaptureTest, OnlyContendedEntriesAndHandOversAreEvents) {
  const rt::CriticalSection::Entry free;
  const rt::CriticalSection::Entry queued{
      .queued = true, .waitBegan = start_ + 2ms, .waitEnded = start_ + 7ms, .handOver = 3};
  capture_.passBegan(start_ + 1ms);
  // No hand-over number and no time: only the later turn, which gives hand-over 8, counts in
  // handOversGiven.
  capture_.lockTurn(queued, 0, {});
  capture_.lockTurn(free, 8, start_ + 8ms);
  capture_.lockEntries(3);
  capture_.passEnded(start_ + 9ms, 3);
  const rt::capture::Counters c = capture_.counters();
  EXPECT_EQ(c.lockEntries, 3u);
  EXPECT_EQ(c.contendedEntries, 1u);
  EXPECT_EQ(c.waitNs, ns(5ms));
  EXPECT_EQ(c.longestWaitNs, ns(5ms));
  EXPECT_EQ(c.handOversReceived, 1u);
  EXPECT_EQ(c.handOversGiven, 1u);
  std::vector<Event> events = taken(capture_.ring());
  // A sleep from started() to 1 ms, the lock wait, the hand-over, then the pass. The pass comes
  // last because it is recorded when it ends, after the events made inside it.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1],
            (Event{.begin = at(2ms), .end = at(7ms), .link = 3, .kind = Kind::LockWait}));
  EXPECT_EQ(events[2],
            (Event{.begin = at(8ms), .end = at(8ms), .link = 8, .kind = Kind::HandOver}));
  EXPECT_EQ(events[3], (Event{.begin = at(1ms), .end = at(9ms), .link = 3, .kind = Kind::Pass}))
      << "a pass carries the lock entries it made";
}

// The threadsafe style re-runs the test in a fresh process, because other tests in this binary
// have already started threads.
TEST(ThreadCaptureDeath, APassEndsOnlyAfterItBegan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ThreadCapture capture("x");
  EXPECT_DEATH(capture.passEnded(Clock::now(), 1), "passEnded needs passBegan first");
}

// The holder hands the lock to the thread queued behind it: the entry that
// thread gets tells which hand-over let it in, and how long it waited.
TEST(CriticalSectionHandOver, TheThreadLetInKnowsWhichHandOverItWas) {
  rt::CriticalSection section;
  section.enter(1);
  rt::CriticalSection::Entry entry;
  std::thread waiter([&] {
    entry = section.enter(2);
    section.leave();
  });
  // The waiter must be queued before the holder leaves, so the hand-over has a thread to go to.
  ASSERT_TRUE(eventually([&] { return section.queued() == 1; }));
  EXPECT_EQ(section.holder(), 1u);
  // leaveToOldest returns the number of this hand-over; the waiter's entry must carry the same
  // number.
  const std::uint32_t handOver = section.leaveToOldest();
  waiter.join();
  ASSERT_NE(handOver, 0u);
  EXPECT_TRUE(entry.queued);
  EXPECT_EQ(entry.handOver, handOver);
  EXPECT_LE(entry.waitBegan, entry.waitEnded);
  // The waiter has left, and nobody else was queued, so the section is free again.
  EXPECT_EQ(section.holder(), 0u);
}

// The listed capture numbered number, if any.
std::shared_ptr<ThreadCapture> captureNumbered(std::uint32_t number) {
  // Linear search over the whole list; nullptr when no capture has that number.
  for (const auto& capture : rt::capture::allCaptures())
    if (capture->number() == number) return capture;
  return nullptr;
}

// The name must be set before thisThread first records the thread. A thread that never names
// itself gets "hilo " followed by its number, and both captures read as ended once their threads
// have been joined.
TEST(ThisThread, IsNamedOnceListedAndMarkedEndedWhenTheThreadEnds) {
  std::uint32_t namedNumber = 0, unnamedNumber = 0;
  std::thread([&] {
    rt::capture::nameThisThread("EsperaSemaforo");
    rt::capture::thisThread();
    namedNumber = rt::threadNumber();
  }).join();
  std::thread([&] {
    rt::capture::thisThread();
    unnamedNumber = rt::threadNumber();
  }).join();
  // One numbering: a capture is numbered as its thread is.
  const std::shared_ptr<ThreadCapture> named = captureNumbered(namedNumber);
  const std::shared_ptr<ThreadCapture> unnamed = captureNumbered(unnamedNumber);
  ASSERT_TRUE(named && unnamed);
  EXPECT_EQ(named->name(), "EsperaSemaforo");
  EXPECT_EQ(unnamed->name(), "hilo " + std::to_string(unnamedNumber));
  EXPECT_EQ(rt::capture::captureName(namedNumber), "EsperaSemaforo");
  EXPECT_TRUE(named->ended());
  EXPECT_TRUE(unnamed->ended());
}

// A thread numbered before another that records after it is still listed
// in order of numbers, and found by its number.
TEST(ThisThread, CapturesAreListedInOrderOfTheirThreadsNumbers) {
  // The early thread takes its number first but records only after another thread has recorded.
  // The list must still come out sorted by number, and the early thread must still be found under
  // its own number.
  std::promise<void> numbered, laterRecorded;
  std::uint32_t earlyNumber = 0;
  std::thread early([&] {
    earlyNumber = rt::threadNumber();
    numbered.set_value();
    laterRecorded.get_future().wait();
    rt::capture::nameThisThread("Temprano");
    rt::capture::thisThread();
  });
  numbered.get_future().wait();
  // This thread records, and is joined, before the early thread records.
  std::thread([] { rt::capture::thisThread(); }).join();
  laterRecorded.set_value();
  early.join();
  const auto all = rt::capture::allCaptures();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a->number() < b->number();
  }));
  EXPECT_EQ(rt::capture::captureName(earlyNumber), "Temprano");
}

// A thread that records one pass and ends. A ring has one reader: each
// history below reads a thread of its own.
std::shared_ptr<ThreadCapture> onePassThread() {
  std::shared_ptr<ThreadCapture> capture;
  std::thread([&] {
    rt::capture::nameThisThread("AccesoInseguro 4");
    ThreadCapture& mine = rt::capture::thisThread();
    const Clock::time_point now = Clock::now();
    mine.passBegan(now);
    mine.passEnded(now + 1ms, 1);
    // back() is taken to be this thread's capture: the list is in number order, and this thread is
    // the most recently numbered.
    capture = rt::capture::allCaptures().back();
  }).join();
  return capture;
}

bool holds(const rt::capture::Snapshot& s, const ThreadCapture& capture) {
  return std::any_of(s.threads.begin(), s.threads.end(),
                     [&](const auto& t) { return t.number == capture.number(); });
}

TEST(CaptureHistory, KeepsWhatIsRecentOrEverythingForAWholeRun) {
  // Both histories keep a 10 s span; only whole is told to keep everything.
  rt::capture::CaptureHistory recent(10s), whole(10s);
  whole.keepEverything();
  int gauge = 5;
  recent.addGauge("g", [&gauge] { return gauge; });
  std::int64_t lastEvent = 0;
  std::vector<std::shared_ptr<ThreadCapture>> captures;
  for (rt::capture::CaptureHistory* history : {&recent, &whole}) {
    captures.push_back(onePassThread());
    // 50 ms after the thread started is past its one 1 ms pass.
    lastEvent = captures.back()->started() + ns(50ms);
    history->collect(lastEvent);
    const rt::capture::Snapshot s = history->snapshot(0);
    const auto mine = std::find_if(s.threads.begin(), s.threads.end(), [&](const auto& t) {
      return t.number == captures.back()->number();
    });
    ASSERT_NE(mine, s.threads.end());
    EXPECT_EQ(mine->name, "AccesoInseguro 4");
    EXPECT_EQ(mine->events.size(), 2u) << "its sleep before the pass, and the pass";
    EXPECT_EQ(mine->counters.passes, 1u);
    EXPECT_TRUE(mine->ended);
    // Only the history told to keep everything marks its snapshots as whole.
    EXPECT_EQ(s.whole, history == &whole);
  }
  gauge = 6;
  // 11 s after the last event is past the 10 s span, so recent may drop the ended first thread.
  recent.collect(lastEvent + ns(11s));
  whole.collect(lastEvent + ns(11s));
  const rt::capture::Snapshot forgotten = recent.snapshot(0);
  EXPECT_FALSE(holds(forgotten, *captures[0]))
      << "an ended thread goes once its events are older than the span kept";
  // recent has collected twice, but the first sample is more than 10 s older than this collect and
  // has gone. The gauge is read when collecting, so the sample holds 6.
  ASSERT_EQ(forgotten.samples.size(), 1u);
  EXPECT_EQ(forgotten.samples[0].values, std::vector<std::int64_t>{6});
  EXPECT_EQ(forgotten.gaugeNames, std::vector<std::string>{"g"});
  // whole still lists the thread it collected, even though its events are 11 s old.
  EXPECT_TRUE(holds(whole.snapshot(0), *captures[1]));
}

// How many events a thread has in a snapshot; none when it is not listed.
std::optional<std::size_t> eventsOf(const rt::capture::Snapshot& s, const ThreadCapture& capture) {
  // Returns nullopt when the thread is not listed at all, and 0 when it is listed with no new
  // events, so the two cases stay apart.
  for (const auto& t : s.threads)
    if (t.number == capture.number()) return t.events.size();
  return std::nullopt;
}

// A ReadMark remembers what its reader has already been given. Asking again with the same mark
// yields only events collected since then, and a fresh mark yields everything still kept.
TEST(CaptureHistory, NewSinceGivesEachEventOnceAndForgetsForgottenThreads) {
  rt::capture::CaptureHistory history(10s);
  rt::capture::ReadMark mark;
  const auto first = onePassThread();
  const std::int64_t at = first->started() + ns(50ms);
  history.collect(at);
  EXPECT_EQ(eventsOf(history.newSince(mark), *first), 2u) << "its sleep before the pass, the pass";
  // The mark moved past both events on the first call, so the thread is still listed but with
  // nothing new.
  EXPECT_EQ(eventsOf(history.newSince(mark), *first), 0u) << "listed still, with nothing new";

  const auto second = onePassThread();
  history.collect(at + ns(100ms));
  rt::capture::ReadMark late;
  const rt::capture::Snapshot all = history.newSince(late);
  // A snapshot's to is the time of the most recent collect.
  EXPECT_EQ(all.to, at + ns(100ms));
  EXPECT_EQ(eventsOf(all, *first), 2u) << "a new reader gets everything kept";
  EXPECT_EQ(eventsOf(all, *second), 2u);
  const rt::capture::Snapshot news = history.newSince(mark);
  EXPECT_EQ(eventsOf(news, *first), 0u);
  EXPECT_EQ(eventsOf(news, *second), 2u);

  // 11 s past the first collect puts the ended threads beyond the 10 s span.
  history.collect(at + ns(11s));
  EXPECT_EQ(eventsOf(history.newSince(mark), *first), std::nullopt)
      << "ended and older than the span kept";
  // Threads the history no longer lists are dropped from the mark as well.
  EXPECT_TRUE(mark.empty()) << "the mark forgets them too";
}

}  // namespace

// A sleep on a condition variable and the notify that woke it, each on its
// thread's capture: the sleep carries the notify's number, the notify is an
// instant with the same number, and the sleeper is shown asleep meanwhile.
TEST(CapturedCondition, TheSleepAndTheNotifyThatWokeItCarryOneNumber) {
  rt::CriticalSection section;
  rt::ConditionVariable condition;
  std::atomic<std::uint32_t> sleeperNumber{0}, notifierNumber{0};
  std::thread sleeper([&] {
    sleeperNumber = rt::capture::thisThread().number();
    // The sleeper holds the section, under its own number, when it starts to wait.
    section.enter(sleeperNumber);
    rt::capture::capturedWait(condition, section);
    section.leave();
  });
  // The notify is sent only once the condition lists the sleeper, so there is someone to wake.
  ASSERT_TRUE(eventually([&] { return condition.sleepers().size() == 1; }));
  const std::shared_ptr<ThreadCapture> slept = captureNumbered(sleeperNumber);
  ASSERT_TRUE(slept);
  EXPECT_TRUE(
      eventually([&] { return slept->activity() == ThreadCapture::Activity::WaitingCondition; }));
  std::thread notifier([&] {
    notifierNumber = rt::capture::thisThread().number();
    rt::capture::capturedNotifyOne(condition);
  });
  notifier.join();
  sleeper.join();
  const std::shared_ptr<ThreadCapture> notified = captureNumbered(notifierNumber);
  ASSERT_TRUE(notified);
  const std::vector<Event> sleeps = taken(slept->ring());
  const std::vector<Event> notifies = taken(notified->ring());
  ASSERT_EQ(sleeps.size(), 1u);
  ASSERT_EQ(notifies.size(), 1u);
  EXPECT_EQ(sleeps[0].kind, Kind::ConditionWait);
  EXPECT_EQ(notifies[0].kind, Kind::Notify);
  // A link of 0 would pair the sleep with no notify, so a real wake-up needs a nonzero number
  // shared by both events.
  EXPECT_NE(sleeps[0].link, 0u);
  EXPECT_EQ(sleeps[0].link, notifies[0].link);
  EXPECT_LE(sleeps[0].begin, notifies[0].begin);
  EXPECT_GE(sleeps[0].end, notifies[0].begin) << "woken after the notify";
  // relockedAt reads, from the sleep event, when the lock was taken back; that can only be at or
  // after the wake-up.
  EXPECT_GE(rt::capture::relockedAt(sleeps[0]), sleeps[0].end) << "its lock back after waking";
}

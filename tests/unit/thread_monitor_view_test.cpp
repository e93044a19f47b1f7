// What the thread monitor shows from a small capture: the locks' lines and
// a deadlock's, each thread's row (rates over the stretch, the share of
// time waiting, mean and 99th-percentile wait, tries given up), each lane's
// description and mark, and lanes that run from the thread's start up to
// now, the state it is in now included; between figures, only the lanes'
// drawing and the locks' lines move on; whom each thread's notifies woke,
// each notify paired with the sleep it ended, within the span.

#include "thread_monitor/thread_monitor_view.h"

#include <gtest/gtest.h>

#include "deadlock/deadlock_lesson.h"
#include "lesson/lessons.h"
#include "thread_monitor/thread_monitor_board.h"

namespace {

using rt::capture::Kind;
using Activity = rt::capture::ThreadCapture::Activity;

constexpr std::int64_t kMs = 1'000'000;

// The deadlock lesson's wait for TallyLock, with the lesson's states set as
// the program sets them.
lumo::ThreadState tallyWait() {
  lumo::useLessons({lumo::deadlockLesson()});
  return lumo::lessonState("espera TallyLock");
}

// QueueLock held by holder with queued in its line, and TallyLock free.
lumo::LocksNow queueLockHeldBy(std::uint32_t holder, int queued) {
  return {.locks = {{.name = "QueueLock", .holder = holder, .queued = queued},
                    {.name = "TallyLock", .waitState = tallyWait()}},
          .faults = {}};
}

// A locked writer that waited once inside its first pass, now asleep; a
// thread waiting for GreenLight since it started; a writer that has ended.
rt::capture::Snapshot fourSecondsOfThree() {
  rt::capture::Snapshot s{.to = 4000 * kMs};
  s.threads.push_back({.number = 1,
                       .name = "AccesoSeguro 1",
                       .events = {{0, 1000 * kMs, 0, Kind::Sleep},
                                  {1200 * kMs, 1300 * kMs, 7, Kind::LockWait},
                                  {1000 * kMs, 1500 * kMs, 10000, Kind::Pass},
                                  {1500 * kMs, 2500 * kMs, 0, Kind::Sleep},
                                  {2500 * kMs, 3000 * kMs, 10000, Kind::Pass}},
                       .counters = {.passes = 2,
                                    .pairs = 20000,
                                    .lockEntries = 20000,
                                    .contendedEntries = 1,
                                    .waitNs = 100 * kMs,
                                    .handOversReceived = 1}});
  s.threads.push_back({.number = 2, .name = "EsperaSemaforo"});
  s.threads.push_back({.number = 3,
                       .name = "AccesoInseguro 2",
                       .events = {{0, 500 * kMs, 0, Kind::Pass}},
                       .counters = {.passes = 1, .pairs = 10000},
                       .ended = true});
  return s;
}

TEST(MonitorView, ShowsTheLockEachThreadsFiguresAndLanesUpToNow) {
  lumo::MonitorTally tally;
  tally.take(fourSecondsOfThree());
  const lumo::MonitorView view =
      tally.view(queueLockHeldBy(1, 1), {{1, Activity::Sleeping}, {2, Activity::WaitingSemaphore}},
                 lumo::Detail::Figures);

  EXPECT_EQ(view.locks, (std::vector<lumo::LockLine>{{"QueueLock", "AccesoSeguro 1", 1, ""},
                                                     {"TallyLock", "nadie", 0, ""}}));
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_EQ(view.rows[0], (lumo::ThreadRow{"AccesoSeguro 1", "0,5", "5000,0", "2,5", "100,0",
                                           "100,0", "1", "0", "0"}));
  EXPECT_EQ(view.rows[1], (lumo::ThreadRow{"EsperaSemaforo", "0,0", "0,0", "100,0", "0,0", "0,0",
                                           "0", "0", "0"}));
  EXPECT_EQ(view.rows[2].ticksPerSecond, "0,2") << "one pass over four seconds";

  ASSERT_EQ(view.lanes.size(), 3u);
  EXPECT_EQ(
      view.lanes[0].description,
      "ahora: duerme; pasada 0 %, espera QueueLock 3 %, dentro de QueueLock 23 %, duerme 75 %, "
      "espera GreenLight 0 %, en pausa 0 %, espera condición 0 %, despertado, espera el cerrojo 0 "
      "%, espera TallyLock 0 %");
  EXPECT_EQ(view.lanes[1].description,
            "ahora: espera GreenLight; pasada 0 %, espera QueueLock 0 %, dentro de QueueLock 0 %, "
            "duerme 0 %, espera GreenLight 100 %, en pausa 0 %, espera condición 0 %, "
            "despertado, espera el cerrojo 0 %, espera TallyLock 0 %");
  EXPECT_TRUE(view.lanes[2].description.starts_with("ahora: terminado;"));

  // Ten seconds in a thousand buckets: the stretch's newest bucket holds
  // now, so four seconds from the start fill the lane from 0.599 on.
  for (const rt::ui::Lane& lane : {view.lanes[0], view.lanes[1]}) {
    ASSERT_FALSE(lane.segments.empty()) << lane.name;
    EXPECT_DOUBLE_EQ(lane.segments.front().from, 0.599) << lane.name;
    EXPECT_DOUBLE_EQ(lane.segments.back().to, 0.999) << lane.name << ": up to now";
  }
  EXPECT_EQ(view.lanes[0].segments.back().style, static_cast<int>(lumo::ThreadState::Sleep));
  EXPECT_DOUBLE_EQ(view.lanes[2].segments.back().to, 0.649) << "an ended thread's lane stops";
}

TEST(MonitorView, FollowsTheCaptureFromLookToLook) {
  lumo::MonitorTally tally;
  rt::capture::Snapshot first = fourSecondsOfThree();
  tally.take(first);
  // The next look: the writer's next pass and nothing else; the ended
  // writer is no longer listed, so it is gone.
  rt::capture::Snapshot next{.to = 5000 * kMs};
  next.threads.push_back(first.threads[0]);
  next.threads[0].events = {{3000 * kMs, 4500 * kMs, 0, Kind::Sleep},
                            {4500 * kMs, 5000 * kMs, 10000, Kind::Pass}};
  next.threads[0].counters.passes = 3;
  next.threads[0].counters.pairs = 30000;
  tally.take(next);
  const lumo::MonitorView view = tally.view({}, {{1, Activity::Passing}}, lumo::Detail::Figures);
  ASSERT_EQ(view.rows.size(), 1u);
  EXPECT_EQ(view.rows[0].ticksPerSecond, "0,6") << "three passes over five seconds";
  EXPECT_EQ(view.rows[0].p99WaitMs, "100,0") << "the wait is still within the stretch";
  EXPECT_TRUE(view.locks.empty()) << "no lock was told of";
}

// A writer held by a learner's pause reads so at once, before the pass
// that holds the pause is recorded.
TEST(MonitorView, APausedWriterIsEnPausaNow) {
  lumo::MonitorTally tally;
  rt::capture::Snapshot s{.to = 2000 * kMs};
  s.threads.push_back({.number = 1,
                       .name = "AccesoInseguro 1",
                       .events = {{0, 1000 * kMs, 0, Kind::Sleep}},
                       .counters = {.passes = 1, .pairs = 10000}});
  tally.take(s);
  const lumo::MonitorView view = tally.view({}, {{1, Activity::Paused}}, lumo::Detail::Figures);
  ASSERT_EQ(view.lanes.size(), 1u);
  EXPECT_TRUE(view.lanes[0].description.starts_with("ahora: en pausa;"))
      << view.lanes[0].description;
}

TEST(MonitorView, BetweenFiguresOnlyTheLanesDrawingAndTheLockMoveOn) {
  lumo::MonitorTally tally;
  tally.take(fourSecondsOfThree());
  const lumo::Activities activities = {{1, Activity::Sleeping}, {2, Activity::WaitingSemaphore}};
  lumo::ThreadMonitorBoard board;
  board.put(tally.view(queueLockHeldBy(1, 1), activities, lumo::Detail::Figures),
            lumo::Detail::Figures);
  const auto figuresLanes = board.lanes();
  const std::uint64_t tableSeen = board.table().changeCount();
  std::vector<rt::ui::FieldValue> before, after;
  board.table().line(1, before);

  rt::capture::Snapshot later{.to = 4500 * kMs};
  later.threads = fourSecondsOfThree().threads;
  for (auto& thread : later.threads) thread.events.clear();
  tally.take(later);
  const lumo::MonitorView drawing =
      tally.view(queueLockHeldBy(0, 0), activities, lumo::Detail::Drawing);
  EXPECT_TRUE(drawing.rows.empty());
  EXPECT_TRUE(drawing.lanes[0].description.empty());
  board.put(drawing, lumo::Detail::Drawing);

  EXPECT_EQ(board.table().changeCount(), tableSeen) << "the table waits for the next figures";
  board.table().line(1, after);
  EXPECT_EQ(after, before);
  const auto lanes = board.lanes();
  ASSERT_EQ(lanes->size(), figuresLanes->size());
  EXPECT_EQ((*lanes)[0].description, (*figuresLanes)[0].description);
  EXPECT_NE((*lanes)[0].segments, (*figuresLanes)[0].segments) << "the lane scrolled on";
  std::vector<rt::ui::FieldValue> lock;
  board.locks().line(1, lock);
  EXPECT_EQ(lock, (std::vector<rt::ui::FieldValue>{std::string("QueueLock"), std::string("nadie"),
                                                   std::int64_t{0}, std::string()}));
}

// Two writers of the deadlock lesson, each holding one lock and waiting for
// the other's, and a third that gave up tries: the locks name their owners
// and waiters, a line names the cycle, the two lanes are marked and shown
// waiting for their own lock, and the third's row counts its give-ups.
TEST(MonitorView, NamesADeadlockMarksItsLanesAndCountsGiveUps) {
  rt::capture::Snapshot s{.to = 2000 * kMs};
  s.threads.push_back({.number = 4,
                       .name = "OrdenA 1",
                       .events = {{1000 * kMs, 1100 * kMs, 10000, Kind::Pass}},
                       .counters = {.passes = 1, .pairs = 10000}});
  s.threads.push_back({.number = 5,
                       .name = "OrdenB 2",
                       .events = {{1000 * kMs, 1100 * kMs, 10000, Kind::Pass}},
                       .counters = {.passes = 1, .pairs = 10000}});
  s.threads.push_back({.number = 6,
                       .name = "ConTryEnter 3",
                       .events = {{1000 * kMs, 1100 * kMs, 0, Kind::Pass}},
                       .counters = {.passes = 1, .triesGivenUp = 7}});
  lumo::MonitorTally tally;
  tally.take(s);
  const lumo::ThreadNamer namer = [](std::uint32_t n) { return n == 4 ? "OrdenA 1" : "OrdenB 2"; };
  const lumo::LocksNow locks{
      .locks = {{.name = "QueueLock", .holder = 4, .queued = 1, .waiters = {5}},
                {.name = "TallyLock",
                 .holder = 5,
                 .queued = 2,
                 .waiters = {4},
                 .waitState = tallyWait()}},
      .faults = lumo::shownDeadlocks({{{4, 2}, {5, 1}}}, namer)};
  const lumo::Activities activities = {
      {4, Activity::Passing}, {5, Activity::Passing}, {6, Activity::Sleeping}};
  const lumo::MonitorView view = tally.view(locks, activities, lumo::Detail::Figures);

  EXPECT_EQ(view.locks,
            (std::vector<lumo::LockLine>{
                {"QueueLock", "OrdenA 1", 1, "OrdenB 2"},
                {"TallyLock", "OrdenB 2", 2, "OrdenA 1"},
                {lumo::kDeadlockLine, "", 2,
                 "OrdenA 1 espera TallyLock (lo tiene OrdenB 2), OrdenB 2 espera QueueLock (lo "
                 "tiene OrdenA 1)"}}));
  ASSERT_EQ(view.lanes.size(), 3u);
  EXPECT_TRUE(view.lanes[0].marked);
  EXPECT_TRUE(view.lanes[1].marked);
  EXPECT_FALSE(view.lanes[2].marked);
  EXPECT_TRUE(view.lanes[0].description.starts_with(
      "en interbloqueo: espera TallyLock (lo tiene OrdenB 2); ahora: espera TallyLock;"))
      << view.lanes[0].description;
  EXPECT_TRUE(view.lanes[1].description.starts_with(
      "en interbloqueo: espera QueueLock (lo tiene OrdenA 1); ahora: espera QueueLock;"))
      << view.lanes[1].description;
  EXPECT_EQ(view.lanes[0].segments.back().style, static_cast<int>(tallyWait()))
      << "a wait not yet recorded is drawn up to now, as a wait for its own lock";
  EXPECT_EQ(view.lanes[1].segments.back().style, static_cast<int>(lumo::ThreadState::LockWait));
  EXPECT_TRUE(view.lanes[2].description.starts_with("ahora: duerme;"));
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_NE(view.rows[0].waitingPercent, "0,0") << "a wait for TallyLock is time waiting";
  EXPECT_EQ(view.rows[2].giveUps, "7");

  // Once the cycle is gone, nothing is marked and no line names it.
  lumo::LocksNow after = locks;
  after.faults.clear();
  const lumo::MonitorView freed = tally.view(after, activities, lumo::Detail::Drawing);
  EXPECT_EQ(freed.locks.size(), 2u);
  EXPECT_FALSE(freed.lanes[0].marked);
}

// Whom each thread's notifies woke, as the table's last column reads: a
// producer and two consumers, whose notifies and sleeps pair by the
// notify's number, whichever look brings either end.
constexpr std::uint32_t kProducer = 1, kConsumerA = 2, kConsumerB = 3;
constexpr std::int64_t kSleepMs = 100;  // how long each sleep lasted
constexpr std::int64_t kRelockMs = 1;   // from the notify to the lock back

rt::capture::Event notified(std::int64_t ms, std::uint64_t notify) {
  return {.begin = ms * kMs, .end = ms * kMs, .link = notify, .kind = Kind::Notify};
}

// A sleep that ended at ms, by the notify numbered notify; 0: given up.
rt::capture::Event slept(std::int64_t ms, std::uint64_t notify) {
  const std::uint64_t relocked =
      notify == 0 ? 0 : static_cast<std::uint64_t>((ms + kRelockMs) * kMs);
  return {.begin = (ms - kSleepMs) * kMs,
          .end = ms * kMs,
          .link = notify,
          .kind = Kind::ConditionWait,
          .detail = relocked};
}

// A look at the capture: when it was collected, and each thread's events
// collected since the last look.
struct Look {
  std::int64_t toMs = 0;
  std::vector<rt::capture::Event> producer, consumerA, consumerB;
};

rt::capture::Snapshot snapshotOf(const Look& look) {
  rt::capture::Snapshot s{.to = look.toMs * kMs};
  s.threads.push_back({.number = kProducer, .name = "Productor 1", .events = look.producer});
  s.threads.push_back({.number = kConsumerA, .name = "Consumidor 2", .events = look.consumerA});
  s.threads.push_back({.number = kConsumerB, .name = "Consumidor 3", .events = look.consumerB});
  return s;
}

struct WokeCase {
  const char* name;
  std::vector<Look> looks;
  std::array<std::string, 3> woke;  // the producer's line's, then each consumer's
};

void PrintTo(const WokeCase& c, std::ostream* out) {
  *out << c.name;
}

class MonitorWoke : public testing::TestWithParam<WokeCase> {};

TEST_P(MonitorWoke, NamesWhomEachThreadsNotifiesWokeWithinTheSpan) {
  lumo::MonitorTally tally;
  for (const Look& look : GetParam().looks) tally.take(snapshotOf(look));
  const lumo::Activities activities = {
      {kProducer, Activity::Other}, {kConsumerA, Activity::Other}, {kConsumerB, Activity::Other}};
  lumo::ThreadMonitorBoard board;
  board.put(tally.view({}, activities, lumo::Detail::Figures), lumo::Detail::Figures);
  ASSERT_EQ(board.table().count(), 3);
  for (int line = 1; line <= 3; ++line) {
    std::vector<rt::ui::FieldValue> fields;
    board.table().line(line, fields);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.back(),
              rt::ui::FieldValue(GetParam().woke[static_cast<std::size_t>(line - 1)]))
        << "line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Captures, MonitorWoke,
    testing::Values(
        WokeCase{"ANotifyWokeASleeper",
                 {{.toMs = 4000, .producer = {notified(1000, 5)}, .consumerA = {slept(1000, 5)}}},
                 {"Consumidor 2", "", ""}},
        WokeCase{"EachThreadNamesWhomItsOwnNotifiesWokeLatestFirst",
                 {{.toMs = 4000,
                   .producer = {notified(1000, 5), notified(2000, 6), slept(3000, 7)},
                   .consumerA = {slept(1000, 5), notified(3000, 7)},
                   .consumerB = {slept(2000, 6)}}},
                 {"Consumidor 3, Consumidor 2", "Productor 1", ""}},
        WokeCase{"AThreadWokenTwiceIsNamedOnceWhereItWasLastWoken",
                 {{.toMs = 4000,
                   .producer = {notified(1000, 5), notified(2000, 6), notified(3000, 7)},
                   .consumerA = {slept(2000, 6)},
                   .consumerB = {slept(1000, 5), slept(3000, 7)}}},
                 {"Consumidor 3, Consumidor 2", "", ""}},
        // Given up at the very moment a notify woke the other consumer.
        WokeCase{"ASleepGivenUpPairsWithNobody",
                 {{.toMs = 4000,
                   .producer = {notified(1000, 5)},
                   .consumerA = {slept(1000, 0)},
                   .consumerB = {slept(1000, 5)}}},
                 {"Consumidor 3", "", ""}},
        WokeCase{"EitherEndMayComeInALaterLook",
                 {{.toMs = 2000, .producer = {notified(1000, 5)}, .consumerB = {slept(1500, 6)}},
                  {.toMs = 4000, .producer = {notified(1500, 6)}, .consumerA = {slept(1000, 5)}}},
                 {"Consumidor 3, Consumidor 2", "", ""}},
        WokeCase{"ANotifyWhoseSleepWasNeverCollected",
                 {{.toMs = 4000, .producer = {notified(1000, 5)}}},
                 {"", "", ""}},
        WokeCase{"AWakeUpLeavesWithTheSpan",
                 {{.toMs = 4000, .producer = {notified(1000, 5)}, .consumerA = {slept(1000, 5)}},
                  {.toMs = 12000}},
                 {"", "", ""}},
        // Collected only once the ten seconds shown had passed the wake-up.
        WokeCase{"ANotifyWhoseSleeperCameOutsideTheSpan",
                 {{.toMs = 11000, .producer = {notified(1500, 5)}},
                  {.toMs = 12000, .consumerA = {slept(1500, 5)}}},
                 {"", "", ""}}),
    [](const testing::TestParamInfo<WokeCase>& info) { return std::string(info.param.name); });

}  // namespace

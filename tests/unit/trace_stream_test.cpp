// The trace written a piece at a time: a writer's lock waits, first
// damages and deadlocked waits wait for their pass, an arrow has both ends
// unless one never comes, and the pieces make one array whose lines are
// whole records.

#include "capture_readers/trace_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

namespace {

using rt::capture::Event;
using rt::capture::Kind;
using rt::capture::Snapshot;

constexpr std::uint64_t kHandOver = 7;
constexpr bool kLast = true, kMore = false;

// Writer 1 hands the lock over to writer 2 inside their passes, events in
// the order each records them.
const std::vector<Event> kGiver = {
    {.begin = 0, .end = 100, .kind = Kind::Sleep},
    {.begin = 300, .end = 300, .link = kHandOver, .kind = Kind::HandOver},
    {.begin = 100, .end = 500, .link = 2, .kind = Kind::Pass},
};
const std::vector<Event> kTaker = {
    {.begin = 0, .end = 150, .kind = Kind::Sleep},
    {.begin = 200, .end = 310, .link = kHandOver, .kind = Kind::LockWait},
    {.begin = 150, .end = 600, .link = 1, .kind = Kind::Pass},
};

// Writer 3 writes row 37 back with what writer 4 copied in its pair 15,
// which ran in writer 4's pass of pairs 11 to 20.
constexpr std::uint32_t kOtherPair = 15;
const std::vector<Event> kDamager = {
    {.begin = 100, .end = 100, .kind = Kind::Sleep},
    rt::capture::damageEvent(250, {.row = 37,
                                   .damage = rt::capture::Damage::Torn,
                                   .refill = 1,
                                   .other = 4,
                                   .otherPair = kOtherPair}),
    {.begin = 100, .end = 400, .kind = Kind::Pass, .detail = rt::capture::packed({30, 40})},
};
const std::vector<Event> kCopier = {
    {.begin = 50, .end = 450, .kind = Kind::Pass, .detail = rt::capture::packed({10, 20})},
};
// The same writer's pass before, already written when the damage comes.
const std::vector<Event> kCopierLater = {
    {.begin = 500, .end = 900, .kind = Kind::Pass, .detail = rt::capture::packed({20, 30})},
};

// Thread 6 notifies, waking thread 5, asleep on the condition since 100.
constexpr std::uint64_t kNotify = 41;
const std::vector<Event> kNotifier = {
    {.begin = 250, .end = 250, .link = kNotify, .kind = Kind::Notify},
};
const std::vector<Event> kSleeper = {
    {.begin = 100, .end = 260, .link = kNotify, .kind = Kind::ConditionWait, .detail = 275},
};

Snapshot news(std::vector<std::pair<std::uint32_t, std::vector<Event>>> threads) {
  Snapshot s;
  for (auto& [number, events] : threads)
    s.threads.push_back(
        {.number = number, .name = "AccesoSeguro " + std::to_string(number), .events = events});
  return s;
}

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::size_t arrowEnds(std::string_view text) {
  return count(text, R"("ph":"s")") + count(text, R"("ph":"f")");
}

TEST(TraceStream, ALockWaitIsWrittenWithItsPassInTimeOrder) {
  lumo::TraceStream stream(0, true);
  const std::vector<Event> beforePass(kTaker.begin(), kTaker.end() - 1);
  const std::string first = stream.add(news({{2, beforePass}}), kMore);
  EXPECT_EQ(count(first, "espera QueueLock"), 0u) << first;
  const std::string second = stream.add(news({{2, {kTaker.back()}}}), kMore);
  const auto pass = second.find("pasada"), wait = second.find("espera QueueLock");
  ASSERT_NE(wait, std::string::npos) << second;
  EXPECT_LT(pass, wait) << "the pass begins first";
  EXPECT_EQ(count(second, "dentro de QueueLock"), 2u) << "the holds around the wait";
}

// A learner's pause is a slice "en pausa" on the thread's track, inside its pass.
TEST(TraceStream, APauseIsASliceInsideItsPass) {
  lumo::TraceStream stream(0, true);
  const std::string text = stream.add(news({{1,
                                             {{.begin = 200, .end = 300, .kind = Kind::Paused},
                                              {.begin = 100, .end = 500, .kind = Kind::Pass}}}}),
                                      kMore);
  EXPECT_EQ(count(text, "\"en pausa\""), 1u) << text;
  EXPECT_LT(text.find("pasada"), text.find("en pausa")) << "the pass begins first";
}

using Piece = std::vector<std::pair<std::uint32_t, std::vector<Event>>>;

struct ArrowCase {
  const char* name;
  std::vector<Piece> pieces;
  std::vector<bool> last;  // each piece's
  std::size_t ends;        // arrow records written in all
};

class TraceStreamArrows : public testing::TestWithParam<ArrowCase> {};

TEST_P(TraceStreamArrows, HaveBothEndsUnlessOneNeverCame) {
  lumo::TraceStream stream(0, true);
  std::string text;
  for (std::size_t i = 0; i < GetParam().pieces.size(); ++i)
    text += stream.add(news(GetParam().pieces[i]), GetParam().last[i]);
  EXPECT_EQ(arrowEnds(text), GetParam().ends) << text;
}

// Only an event a thread dropped leaves an arrow with one end in a trace that
// ended normally; the last piece draws only arrows whose both ends came.
INSTANTIATE_TEST_SUITE_P(
    Pieces, TraceStreamArrows,
    testing::Values(
        ArrowCase{"BothInOnePiece", {{{1, kGiver}, {2, kTaker}}}, {kMore}, 2},
        ArrowCase{"EndCameAfterTheStart", {{{1, kGiver}}, {{2, kTaker}}}, {kMore, kLast}, 2},
        ArrowCase{"EndNeverCame", {{{1, kGiver}}, {}}, {kMore, kLast}, 1},
        ArrowCase{"EndNeverCameByTheLastPiece", {{{1, kGiver}}}, {kLast}, 0},
        ArrowCase{"StartNeverCameByTheLastPiece", {{{2, kTaker}}}, {kLast}, 0},
        ArrowCase{"DamageWithItsCopyInOnePiece", {{{3, kDamager}, {4, kCopier}}}, {kMore}, 2},
        ArrowCase{
            "DamageTakenBeforeItsCopyInTheLastPiece", {{{3, kDamager}, {4, kCopier}}}, {kLast}, 2},
        ArrowCase{"DamageBeforeItsCopysPass", {{{3, kDamager}}, {{4, kCopier}}}, {kMore, kLast}, 2},
        ArrowCase{"DamageAfterItsCopysPassWasWritten",
                  {{{4, kCopier}}, {{3, kDamager}, {4, kCopierLater}}},
                  {kMore, kLast},
                  0},
        ArrowCase{"DamageWhoseCopysPassNeverCame", {{{3, kDamager}}}, {kLast}, 0},
        ArrowCase{"NotifyAndTheSleepItWoke", {{{6, kNotifier}, {5, kSleeper}}}, {kMore}, 2},
        ArrowCase{"SleepWokenByANotifyThatNeverCame", {{{5, kSleeper}}}, {kLast}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sleep on a condition is a slice, and its wait for its lock after waking
// another; the notify that woke it is an instant with an arrow of its own
// category to the sleep's end.
TEST(TraceStream, ANotifyHasAnArrowToTheSleepItWoke) {
  lumo::TraceStream stream(0, true);
  const std::string text = stream.add(news({{6, kNotifier}, {5, kSleeper}}), kMore);
  EXPECT_EQ(count(text, R"("name":"espera condición")"), 1u) << text;
  EXPECT_EQ(count(text, R"("name":"despertado, espera el cerrojo")"), 1u) << text;
  EXPECT_EQ(count(text, R"("name":"avisa")"), 3u) << "the instant and both ends of its arrow";
  EXPECT_EQ(count(text, R"("cat":"lumo.condicion")"), 2u) << text;
  EXPECT_EQ(count(text, R"("id":41)"), 2u) << text;
}

// The instant names the row, its damage and the other thread; the arrow
// starts in the other writer's pass, at its pair's share of it, and ends
// on the instant.
TEST(TraceStream, AFirstDamageIsAnInstantWithAnArrowFromTheCopy) {
  lumo::TraceStream stream(0, true);
  const std::string text = stream.add(news({{4, kCopier}, {3, kDamager}}), kLast);
  EXPECT_THAT(text, testing::HasSubstr(
                        R"({"pid":1,"tid":3,"ph":"i","s":"t","name":"primer daño","ts":0.250,)"
                        R"("args":{"fila":37,"daño":"fila rota","llenado":1,)"
                        R"("otro hilo":"AccesoSeguro 4","tid del otro":4,"par del otro":15}})"));
  // Pair 15 is the fifth of ten in 50..450 ns: the middle of its share is 230 ns.
  EXPECT_THAT(text, testing::HasSubstr(R"({"pid":1,"tid":4,"ph":"s","cat":"lumo.fila",)"
                                       R"("name":"primer daño","id":1,"ts":0.230})"));
  EXPECT_THAT(text, testing::HasSubstr(R"({"pid":1,"tid":3,"ph":"f","cat":"lumo.fila",)"
                                       R"("name":"primer daño","bp":"e","id":1,"ts":0.250})"));
}

TEST(TraceStream, AFirstDamageWaitsForItsPass) {
  lumo::TraceStream stream(0, true);
  const std::vector<Event> beforePass(kDamager.begin(), kDamager.end() - 1);
  EXPECT_EQ(count(stream.add(news({{3, beforePass}}), kMore), "primer daño"), 0u);
  const std::string second = stream.add(news({{3, {kDamager.back()}}}), kMore);
  EXPECT_LT(second.find("pasada"), second.find("primer daño")) << second;
}

// Writers 5 and 6 deadlock in their passes: 5 holds QueueLock and waits
// for TallyLock from 1000 ns, 6 holds TallyLock and waits for QueueLock
// from 1200 ns; the watcher, thread 9, confirms it at 1500 ns. Their passes
// end at 2000 ns, when the waits are given up.
const std::vector<Event> kWatcher = {
    rt::capture::deadlockEvent(
        1000, 1500, {.waiter = 5, .owner = 6, .lock = 2, .cycle = 1, .index = 0, .links = 2}),
    rt::capture::deadlockEvent(
        1200, 1500, {.waiter = 6, .owner = 5, .lock = 1, .cycle = 1, .index = 1, .links = 2}),
};
const std::vector<Event> kDeadlockedPass = {{.begin = 100, .end = 2000, .kind = Kind::Pass}};

// Each waiting thread's wait is a slice within its pass, written with it;
// an arrow runs from each wait to the thread holding its lock; the first
// thread's track names the cycle; and the pass may come with the watcher's
// records or after them.
TEST(TraceStream, ADeadlockIsAWaitOnEachThreadWithArrowsToTheHoldersAndItsCycleNamed) {
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "the passes with the watcher's records" : "the passes after them");
    lumo::TraceStream stream(0, true, [](std::uint32_t lock) {
      return lock == 1 ? std::string("QueueLock") : std::string("TallyLock");
    });
    std::string text;
    if (together) {
      text = stream.add(news({{5, kDeadlockedPass}, {6, kDeadlockedPass}, {9, kWatcher}}), kMore);
    } else {
      text = stream.add(news({{5, {}}, {6, {}}, {9, kWatcher}}), kMore);
      EXPECT_EQ(count(text, "interbloqueo"), 0u) << "the waits wait for their passes: " << text;
      text += stream.add(news({{5, kDeadlockedPass}, {6, kDeadlockedPass}}), kMore);
    }
    EXPECT_THAT(text, testing::HasSubstr(R"j({"pid":1,"tid":5,"ph":"X","name":"espera TallyLock )j"
                                         R"j((interbloqueo)","ts":1.000,"dur":0.500})j"));
    EXPECT_THAT(text, testing::HasSubstr(R"j({"pid":1,"tid":6,"ph":"X","name":"espera QueueLock )j"
                                         R"j((interbloqueo)","ts":1.200,"dur":0.300})j"));
    EXPECT_THAT(text, testing::HasSubstr(
                          R"j({"pid":1,"tid":5,"ph":"i","s":"t","name":"interbloqueo","ts":1.500,)j"
                          R"j("args":{"ciclo":"AccesoSeguro 5 espera TallyLock (lo tiene )j"
                          R"j(AccesoSeguro 6), AccesoSeguro 6 espera QueueLock (lo tiene )j"
                          R"j(AccesoSeguro 5)"}})j"));
    EXPECT_EQ(count(text, R"("cat":"lumo.interbloqueo")"), 4u) << "two arrows, both ends";
    for (const std::string tid : {"5", "6"}) {
      const std::string start =
          R"({"pid":1,"tid":)" + tid + R"(,"ph":"s","cat":"lumo.interbloqueo")";
      const std::string end = R"({"pid":1,"tid":)" + tid + R"(,"ph":"f","cat":"lumo.interbloqueo")";
      EXPECT_EQ(count(text, start), 1u) << tid;
      EXPECT_EQ(count(text, end), 1u) << tid;
      EXPECT_LT(text.find(R"({"pid":1,"tid":)" + tid + R"(,"ph":"X","name":"pasada")"),
                text.find(start))
          << "the pass begins first on thread " << tid;
    }
  }
}

TEST(TraceStream, PiecesMakeOneArrayOfWholeLines) {
  lumo::TraceStream stream(0, true);
  std::string text = stream.opening();
  text += stream.add(news({{1, kGiver}}), kMore);
  text += stream.add(news({{2, kTaker}}), kLast);
  text += stream.closing();
  EXPECT_THAT(text, testing::StartsWith("[{"));
  EXPECT_THAT(text, testing::EndsWith("}\n]\n"));
  // Every line but the first and the closing one is a record after a comma.
  std::istringstream lines(text.substr(1, text.size() - 3));
  std::size_t records = 0;
  for (std::string line; std::getline(lines, line); ++records) {
    EXPECT_THAT(line, testing::StartsWith(records == 0 ? "{" : ",{")) << line;
    EXPECT_THAT(line, testing::EndsWith("}")) << line;
  }
  EXPECT_GE(records, 8u) << text;
  EXPECT_EQ(count(text, "lumo_counters"), 2u) << "with the closing";
}

}  // namespace

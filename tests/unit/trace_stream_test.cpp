// The trace written a piece at a time: a writer's lock waits wait for their
// pass, an arrow is drawn whole or not at all, and the pieces make one array
// whose lines are whole records.

#include "capture_readers/trace_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

namespace {

using rt::capture::Event;
using rt::capture::Kind;
using rt::capture::Snapshot;

constexpr std::uint64_t kHandOver = 7;
constexpr std::int64_t kLater = 1'000'000;  // past every event below, short of everything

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
  const std::string first = stream.add(news({{2, beforePass}}), kLater);
  EXPECT_EQ(count(first, "espera QueueLock"), 0u) << first;
  const std::string second = stream.add(news({{2, {kTaker.back()}}}), kLater);
  const auto pass = second.find("pasada"), wait = second.find("espera QueueLock");
  ASSERT_NE(wait, std::string::npos) << second;
  EXPECT_LT(pass, wait) << "the pass begins first";
  EXPECT_EQ(count(second, "dentro de QueueLock"), 2u) << "the holds around the wait";
}

TEST(TraceStream, EventsWaitUntilTheySettle) {
  lumo::TraceStream stream(0, true);
  EXPECT_EQ(count(stream.add(news({{1, kGiver}}), 500), "pasada"), 0u) << "ends at 500";
  EXPECT_EQ(count(stream.add(news({}), 501), "pasada"), 1u);
}

struct ArrowCase {
  const char* name;
  std::vector<std::vector<std::pair<std::uint32_t, std::vector<Event>>>> pieces;
  std::vector<std::int64_t> until;  // each piece's
  std::size_t ends;                 // arrow records written in all
};

class TraceStreamArrows : public testing::TestWithParam<ArrowCase> {};

TEST_P(TraceStreamArrows, AreDrawnWholeOrNotAtAll) {
  lumo::TraceStream stream(0, true);
  std::string text;
  for (std::size_t i = 0; i < GetParam().pieces.size(); ++i)
    text += stream.add(news(GetParam().pieces[i]), GetParam().until[i]);
  EXPECT_EQ(arrowEnds(text), GetParam().ends) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TraceStreamArrows,
    testing::Values(
        ArrowCase{"BothInOnePiece", {{{1, kGiver}, {2, kTaker}}}, {kLater}, 2},
        ArrowCase{
            "EndCollectedWhileTheStartSettles", {{{1, kGiver}}, {{2, kTaker}}}, {0, kLater}, 2},
        ArrowCase{
            "StartWrittenBeforeTheEndCame", {{{1, kGiver}}, {{2, kTaker}}}, {kLater, kLater}, 0},
        ArrowCase{"EndNeverCame", {{{1, kGiver}}}, {lumo::kWriteEverything}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TraceStream, PiecesMakeOneArrayOfWholeLines) {
  lumo::TraceStream stream(0, true);
  std::string text = stream.opening();
  text += stream.add(news({{1, kGiver}}), kLater);
  text += stream.add(news({{2, kTaker}}), lumo::kWriteEverything);
  text += stream.closing();
  EXPECT_THAT(text, testing::StartsWith("[{"));
  EXPECT_THAT(text, testing::EndsWith("}\n]\n"));
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
    ++lines;
    EXPECT_TRUE(text.compare(at + 1, 1, ",") == 0 || text.compare(at + 1, 1, "]") == 0)
        << "a line after the first starts a record: " << text.substr(at + 1, 20);
  }
  EXPECT_EQ(count(text, "{\"ph\""), lines) << "one record a line";
  EXPECT_EQ(count(text, "lumo_counters"), 2u) << "with the closing";
}

}  // namespace

// What the frame's status bar says of the race: the texts for given counts,
// and the counters that take them from GlobalQueue and the open writers.

#include "frame_status/race_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame_status/race_counters.h"
#include "frame_status/writer_passes.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_writes.h"

namespace {

using namespace std::chrono_literals;
using lumo::QueueDamage;
using lumo::RaceCounts;

// Keeps only each zone's text, so the cases below compare what the bar shows and leave the
// descriptions to their own test.
std::vector<std::string> texts(const std::vector<rt::ui::ZoneText>& zones) {
  std::vector<std::string> result;
  for (const auto& zone : zones) result.push_back(zone.text);
  return result;
}

// The cases show the rule: with QueueDamage{100, 86, 12} the second zone counts 86 + 12 = 98 of
// 100 rows and the third shows the 12 alone. The time switches unit once it would print as 100:
// 99,949 ms shows as 99,9 s but 99,950 ms as 1 min, and 100 min as 1 h.
TEST(RaceStatus, TextsForTheCounts) {
  struct Case {
    RaceCounts counts;
    std::vector<std::string> texts;
  } cases[] = {
      {{}, {"", "", ""}},  // the queue was never filled
      {{{3, 2}, QueueDamage{100, 0, 0}, std::nullopt},
       {"Seg. 3  Inseg. 2", "Alteradas 0/100", "Rotas 0"}},
      {{{0, 2}, QueueDamage{100, 86, 12}, 800ms},
       {"Seg. 0  Inseg. 2", "Alteradas 98/100 (1a: 0,8 s)", "Rotas 12"}},
      {{{0, 1}, QueueDamage{57, 1, 0}, 40ms},
       {"Seg. 0  Inseg. 1", "Alteradas 1/57 (1a: 0,0 s)", "Rotas 0"}},
      {{{0, 1}, QueueDamage{100, 0, 1}, 99'949ms},
       {"Seg. 0  Inseg. 1", "Alteradas 1/100 (1a: 99,9 s)", "Rotas 1"}},
      {{{0, 1}, QueueDamage{100, 0, 1}, 99'950ms},
       {"Seg. 0  Inseg. 1", "Alteradas 1/100 (1a: 1 min)", "Rotas 1"}},
      {{{0, 1}, QueueDamage{100, 5, 0}, 99min},
       {"Seg. 0  Inseg. 1", "Alteradas 5/100 (1a: 99 min)", "Rotas 0"}},
      {{{0, 1}, QueueDamage{100, 5, 0}, 100min},
       {"Seg. 0  Inseg. 1", "Alteradas 5/100 (1a: 1 h)", "Rotas 0"}},
      // Damage gone again (a refill since): no first time to tell.
      {{{1, 0}, QueueDamage{100, 0, 0}, 3s}, {"Seg. 1  Inseg. 0", "Alteradas 0/100", "Rotas 0"}},
  };
  // The whole list of three texts is compared, so an extra or missing zone fails too.
  for (const Case& c : cases) EXPECT_EQ(texts(lumo::raceStatusTexts(c.counts)), c.texts);
}

// A zone's description must not change when its text goes from blank to filled.
TEST(RaceStatus, EveryZoneSaysWhatItCountsEvenWhileBlank) {
  for (const auto& zone : lumo::raceStatusTexts({})) EXPECT_FALSE(zone.description.empty());
  const auto filled = lumo::raceStatusTexts({{1, 1}, QueueDamage{100, 0, 0}, std::nullopt});
  for (std::size_t i = 0; i < filled.size(); ++i)
    EXPECT_EQ(filled[i].description, lumo::raceStatusTexts({})[i].description);
}

// Writes row `row` of GlobalQueue as row `other`'s whole record.
void overwrite(int row, int other) {
  // The ASSERTs return early from this void helper, so a failed read leaves the row unwritten.
  ASSERT_TRUE(lumo::GlobalQueue.read(row));
  lumo::setC0(lumo::GlobalQueue, other);
  lumo::setC1(lumo::GlobalQueue, "Test " + std::to_string(other));
  lumo::setC2(lumo::GlobalQueue, "TEST " + std::to_string(other));
  ASSERT_TRUE(lumo::GlobalQueue.writeBack());
}

// A refill made before the counters exist does not count, so the first sample still shows blank
// texts.
TEST(RaceCounters, CountFromTheNextRefillAndStartAgainAtEachRefill) {
  lumo::refillGlobalQueue();  // an earlier run's refill: not this frame's
  lumo::RaceCounters counters;
  counters.sample();
  EXPECT_EQ(texts(counters.texts()), (std::vector<std::string>{"", "", ""}));

  // Each change the bar must show moves the change count, so a caller can tell when to sample
  // again.
  std::uint64_t seen = counters.changeCount();
  lumo::refillGlobalQueue();
  EXPECT_NE(counters.changeCount(), seen);
  counters.sample();
  EXPECT_EQ(texts(counters.texts()),
            (std::vector<std::string>{"Seg. 0  Inseg. 0", "Alteradas 0/100", "Rotas 0"}));

  seen = counters.changeCount();
  {
    // One writer passed true and two passed false show as Seg. 1 and Inseg. 2. At the end of the
    // scope they are gone, as the Seg. 0 Inseg. 0 further down shows.
    lumo::WriterPassCounter locked(true), unlocked(false), another(false);
    EXPECT_NE(counters.changeCount(), seen);
    counters.sample();
    EXPECT_EQ(texts(counters.texts())[0], "Seg. 1  Inseg. 2");
  }
  seen = counters.changeCount();
  // A whole record copied from another row counts as altered but not torn, so Rotas stays 0.
  overwrite(3, 7);
  EXPECT_NE(counters.changeCount(), seen);
  counters.sample();
  const auto damaged = texts(counters.texts());
  EXPECT_EQ(damaged[0], "Seg. 0  Inseg. 0");
  EXPECT_EQ(damaged[1].rfind("Alteradas 1/100 (1a: ", 0), 0u) << damaged[1];
  EXPECT_EQ(damaged[2], "Rotas 0");
  // The first damage keeps its time while more rows go.
  overwrite(4, 9);
  counters.sample();
  const auto more = texts(counters.texts());
  // The text from the opening parenthesis holds the first damage's time, and it stays the same
  // after a second row is damaged.
  EXPECT_EQ(more[1].substr(more[1].find('(')), damaged[1].substr(damaged[1].find('(')));
  EXPECT_EQ(more[1].rfind("Alteradas 2/100 ", 0), 0u) << more[1];

  // A refill sets the count back to 0 and drops the time.
  lumo::refillGlobalQueue();
  counters.sample();
  EXPECT_EQ(texts(counters.texts())[1], "Alteradas 0/100");
}

}  // namespace

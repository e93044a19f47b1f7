// "Pausar al primer daño": armed in the viewer, the next row's first damage
// stops every writer mid-pass, the status bar names the row, the viewer
// selects it and its account opens; the table then stands still, new
// writers join the pause, "Continuar" lets them go and each writer's
// capture tells its pause, "Siguiente daño" stops them at the next row, and
// closing a writer or "E&xit" ends promptly while they wait.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "runtime/capture/capture_history.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_record.h"
#include "shared_state/row_state.h"
#include "support/session.h"

namespace {

constexpr int kSafe = 1, kUnsafe = 2, kViewer = 3;
constexpr int kQueueList = 1, kPauseButton = 3, kContinueButton = 4, kNextDamageButton = 5;
constexpr std::size_t kNoticeZone = 0;
constexpr const char* kWriterCaption = "Modificando Global Queue";
constexpr const char* kPausedOn = "En pausa: fila ";
// How long the paused table is watched for a change.
constexpr std::chrono::seconds kStillFor{2};
// A pause stops the writers within a pair or so: the row paused on, and a
// row the other unlocked writer was writing back at that moment.
constexpr int kMostDamagedAtThePause = 2;

using Table = std::array<lumo::Record, lumo::kQueueRows>;

Table table() {
  Table rows{};
  for (int n = 1; n <= lumo::kQueueRows; ++n)
    EXPECT_TRUE(lumo::GlobalQueue.peek(n, rows[static_cast<std::size_t>(n - 1)]));
  return rows;
}

class PauseAtFirstDamage : public testing::Test {
 protected:
  void SetUp() override {
    launcher_ = session_.openLauncher();
    ASSERT_TRUE(session_.ui().press(launcher_, kViewer));
    viewer_ = session_.waitForWindow("Global Queue");
  }

  std::string notice() { return session_.ui().statusZones().at(kNoticeZone); }

  std::string pauseSwitch() { return session_.ui().controls(viewer_).at(kPauseButton - 1).text; }

  void startWriters(int kind, int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(session_.ui().press(launcher_, kind));
      session_.waitForWindow(kWriterCaption, ++writers_);
    }
  }

  // The row the writers pause on, other than the one they were paused on
  // before; nothing when they do not pause.
  std::optional<int> pausedRow(std::optional<int> before = std::nullopt) {
    std::optional<int> row;
    const bool paused = rt::ui::waitUntil(
        session_.ui(),
        [&] {
          const std::string text = notice();
          if (!text.starts_with(kPausedOn)) return false;
          row = std::stoi(text.substr(std::string(kPausedOn).size()));
          return row != before;
        },
        std::chrono::seconds(120));
    return paused ? row : std::nullopt;
  }

  // Whether the viewer comes to show the row selected.
  bool selects(int row) {
    return rt::ui::waitUntil(
        session_.ui(), [&] { return session_.ui().selectedListLine(viewer_, kQueueList) == row; });
  }

  // The longest pause each writer's capture recorded, by the writer's name.
  static std::map<std::string, std::int64_t> longestPauses() {
    std::map<std::string, std::int64_t> longest;
    for (const rt::capture::ThreadHistory& thread : rt::capture::history().snapshot(0).threads)
      for (const rt::capture::Event& event : thread.events)
        if (event.kind == rt::capture::Kind::Paused && thread.name.starts_with("Acceso"))
          longest[thread.name] = std::max(longest[thread.name], event.end - event.begin);
    return longest;
  }

  // Whether the table stays as it is for kStillFor, byte for byte.
  bool standsStill() {
    const Table before = table();
    const std::uint64_t changes = lumo::GlobalQueue.changeCount();
    const bool changed = rt::ui::waitUntil(
        session_.ui(), [&] { return lumo::GlobalQueue.changeCount() != changes; }, kStillFor);
    return !changed && table() == before;
  }

  Session session_;
  rt::ui::WindowId launcher_ = 0, viewer_ = 0;
  int writers_ = 0;
};

TEST_F(PauseAtFirstDamage, StopsEveryWriterOpensTheRowsAccountAndContinuarLetsThemGo) {
  EXPECT_EQ(pauseSwitch(), "&Pausar al primer daño: no");
  ASSERT_TRUE(session_.ui().press(viewer_, kPauseButton));
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(),
                                [&] { return pauseSwitch() == "&Pausar al primer daño: sí"; }));
  startWriters(kUnsafe, 2);
  const std::optional<int> row = pausedRow();
  ASSERT_TRUE(row) << notice();
  session_.waitForWindow("Fila " + std::to_string(*row));
  EXPECT_TRUE(selects(*row));
  EXPECT_THAT(session_.ui().statusDescriptions().at(kNoticeZone),
              testing::AllOf(testing::StartsWith("En pausa: primer daño de la fila " +
                                                 std::to_string(*row) + ". "),
                             testing::HasSubstr("\"Continuar\"")));
  EXPECT_GE(lumo::countDamage(lumo::GlobalQueue).damaged(), 1);
  EXPECT_LE(lumo::countDamage(lumo::GlobalQueue).damaged(), kMostDamagedAtThePause);
  EXPECT_TRUE(standsStill());

  // A writer started meanwhile, locked or not, waits with the others.
  startWriters(kSafe, 1);
  startWriters(kUnsafe, 1);
  EXPECT_TRUE(standsStill());

  ASSERT_TRUE(session_.ui().press(viewer_, kContinueButton));
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return notice().empty(); })) << notice();
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(),
                                [&] { return pauseSwitch() == "&Pausar al primer daño: no"; }));
  EXPECT_FALSE(standsStill());
  // Every writer's capture tells its pause; the first two stood through
  // both looks at the still table, the later ones joined between them.
  const auto toldTheirPauses = [&] {
    const std::map<std::string, std::int64_t> longest = longestPauses();
    return longest.size() == static_cast<std::size_t>(writers_) &&
           std::max_element(longest.begin(), longest.end(), [](const auto& a, const auto& b) {
             return a.second < b.second;
           })->second >= 2 * std::chrono::nanoseconds(kStillFor).count();
  };
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), toldTheirPauses))
      << longestPauses().size() << " of " << writers_ << " writers told a pause";
  session_.exitProgram();
}

TEST_F(PauseAtFirstDamage, SiguienteDanoStopsTheWritersAtTheNextRowsFirstDamage) {
  ASSERT_TRUE(session_.ui().press(viewer_, kPauseButton));
  startWriters(kUnsafe, 2);
  const std::optional<int> first = pausedRow();
  ASSERT_TRUE(first) << notice();
  ASSERT_TRUE(session_.ui().press(viewer_, kNextDamageButton));
  const std::optional<int> next = pausedRow(first);
  ASSERT_TRUE(next) << notice();
  session_.waitForWindow("Fila " + std::to_string(*next));
  EXPECT_TRUE(selects(*next));
  EXPECT_EQ(pauseSwitch(), "&Pausar al primer daño: sí");
  EXPECT_TRUE(standsStill());
  session_.exitProgram();
}

TEST_F(PauseAtFirstDamage, ClosingAPausedWriterAndExitEndPromptly) {
  ASSERT_TRUE(session_.ui().press(viewer_, kPauseButton));
  startWriters(kUnsafe, 2);
  startWriters(kSafe, 2);
  ASSERT_TRUE(pausedRow()) << notice();
  ASSERT_TRUE(session_.ui().close(session_.waitForWindow(kWriterCaption, writers_)));
  EXPECT_TRUE(rt::ui::waitUntil(
      session_.ui(), [&] { return session_.windowCount(kWriterCaption) == writers_ - 1; }));
  EXPECT_TRUE(notice().starts_with(kPausedOn)) << notice();
  session_.exitProgram();
}

}  // namespace

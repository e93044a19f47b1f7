// Seeing the race: the viewer marks damaged rows, and the frame's status bar
// counts the writers by kind, the damaged rows and the torn ones.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "frame_status/writer_passes.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_writes.h"
#include "shared_state/row_state.h"
#include "support/queue_rows.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

// Launcher button numbers: kSafe and kUnsafe each open one more window captioned kWriterCaption,
// and kViewer opens the "Global Queue" viewer.
constexpr int kSafe = 1, kUnsafe = 2, kViewer = 3;
constexpr const char* kWriterCaption = "Modificando Global Queue";
// The status bar's zones: menu help, writers, damaged rows, torn rows.
constexpr std::size_t kWritersZone = 1, kDamagedZone = 2, kTornZone = 3;

// A running program with the launcher open.
class RaceStatus : public testing::Test {
 protected:
  // Each TEST_F starts with the launcher open and ends by exiting the program; gtest runs TearDown
  // even after a failed ASSERT, so a failing test still ends the program.
  void SetUp() override { launcher = session.openLauncher(); }
  void TearDown() override { session.exitProgram(); }

  rt::ui::Automation& ui() { return session.ui(); }
  // An index past the last zone yields "<no zone>" instead of reading out of range, so a
  // comparison with it simply fails and the failure message shows the placeholder.
  std::string zone(std::size_t index) {
    const auto zones = ui().statusZones();
    return index < zones.size() ? zones[index] : std::string("<no zone>");
  }
  bool waitForZone(std::size_t index, const std::string& text) {
    return rt::ui::waitUntil(ui(), [&] { return zone(index) == text; });
  }
  // All writer windows share one caption, so it waits for the count to rise by one rather than for
  // the caption. With two writers already open, it waits for a third.
  rt::ui::WindowId openWriter(int button) {
    const int before = session.windowCount(kWriterCaption);
    EXPECT_TRUE(ui().press(launcher, button));
    return session.waitForWindow(kWriterCaption, before + 1);
  }
  // Closes every writer window, then waits until none remains. A failed ASSERT here returns only
  // from this helper, so the calling test keeps running.
  void closeWriters() {
    for (const auto& window : ui().windows()) {
      if (window.caption == kWriterCaption) {
        ASSERT_TRUE(ui().close(window.id));
      }
    }
    ASSERT_TRUE(session.waitForNoWindow(kWriterCaption));
  }

  Session session;
  rt::ui::WindowId launcher = 0;
};

// A line counts as marked when its mark differs from a default-constructed LineMark, whatever mark
// it carries.
int marked(const std::vector<rt::ui::ListLine>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
    return line.mark != rt::ui::LineMark{};
  }));
}

TEST(RaceStatusBeforeAnyRefill, CounterZonesStayBlankUntilTheLauncherFillsTheQueue) {
  lumo::refillGlobalQueue();  // an earlier run's rows do not count for this one
  Session session;
  session.startToFrame();
  auto& ui = session.ui();
  // The counters' zones are blank; the first one says where to begin.
  EXPECT_THAT(ui.statusZones(),
              testing::ElementsAre(
                  "Test > Secciones Criticas para empezar; Test > Retos para jugar", "", "", ""));
  const auto described = ui.statusDescriptions();
  ASSERT_EQ(described.size(), 4u);
  for (std::size_t zone : {kWritersZone, kDamagedZone, kTornZone})
    EXPECT_FALSE(described[zone].empty()) << "zone " << zone;

  // Opening the lesson opens the launcher, which fills the queue. The counters then read zero and
  // the help zone is empty, as the expected vector below shows.
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    return ui.statusZones() ==
           std::vector<std::string>{"", "Seg. 0  Inseg. 0", "Alteradas 0/100", "Rotas 0"};
  })) << testing::PrintToString(ui.statusZones());
  // The first zone still shows menu help.
  ASSERT_TRUE(ui.highlightMenu(lumo::kMenuExit));
  EXPECT_EQ(ui.statusZones().at(0), "Exit this application");
  EXPECT_EQ(ui.statusZones().at(kDamagedZone), "Alteradas 0/100");
  session.exitProgram();
}

TEST_F(RaceStatus, AfterARefillEveryRowIsItsOwnAndNoneIsMarked) {
  ASSERT_TRUE(ui().press(launcher, kViewer));
  const auto viewer = session.waitForWindow("Global Queue");
  const auto lines = ui().markedLines(viewer, 1);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(marked(lines), 0);
  EXPECT_TRUE(waitForZone(kDamagedZone, "Alteradas 0/100")) << zone(kDamagedZone);
  EXPECT_EQ(zone(kTornZone), "Rotas 0");
}

TEST_F(RaceStatus, TheWritersCountFollowsWindowsOpenedAndClosed) {
  const auto safe = openWriter(kSafe);
  openWriter(kUnsafe);
  openWriter(kSafe);
  EXPECT_TRUE(waitForZone(kWritersZone, "Seg. 2  Inseg. 1")) << zone(kWritersZone);
  ASSERT_TRUE(ui().close(safe));
  EXPECT_TRUE(waitForZone(kWritersZone, "Seg. 1  Inseg. 1")) << zone(kWritersZone);
  closeWriters();
  EXPECT_TRUE(waitForZone(kWritersZone, "Seg. 0  Inseg. 0")) << zone(kWritersZone);
}

TEST_F(RaceStatus, WithLockedWritersOnlyNoRowIsEverDamaged) {
  ASSERT_TRUE(ui().press(launcher, kViewer));
  const auto viewer = session.waitForWindow("Global Queue");
  openWriter(kSafe);
  openWriter(kSafe);
  ASSERT_TRUE(waitForZone(kWritersZone, "Seg. 2  Inseg. 0")) << zone(kWritersZone);
  // Every look while they write finds no damage, in the counts or the list.
  int looks = 0;
  // The EXPECTs run on every poll, so damage seen at any single look fails the test. Polling stops
  // once both open writers report at least five passes, or after 120 s. The looks counter shows
  // the predicate ran at least once.
  EXPECT_TRUE(rt::ui::waitUntil(
      ui(),
      [&] {
        ++looks;
        EXPECT_EQ(zone(kDamagedZone), "Alteradas 0/100");
        EXPECT_EQ(zone(kTornZone), "Rotas 0");
        EXPECT_EQ(marked(ui().markedLines(viewer, 1)), 0);
        const auto writers = lumo::openWriterPasses();
        return writers.size() == 2 &&
               std::all_of(writers.begin(), writers.end(),
                           [](const lumo::WriterPasses& w) { return w.passes >= 5; });
      },
      std::chrono::seconds(120)));
  EXPECT_GT(looks, 0);
}

TEST_F(RaceStatus, UnlockedWritersDamageRowsAndTheMarksAndCountsMatchTheRows) {
  ASSERT_TRUE(ui().press(launcher, kViewer));
  const auto viewer = session.waitForWindow("Global Queue");
  openWriter(kUnsafe);
  openWriter(kUnsafe);
  // Unlocked writers racing on two cores damage rows within a few passes.
  ASSERT_TRUE(rt::ui::waitUntil(
      ui(),
      [&] {
        const std::string damaged = zone(kDamagedZone);
        // rfind(prefix, 0) == 0 is a starts-with test. For example, "Alteradas 3/100 (1a: 2,5 s)"
        // passes, while "Alteradas 0/100" does not.
        return damaged.rfind("Alteradas ", 0) == 0 && damaged.rfind("Alteradas 0/", 0) != 0;
      },
      std::chrono::seconds(120)))
      << zone(kDamagedZone);
  // Once rows are damaged, the zone adds the time of the first damage, in seconds with a comma and
  // one decimal.
  EXPECT_THAT(zone(kDamagedZone),
              testing::MatchesRegex("Alteradas [0-9]+/100 \\(1a: [0-9]+,[0-9] s\\)"));
  // The writers are closed before the row states are read, so the rows no longer change while they
  // are compared with the viewer and the status bar.
  closeWriters();

  // At rest, the viewer marks exactly the rows whose state is not their own,
  // each with its state's mark, and the counts say as much.
  const std::vector<lumo::RowState> states = rowStates();
  ASSERT_EQ(states.size(), 100u);
  std::vector<rt::ui::LineMark> expected;
  int damaged = 0, torn = 0;
  // Each row's expected mark comes from rowMark. damaged counts every state other than Own and
  // torn counts only Torn, so torn never exceeds damaged.
  for (const lumo::RowState state : states) {
    expected.push_back(lumo::rowMark(state));
    damaged += state != lumo::RowState::Own ? 1 : 0;
    torn += state == lumo::RowState::Torn ? 1 : 0;
  }
  ASSERT_GT(damaged, 0);
  const auto marks = [&] {
    std::vector<rt::ui::LineMark> shown;
    for (const auto& line : ui().markedLines(viewer, 1)) shown.push_back(line.mark);
    return shown;
  };
  // Only the prefix up to "(1a: " is compared, because the time of the first damage differs from
  // run to run.
  const std::string damagedText = "Alteradas " + std::to_string(damaged) + "/100 (1a: ";
  // The viewer and the status bar refresh in their own time, so the test polls until both the
  // marks and the counts match.
  EXPECT_TRUE(rt::ui::waitUntil(ui(),
                                [&] {
                                  return marks() == expected &&
                                         zone(kDamagedZone).rfind(damagedText, 0) == 0 &&
                                         zone(kTornZone) == "Rotas " + std::to_string(torn);
                                }))
      << zone(kDamagedZone) << " / " << zone(kTornZone) << ", expected " << damaged << " and "
      << torn;
}

}  // namespace

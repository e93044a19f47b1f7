// The critical-section test: the launcher refills the queue, safe writers
// never corrupt a row, unsafe ones do, every writer counts its passes, and
// everything closes on exit.

#include <gtest/gtest.h>

#include "frame_status/writer_passes.h"
#include "race/critical_section_launcher.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_writes.h"
#include "support/queue_rows.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

// Launcher button numbers start at 1, so kSafe is the control listed first (controls[0], "Acceso
// Seguro") and kViewer the third; presses of 0 or 4 are refused.
constexpr int kSafe = 1, kUnsafe = 2, kViewer = 3;
// Safe and unsafe writer windows share this caption, so waitForWindow with a count tracks writers
// of both kinds together.
constexpr const char* kWriterCaption = "Modificando Global Queue";

// Waits until the writers have written back at least pairs more rows.
bool waitForWrites(Session& session, std::uint64_t pairs) {
  // The target is taken from the count at call time, so earlier writes don't count: with
  // changeCount 500 and pairs 6 * kPairsPerTick, it waits for 500 + 6 * kPairsPerTick, for up to
  // 120 seconds.
  const std::uint64_t until = lumo::GlobalQueue.changeCount() + pairs;
  return rt::ui::waitUntil(
      session.ui(), [&] { return lumo::GlobalQueue.changeCount() >= until; },
      std::chrono::seconds(120));
}

}  // namespace

TEST(CriticalSection, TheLauncherRefillsTheQueueWithOneHundredKnownRows) {
  Session session;
  const auto launcher = session.openLauncher();
  // The refill is not done when openLauncher returns, so the count is polled until it reaches 100.
  ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [] { return lumo::GlobalQueue.count() == 100; }));
  const auto rows = queueRows();
  ASSERT_EQ(rows.size(), 100u);
  // Row n sits at index n - 1 and must hold the intact pattern for value n.
  for (int n = 1; n <= 100; ++n) EXPECT_TRUE(rows[n - 1].intactAt(n)) << "row " << n;
  EXPECT_EQ(lumo::GlobalQueue.current(), 100);
  const auto controls = session.ui().controls(launcher);
  ASSERT_EQ(controls.size(), 3u);
  EXPECT_EQ(controls[0].text, "Acceso Seguro");
  EXPECT_EQ(controls[1].text, "Acceso Inseguro");
  EXPECT_EQ(controls[2].text, "Ver Queue");
  session.exitProgram();
}

TEST(CriticalSection, SafeWritersTogetherLeaveEveryRowAsItWas) {
  Session session;
  const auto launcher = session.openLauncher();
  // Each press is followed by a wait for the i-th writer window, so every writer is open before
  // the next press.
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(session.ui().press(launcher, kSafe));
    session.waitForWindow(kWriterCaption, i);
  }
  // Six ticks' worth of pairs across the three writers gives the locks time to be contended before
  // the rows are checked.
  ASSERT_TRUE(waitForWrites(session, 6 * lumo::kPairsPerTick));
  // Zero broken rows shows that writers holding the lock never interleave inside a row.
  EXPECT_EQ(brokenRows(), 0);
  EXPECT_EQ(lumo::GlobalQueue.count(), 100);
  session.exitProgram();
}

TEST(CriticalSection, UnsafeWritersCorruptRowsAndTheQueueStaysUsable) {
  Session session;
  const auto launcher = session.openLauncher();
  ASSERT_TRUE(session.ui().press(launcher, kUnsafe));
  ASSERT_TRUE(session.ui().press(launcher, kUnsafe));
  session.waitForWindow(kWriterCaption, 2);
  // Corruption depends on timing, so this polls for up to 120 seconds instead of checking once.
  EXPECT_TRUE(rt::ui::waitUntil(
      session.ui(), [] { return brokenRows() > 0; }, std::chrono::seconds(120)))
      << "two unlocked writers never mixed up a row";
  // Unlocked writes mix up row contents, but the number of rows stays 100.
  EXPECT_EQ(lumo::GlobalQueue.count(), 100);
  session.exitProgram();
}

TEST(CriticalSection, WritersOfEveryKindAndARefillRunTogetherAndAllCloseOnExit) {
  Session session;
  const auto first = session.openLauncher();
  auto& ui = session.ui();
  // Two unsafe and two safe writers make four windows with the writer caption; the viewer opens
  // its own "Global Queue" window.
  for (int button : {kUnsafe, kUnsafe, kSafe, kSafe, kViewer}) ASSERT_TRUE(ui.press(first, button));
  session.waitForWindow(kWriterCaption, 4);
  session.waitForWindow("Global Queue");
  // A second launcher refills the queue while the writers run.
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  // Both launchers use the caption "Caption", so the second one is the second such window.
  session.waitForWindow("Caption", 2);
  ASSERT_TRUE(waitForWrites(session, 20 * lumo::kPairsPerTick));
  EXPECT_EQ(lumo::GlobalQueue.count(), 100);
  for (const auto& row : queueRows()) {
    // Even with unsafe writers and a refill running, each first column stays within 0..100.
    EXPECT_GE(row.c0, 0);
    EXPECT_LE(row.c0, 100);
  }
  session.exitProgram();
}

TEST(CriticalSection, EveryOpenWriterCountsItsPassesAndLeavesTheListWhenClosed) {
  Session session;
  const auto launcher = session.openLauncher();
  auto& ui = session.ui();
  ASSERT_TRUE(ui.press(launcher, kSafe));
  session.waitForWindow(kWriterCaption, 1);
  ASSERT_TRUE(ui.press(launcher, kUnsafe));
  const auto unsafeWriter = session.waitForWindow(kWriterCaption, 2);
  ASSERT_TRUE(rt::ui::waitUntil(
      ui,
      [] {
        const auto writers = lumo::openWriterPasses();
        // Both writers must be listed and must each have counted at least two passes before the
        // flags are checked.
        return writers.size() == 2 && writers[0].passes >= 2 && writers[1].passes >= 2;
      },
      std::chrono::seconds(120)))
      << "a writer's pass count did not grow";
  const auto both = lumo::openWriterPasses();
  EXPECT_TRUE(both[0].locked);
  EXPECT_FALSE(both[1].locked);
  // The list is in ascending writer order, so the safe writer, started first, comes before the
  // unsafe one.
  EXPECT_LT(both[0].writer, both[1].writer);

  ASSERT_TRUE(ui.close(unsafeWriter));
  // Closing the unsafe writer removes its entry, and only the safe writer's entry stays.
  ASSERT_TRUE(rt::ui::waitUntil(ui, [] { return lumo::openWriterPasses().size() == 1; }));
  const auto left = lumo::openWriterPasses();
  EXPECT_EQ(left[0].writer, both[0].writer);
  EXPECT_TRUE(left[0].locked);
  session.exitProgram();
  // Exiting closes every writer, which leaves the list empty.
  EXPECT_TRUE(lumo::openWriterPasses().empty());
}

// Every window reopens where it was: the placement is written to "lumo.INI"
// when a window closes and applied when it opens again. A child window opens
// whole inside the frame, moved in where its place would cut it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/files/profile.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

// Reads the whole file into one string; if the file cannot be opened, nothing is read and the
// string comes back empty, so the regex check that uses it fails rather than throwing.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The window is shown before its saved placement is applied: wait for it.
testing::AssertionResult placedAt(Session& session, rt::ui::WindowId window,
                                  const rt::ui::Geometry& at) {
  // Polls until the window's geometry equals the target; on timeout the failure names the last
  // geometry seen, or all zeros if the window had none, so the log shows where the window landed.
  if (rt::ui::waitUntil(session.ui(), [&] { return session.ui().windowGeometry(window) == at; }))
    return testing::AssertionSuccess();
  const auto seen = session.ui().windowGeometry(window).value_or(rt::ui::Geometry{});
  return testing::AssertionFailure()
         << "placed at " << seen.x << "," << seen.y << " " << seen.width << "x" << seen.height;
}

// The whole state is compared, so {true, false} must be maximised and not minimised at once; a
// window that is both or neither keeps the wait going until it times out.
bool inState(Session& session, rt::ui::WindowId window, const rt::ui::WindowState& state) {
  return rt::ui::waitUntil(session.ui(), [&] { return session.ui().windowState(window) == state; });
}

// A failed menu choice is only recorded, so the test goes on, and the wait for the caption then
// decides whether a window came.
rt::ui::WindowId reopen(Session& session, int menu, const std::string& caption) {
  EXPECT_TRUE(session.ui().chooseMenu(menu));
  return session.waitForWindow(caption);
}

constexpr int kSafeWriter = 1;  // the launcher's "Acceso Seguro"

// The frame's client area, in the units of the window's font: what "Tile"
// gives a child window that is alone in the frame. On screen it includes
// the window's decorations, so its outer rectangle is compared with it.
rt::ui::Geometry clientArea(Session& session, rt::ui::WindowId alone) {
  auto& ui = session.ui();
  const auto before = ui.windowFrame(alone);
  EXPECT_TRUE(ui.chooseMenu(lumo::kMenuTile));
  // Tile must move the window before its frame is read; waiting for a change keeps an old frame
  // from being returned. If the window already stood where Tile puts it, this wait times out and
  // the check fails.
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.windowFrame(alone) != before; }));
  return ui.windowFrame(alone).value_or(rt::ui::Geometry{});
}

// Converting pixels to dialog units may round each edge by one unit.
constexpr int kRounding = 1;

// Each edge may pass the area by kRounding: for an area {0, 0, 300, 240}, a window at x = -1 with
// width 301 still counts as whole, because -1 >= -1 and 300 <= 301.
bool wholeIn(const rt::ui::Geometry& window, const rt::ui::Geometry& area) {
  return window.x >= area.x - kRounding && window.y >= area.y - kRounding &&
         window.x + window.width <= area.x + area.width + kRounding &&
         window.y + window.height <= area.y + area.height + kRounding;
}

testing::AssertionResult seenWhole(Session& session, rt::ui::WindowId window,
                                   const rt::ui::Geometry& area) {
  // Polled because the child may be moved in only after it is shown; a window with no frame yet
  // counts as not yet whole.
  if (rt::ui::waitUntil(session.ui(), [&] {
        const auto frame = session.ui().windowFrame(window);
        return frame && wholeIn(*frame, area);
      }))
    return testing::AssertionSuccess();
  const auto seen = session.ui().windowFrame(window).value_or(rt::ui::Geometry{});
  return testing::AssertionFailure()
         << "at " << seen.x << "," << seen.y << " " << seen.width << "x" << seen.height << " in "
         << area.x << "," << area.y << " " << area.width << "x" << area.height;
}

}  // namespace

// With no "lumo.INI" at the start, one plain start and exit must write exactly the "[Main]"
// placement and an empty "[__Dont_Touch_Me__]" list, in this key order; the optional minus lets
// XPos and YPos be negative, since the frame may stand partly off the screen.
TEST(Positions, AFirstRunWritesTheFrameAndAnEmptyList) {
  Session session;
  EXPECT_FALSE(std::filesystem::exists(session.iniFile()));
  session.startToFrame();
  session.exitProgram();
  const std::string text = fileText(session.iniFile());
  EXPECT_THAT(text, testing::MatchesRegex("\\[Main\\]\nMaximize=No\nMinimize=No\nXPos=-?[0-9]+\n"
                                          "YPos=-?[0-9]+\nWidth=[0-9]+\nHeight=[0-9]+\n"
                                          "\\[__Dont_Touch_Me__\\]\nSectors=0\n"));
}

TEST(Positions, MovedAndResizedWindowsReopenWhereTheyWere) {
  Session session;
  auto frame = session.startToFrame();
  auto& ui = session.ui();
  auto semaforo = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  auto launcher = reopen(session, lumo::lessonMenuCommand("Secciones Criticas"), "Caption");
  // The frame may stand partly off the screen; the child stands whole in it.
  const rt::ui::Geometry frameAt{-7, 11, 300, 240}, semaforoAt{20, 30, 190, 60};
  ASSERT_TRUE(ui.moveTo(frame, frameAt));
  ASSERT_TRUE(ui.moveTo(semaforo, semaforoAt));
  // Taken before the move so the reopened launcher can be expected at its new place with its old
  // size, because the 999 by 999 size below is not applied.
  const auto launcherBefore = *ui.windowGeometry(launcher);
  ASSERT_TRUE(ui.moveTo(launcher, {10, 44, 999, 999}));  // not resizable: only moves
  session.exitProgram();

  // The launcher's section gets a position but no Width key, so the default "none" comes back; the
  // frame's negative XPos is stored as it was, not clamped.
  EXPECT_EQ(rt::readProfileString("TestCriticalSection", "XPos", "", "lumo.INI"), "10");
  EXPECT_EQ(rt::readProfileString("TestCriticalSection", "Width", "none", "lumo.INI"), "none");
  EXPECT_EQ(rt::readProfileString("Main", "XPos", "", "lumo.INI"), "-7");

  frame = session.startToFrame();
  EXPECT_TRUE(placedAt(session, frame, frameAt));
  semaforo = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  EXPECT_TRUE(placedAt(session, semaforo, semaforoAt));
  launcher = reopen(session, lumo::lessonMenuCommand("Secciones Criticas"), "Caption");
  EXPECT_TRUE(placedAt(session, launcher, {10, 44, launcherBefore.width, launcherBefore.height}));
  session.exitProgram();
}

TEST(Positions, MaximisedAndMinimisedWindowsReopenSoAndForgetTheirPlace) {
  Session session;
  const auto frame = session.startToFrame();
  auto& ui = session.ui();
  const auto semaforo = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  // The frame is maximised and the semaphore window minimised before exit, so each state is saved
  // from a different window.
  ASSERT_TRUE(ui.setWindowState(frame, {true, false}));
  ASSERT_TRUE(ui.setWindowState(semaforo, {false, true}));
  session.exitProgram();
  EXPECT_EQ(rt::readProfileString("Main", "Maximize", "", "lumo.INI"), "Yes");
  EXPECT_EQ(rt::readProfileString("Main", "Minimize", "", "lumo.INI"), "No");
  EXPECT_EQ(rt::readProfileString("TestSemaforo", "Maximize", "", "lumo.INI"), "No");
  EXPECT_EQ(rt::readProfileString("TestSemaforo", "Minimize", "", "lumo.INI"), "Yes");
  // A window closed maximised or minimised saves no position or size: each of the four keys is
  // absent in both sections, so the default "gone" is returned.
  for (const char* key : {"XPos", "YPos", "Width", "Height"}) {
    EXPECT_EQ(rt::readProfileString("Main", key, "gone", "lumo.INI"), "gone") << key;
    EXPECT_EQ(rt::readProfileString("TestSemaforo", key, "gone", "lumo.INI"), "gone") << key;
  }

  const auto frameAgain = session.startToFrame();
  EXPECT_TRUE(inState(session, frameAgain, {true, false}));
  const auto semaforoAgain = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  EXPECT_TRUE(inState(session, semaforoAgain, {false, true}));
  session.exitProgram();
}

TEST(Positions, AnUnusableMaximizeValueLeavesTheDefinedPlacement) {
  Session session;
  // Maximize is written in lower case; the test expects the whole section then to be set aside, so
  // neither Minimize=Yes nor XPos=77 takes effect.
  rt::writeProfileString("TestSemaforo", "Maximize", "yes", "lumo.INI");
  rt::writeProfileString("TestSemaforo", "Minimize", "Yes", "lumo.INI");
  rt::writeProfileString("TestSemaforo", "XPos", "77", "lumo.INI");
  session.startToFrame();
  const auto semaforo = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  const auto defined = *session.ui().windowGeometry(semaforo);
  // The launcher opens after the semaphore window has been placed.
  reopen(session, lumo::lessonMenuCommand("Secciones Criticas"), "Caption");
  // Still the same after the launcher opened, which shows that the saved position was not applied
  // late either.
  EXPECT_EQ(*session.ui().windowGeometry(semaforo), defined);
  EXPECT_NE(defined.x, 77);
  EXPECT_FALSE(session.ui().windowState(semaforo)->minimized);
  session.exitProgram();
}

TEST(Positions, WriterWindowsOpenWholeInsideTheFrame) {
  Session session;
  const auto launcher = session.openLauncher();
  const rt::ui::Geometry area = clientArea(session, launcher);
  constexpr int kWriters = 6;  // more than fit beside the launcher
  for (int count = 1; count <= kWriters; ++count) {
    ASSERT_TRUE(session.ui().press(launcher, kSafeWriter));
    const auto writer = session.waitForWindow("Modificando Global Queue", count);
    // Each writer is checked as it opens, so the first one that would open partly outside the
    // frame fails with its number.
    EXPECT_TRUE(seenWhole(session, writer, area)) << "writer " << count;
  }
  session.exitProgram();
}

TEST(Positions, ASavedPlaceThatWouldCutAChildWindowMovesItIntoTheFrame) {
  Session session;
  session.startToFrame();
  auto& ui = session.ui();
  auto semaforo = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  // The area is measured by tiling the semaphore window first; the move below then replaces that
  // tiled place.
  const rt::ui::Geometry area = clientArea(session, semaforo);
  constexpr int kWidth = 190, kHeight = 60;
  // Dragged by the user until little of it shows, past the bottom right.
  ASSERT_TRUE(
      ui.moveTo(semaforo, {area.x + area.width - 20, area.y + area.height - 10, kWidth, kHeight}));
  // The window's top left stood 20 units inside the right edge and 10 inside the bottom, so with
  // 190 by 60 it overhung by 170 and 50.
  session.exitProgram();
  // The dragged size is saved unchanged; the window is only brought into the frame when it opens
  // again.
  EXPECT_EQ(rt::readProfileString("TestSemaforo", "Width", "", "lumo.INI"), std::to_string(kWidth));

  session.startToFrame();
  semaforo = reopen(session, lumo::lessonMenuCommand("Semaforos"), "Semaforo");
  EXPECT_TRUE(seenWhole(session, semaforo, area));
  // The size must stay 190 by 60 after reopening: the window is brought in by moving it, never by
  // shrinking it.
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    const auto at = ui.windowGeometry(semaforo);
    return at && at->width == kWidth && at->height == kHeight;
  })) << "moved, not resized";
  session.exitProgram();
}

// The frame's "&Window" menu as a user sees it: "T&ile" puts the open child
// windows side by side in one row, each as high as the others.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/session.h"
#include "windows/main_frame.h"

namespace {

constexpr int kTile = -11;

TEST(WindowMenu, TilePutsTheChildWindowsSideBySideInOneRow) {
  Session session;
  session.startToFrame();
  auto& ui = session.ui();
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  const auto launcher = session.waitForWindow("Caption");
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Semaforos")));
  const auto semaphore = session.waitForWindow("Semaforo");
  // Both windows count in the units of the same font, so their places compare.
  ASSERT_TRUE(ui.moveTo(semaphore, {0, 0, 186, 50}));
  ASSERT_TRUE(ui.moveTo(launcher, {0, 0, 279, 28}));

  ASSERT_TRUE(ui.chooseMenu(kTile));
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] {
    const auto left = ui.windowGeometry(launcher), right = ui.windowGeometry(semaphore);
    return left && right && left->y == right->y && left->x + left->width <= right->x;
  })) << "the launcher, opened first, left of the semaphore window in the same row";
  const auto left = *ui.windowGeometry(launcher), right = *ui.windowGeometry(semaphore);
  EXPECT_EQ(left.height, right.height) << "each as high as the client area";
  EXPECT_LE(std::abs(left.width - right.width), 1) << "the width shared out evenly";
  EXPECT_GT(left.height, 50) << "taller than either window was";
  EXPECT_FALSE(ui.windowState(semaphore)->minimized);
  session.exitProgram();
}

}  // namespace

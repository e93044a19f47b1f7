// The table both window layers keep their windows and boxes in: which window
// is the frame, what the window list shows, in which order windows go when
// their owner goes, and what becomes of a box whose window went.

#include "ui/window_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/box_table.h"

namespace {

using rt::ui::BoxTable;
using rt::ui::WindowId;
using rt::ui::WindowKind;
using rt::ui::WindowTable;

// A frame with two child windows and an owned window that owns one more,
// opened in that order, and a second frame opened last.
struct Desk {
  WindowTable<std::string> table;
  WindowId frame = table.add(WindowKind::Frame, 0, "frame");
  WindowId launcher = table.add(WindowKind::Child, frame, "launcher");
  WindowId viewer = table.add(WindowKind::Owned, frame, "viewer");
  WindowId semaphore = table.add(WindowKind::Child, frame, "semaphore");
  WindowId viewerOwn = table.add(WindowKind::Owned, viewer, "owned by the viewer");
};

TEST(WindowTable, TheFrameIsTheNewestAndItsListHoldsItsChildWindowsInOpeningOrder) {
  Desk desk;
  EXPECT_EQ(desk.table.frame(), desk.frame);
  EXPECT_EQ(desk.table.children(desk.frame),
            (std::vector<WindowId>{desk.launcher, desk.semaphore}));
  const WindowId second = desk.table.add(WindowKind::Frame, 0, "second frame");
  EXPECT_EQ(desk.table.frame(), second);
  EXPECT_TRUE(desk.table.children(second).empty());
  desk.table.erase(second);
  EXPECT_EQ(desk.table.frame(), desk.frame);
}

TEST(WindowTable, OwnedWindowsGoFirstNewestFirstThenTheirOwner) {
  Desk desk;
  EXPECT_EQ(desk.table.closingOrder(desk.frame),
            (std::vector<WindowId>{desk.semaphore, desk.viewerOwn, desk.viewer, desk.launcher,
                                   desk.frame}));
  EXPECT_EQ(desk.table.closingOrder(desk.viewer),
            (std::vector<WindowId>{desk.viewerOwn, desk.viewer}));
  EXPECT_EQ(desk.table.closingOrder(desk.launcher), std::vector<WindowId>{desk.launcher});
  EXPECT_TRUE(desk.table.closingOrder(999).empty()) << "a window that is not open";
}

TEST(WindowTable, IdsAreNeverReused) {
  Desk desk;
  desk.table.erase(desk.viewerOwn);
  EXPECT_GT(desk.table.add(WindowKind::Owned, desk.viewer, "again"), desk.viewerOwn);
}

TEST(BoxTable, TheNewestAnswersAndABoxOutlivesItsWindowModalToNothing) {
  BoxTable<int> boxes;
  EXPECT_EQ(boxes.newest().second, nullptr);
  const auto first = boxes.add(3, 10);
  const auto second = boxes.add(4, 20);
  const auto third = boxes.add(3, 30);
  EXPECT_EQ(boxes.newest().first, third);

  const auto released = boxes.release(3);
  ASSERT_EQ(released.size(), 2u);
  for (const auto* row : released) EXPECT_EQ(row->parent, 0u);
  EXPECT_TRUE(boxes.release(0).empty()) << "boxes modal to nothing stay as they are";

  const auto taken = boxes.take(third);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->entry, 30);
  EXPECT_FALSE(boxes.take(third).has_value()) << "a box is answered once";
  EXPECT_EQ(boxes.newest().first, second);
  EXPECT_EQ(boxes.newest().second->parent, 4u);
  EXPECT_TRUE(boxes.contains(first));
}

}  // namespace

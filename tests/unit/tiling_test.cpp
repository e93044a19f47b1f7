// Arranging the frame's child windows: which windows move, Tile's one row
// with no gaps or overlaps covering the whole client area (the odd pixels to
// the leftmost windows), Cascade's diagonal, and Arrange Icons' rows along
// the bottom; and a child window kept whole inside the frame's area.

#include "ui/tiling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rt::ui::arranging;
using rt::ui::Arranging;
using rt::ui::cascadeCorner;
using rt::ui::Corner;
using rt::ui::Geometry;
using rt::ui::iconCorners;
using rt::ui::keptWhole;
using rt::ui::tileSideBySide;
using rt::ui::WindowState;

struct TileCase {
  const char* name;
  Geometry area;
  std::size_t count;
  std::vector<Geometry> places;
};

TEST(Tiling, SideBySideInOneRowFillingTheArea) {
  // In "odd pixels", 101 over 3 is 33 with 2 left over. The first two windows get 34 each, and the
  // third starts at 68 with 33. In "narrower", 2 over 3 gives the first two windows 1 pixel each
  // and leaves the third 0 wide at x 2.
  const TileCase cases[] = {
      {"no windows", {0, 0, 564, 424}, 0, {}},
      {"one window takes the whole area", {0, 0, 564, 424}, 1, {{0, 0, 564, 424}}},
      {"even shares",
       {0, 0, 600, 300},
       3,
       {{0, 0, 200, 300}, {200, 0, 200, 300}, {400, 0, 200, 300}}},
      {"odd pixels to the leftmost",
       {0, 0, 101, 50},
       3,
       {{0, 0, 34, 50}, {34, 0, 34, 50}, {68, 0, 33, 50}}},
      {"an area away from the origin", {7, 9, 20, 5}, 2, {{7, 9, 10, 5}, {17, 9, 10, 5}}},
      {"narrower than the windows",
       {0, 0, 2, 10},
       3,
       {{0, 0, 1, 10}, {1, 0, 1, 10}, {2, 0, 0, 10}}},
      {"an empty area", {0, 0, 0, 0}, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Geometry> places = tileSideBySide(c.area, c.count);
    ASSERT_EQ(places.size(), c.places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(places[i], c.places[i]);
    }
  }
}

// For each count, the windows are walked left to right. Each one starts where the last ended and
// takes the full height, and its width is the first window's width or one less. The row ends
// exactly at 3 + 997 = 1000.
TEST(Tiling, ManyWindowsCoverTheAreaExactly) {
  const Geometry area{3, 4, 997, 211};
  for (std::size_t count = 1; count <= 40; ++count) {
    SCOPED_TRACE(count);
    const std::vector<Geometry> places = tileSideBySide(area, count);
    ASSERT_EQ(places.size(), count);
    int x = area.x;
    for (const Geometry& place : places) {
      EXPECT_EQ(place.x, x) << "no gap, no overlap";
      EXPECT_EQ(place.y, area.y);
      EXPECT_EQ(place.height, area.height);
      EXPECT_LE(place.width, places.front().width) << "wider ones come first";
      EXPECT_GE(place.width, places.front().width - 1) << "widths differ by a pixel at most";
      x += place.width;
    }
    EXPECT_EQ(x, area.x + area.width) << "the row ends at the area's right edge";
  }
}

// With the first flag set, the window is restored and then moved. With the second flag set, or
// with the window not shown, it stays where it is.
TEST(Arranging, OnlyShownWindowsThatAreNotMinimisedMoveAndMaximisedOnesAreRestoredFirst) {
  EXPECT_EQ(arranging(WindowState{false, false}, true), Arranging::Moves);
  EXPECT_EQ(arranging(WindowState{true, false}, true), Arranging::RestoredAndMoves);
  EXPECT_EQ(arranging(WindowState{false, true}, true), Arranging::Stays);
  EXPECT_EQ(arranging(WindowState{false, false}, false), Arranging::Stays);
}

struct IconCase {
  const char* name;
  std::vector<Geometry> sizes;
  std::vector<Corner> corners;
};

// Each icon stands on its row's bottom edge. In the first row a 30-pixel icon goes at 190 and a
// 40-pixel one at 180. In the fourth case, 150 + 100 fits in 300 but a further 100 does not. The
// next row's bottom is therefore 180, just above the row's tallest icon, and a 25-pixel icon sits
// at 155.
TEST(Arranging, IconsGoInRowsAlongTheBottomLeftToRightThenAbove) {
  const Geometry area{10, 20, 300, 200};  // bottom edge at 220
  const IconCase cases[] = {
      {"none", {}, {}},
      {"one sits in the bottom left corner", {{0, 0, 100, 30}}, {{10, 190}}},
      {"side by side while they fit", {{0, 0, 100, 30}, {0, 0, 200, 20}}, {{10, 190}, {110, 200}}},
      {"one that no longer fits starts a row above the tallest of the row",
       {{0, 0, 150, 30}, {0, 0, 100, 40}, {0, 0, 100, 25}},
       {{10, 190}, {160, 180}, {10, 155}}},
      {"one wider than the area still gets a place",
       {{0, 0, 400, 30}, {0, 0, 50, 30}},
       {{10, 190}, {10, 160}}},
  };
  for (const IconCase& c : cases) EXPECT_EQ(iconCorners(area, c.sizes), c.corners) << c.name;
}

TEST(Arranging, CascadeStepsDownTheDiagonalFromTheAreaCorner) {
  const Geometry area{5, 7, 300, 200};
  // Window i's corner is the area's corner moved i steps down and right. Index 4 with a step of 12
  // moves 48, from (5, 7) to (53, 55).
  EXPECT_EQ(cascadeCorner(area, 0, 12), (Corner{5, 7}));
  EXPECT_EQ(cascadeCorner(area, 1, 12), (Corner{17, 19}));
  EXPECT_EQ(cascadeCorner(area, 4, 12), (Corner{53, 55}));
}

TEST(KeptWhole, AWindowThatFitsMovesInByNoMoreThanItTakesAndOneThatDoesNotShowsItsCaption) {
  // The area spans x 10 to 310 and y 20 to 220. A 100-wide window at 260 ends at 360, so it moves
  // left to 210; one 50 high at 190 moves up to 170. A window larger than the area keeps its size
  // and lines up with the area's left or top edge.
  const Geometry area{10, 20, 300, 200};
  const struct {
    const char* name;
    Geometry window, kept;
  } cases[] = {
      {"inside already stays", {50, 60, 100, 50}, {50, 60, 100, 50}},
      {"touching every edge stays", {10, 20, 300, 200}, {10, 20, 300, 200}},
      {"past the right edge moves left", {260, 60, 100, 50}, {210, 60, 100, 50}},
      {"past the bottom moves up", {50, 190, 100, 50}, {50, 170, 100, 50}},
      {"above and left of the area moves in", {-40, 0, 100, 50}, {10, 20, 100, 50}},
      {"past both far edges moves along both", {400, 300, 100, 50}, {210, 170, 100, 50}},
      {"wider than the area starts at its left", {200, 60, 400, 50}, {10, 60, 400, 50}},
      {"taller than the area starts at its top", {50, 100, 100, 500}, {50, 20, 100, 500}},
  };
  for (const auto& c : cases) EXPECT_EQ(keptWhole(c.window, area), c.kept) << c.name;
  EXPECT_EQ(keptWhole({400, 300, 100, 50}, {0, 0, 0, 0}), (Geometry{400, 300, 100, 50}))
      << "an area not laid out yet moves nothing";
}

}  // namespace

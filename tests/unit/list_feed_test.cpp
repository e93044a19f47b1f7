// How both window layers read a list's source: when they look again, what
// a line shows, and which source each list control of a window reads.

#include "ui/list_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/list_binding.h"

namespace {

using namespace rt::ui;

// A source whose lines and change count the test sets; count() can report
// a change made while it is read.
class SteppedSource final : public ListSource {
 public:
  int lines = 2;
  // mutable lets the const count() move the change count when changeWhileCounting is set, as a
  // source edited while the feed counts would.
  mutable std::uint64_t changes = 1;
  bool changeWhileCounting = false;

  int count() const override {
    if (changeWhileCounting) ++changes;
    return lines;
  }
  std::uint64_t changeCount() const override { return changes; }
  LineMark line(int n, std::vector<FieldValue>& out) const override {
    out = {std::int64_t{n}, "Test " + std::to_string(n)};
    return n == 2 ? LineMark{LineTone::Alert, "fila rota"} : LineMark{};
  }
};

TEST(ListFeed, LooksAgainOnlyWhenTheChangeCountMovedAndNeverMissesAChangeMadeMeanwhile) {
  SteppedSource source;
  ListFeed feed(&source);
  EXPECT_EQ(feed.count(), 2);
  // The feed has already read the source when constructed, so an unmoved change count brings no
  // new look.
  EXPECT_FALSE(feed.refreshIfChanged());
  source.lines = 5;
  EXPECT_FALSE(feed.refreshIfChanged()) << "no change announced";
  EXPECT_EQ(feed.count(), 2);
  ++source.changes;
  EXPECT_TRUE(feed.refreshIfChanged());
  EXPECT_EQ(feed.count(), 5);

  // The change count moves during this refresh's counting; the next refresh must still see a
  // change, so the count the feed keeps is the one from before counting.
  source.changeWhileCounting = true;
  ++source.changes;
  EXPECT_TRUE(feed.refreshIfChanged());
  source.changeWhileCounting = false;
  EXPECT_TRUE(feed.refreshIfChanged()) << "the change made while counting brings another look";
  EXPECT_FALSE(feed.refreshIfChanged());
}

TEST(ListFeed, ALineShowsOneTextPerColumnAndItsMarkFromOneReading) {
  SteppedSource source;
  const ListFeed feed(&source);
  const std::vector<Column> columns(3);
  // Three columns but two fields: the third column's text is empty, and the integer 2 is shown as
  // "2".
  const ListLine line = feed.line(columns, 2);
  EXPECT_EQ(line.texts, (std::vector<std::string>{"2", "Test 2", ""}));
  EXPECT_EQ(line.mark.tone, LineTone::Alert);
  EXPECT_EQ(line.mark.description, "fila rota");

  // A default feed and a feed over nullptr have no lines and never report a change.
  const ListFeed none;
  EXPECT_EQ(none.count(), 0);
  EXPECT_FALSE(ListFeed(nullptr).refreshIfChanged());
}

TEST(ListBinding, TheNthSourceBelongsToTheNthListControl) {
  // Controls are numbered from 1, so indexes 1 and 3 are list controls 2 and 4.
  std::vector<Control> controls(5);
  controls[1].kind = ControlKind::List;
  controls[3].kind = ControlKind::List;
  SteppedSource first, second;
  const auto bindings = listBindings(controls, {&first, &second});
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_EQ(bindings[0].control, 2);
  EXPECT_EQ(bindings[0].source, &first);
  EXPECT_EQ(bindings[1].control, 4);
  EXPECT_EQ(bindings[1].source, &second);
  EXPECT_EQ(listBindings(controls, {&first})[1].source, nullptr) << "a list given no source";
  EXPECT_EQ(listCount(controls), 2u);
  // listSlot gives a list control's 0-based place among the lists: control 4 is the second list,
  // slot 1.
  EXPECT_EQ(listSlot(controls, 4), 1u);
  EXPECT_EQ(listSlot(controls, 3), std::nullopt) << "not a list";
  EXPECT_EQ(listSlot(controls, 9), std::nullopt) << "no such control";
}

}  // namespace

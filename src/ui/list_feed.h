#pragma once
// A window layer's hold on a list control's source, so that both layers
// decide alike when to read it again and show each line alike: the number of
// lines is read at once when bound, then whenever the source's change count
// has moved since the last look; a line's texts and mark come from one
// reading of it.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/column_format.h"
#include "ui/list_source.h"

namespace rt::ui {

// One line of a list as shown: the texts of its columns, and its mark, both
// from one reading of the line.
struct ListLine {
  std::vector<std::string> texts;
  LineMark mark;
};

class ListFeed {
 public:
  ListFeed() = default;                         // no source: a list with no lines
  explicit ListFeed(const ListSource* source);  // reads the number of lines at once
  const ListSource* source() const { return source_; }

  // When the change count moved since the last look, re-reads the number of
  // lines and returns true. The change count is read first: a change made
  // while the lines are read moves it again and brings another refresh.
  bool refreshIfChanged();
  // Re-reads the number of lines whether or not anything changed.
  void recount();
  int count() const { return count_; }  // as of the last reading, never negative

  // Line n (1-based) under columns, one text per column; values is the
  // caller's buffer, kept to spare allocations while drawing.
  void read(const std::vector<Column>& columns, int n, std::vector<FieldValue>& values,
            ListLine& line) const;
  ListLine line(const std::vector<Column>& columns, int n) const;

 private:
  const ListSource* source_ = nullptr;
  std::uint64_t seen_ = 0;
  int count_ = 0;
};

}  // namespace rt::ui

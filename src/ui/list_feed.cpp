/*
 * Keeps a list source pointer together with the last change count it saw and the line count. read
 * and line turn one reading of a line into column texts through formatLine.
 */
#include "ui/list_feed.h"

#include <algorithm>

#include "ui/picture.h"

namespace rt::ui {

ListFeed::ListFeed(const ListSource* source) : source_(source) {
  if (source_ == nullptr) return;
  // The change count is read before the line count, so a change made during recount shows up at
  // the next refreshIfChanged.
  seen_ = source_->changeCount();
  recount();
}

bool ListFeed::refreshIfChanged() {
  if (source_ == nullptr) return false;
  const std::uint64_t changes = source_->changeCount();
  if (changes == seen_) return false;
  seen_ = changes;
  recount();
  return true;
}

void ListFeed::recount() {
  count_ = source_ != nullptr ? std::max(0, source_->count()) : 0;
}

void ListFeed::read(const std::vector<Column>& columns, int n, std::vector<FieldValue>& values,
                    ListLine& line) const {
  line.mark = source_ != nullptr ? source_->line(n, values) : LineMark{};
  // Without a source the values are emptied, so every column shows empty text.
  if (source_ == nullptr) values.clear();
  formatLine(columns, values, line.texts);
}

ListLine ListFeed::line(const std::vector<Column>& columns, int n) const {
  std::vector<FieldValue> values;
  ListLine shown;
  read(columns, n, values, shown);
  return shown;
}

}  // namespace rt::ui

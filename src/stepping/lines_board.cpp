/*
 * Holds a list's lines under mutex_, because show() runs on the thread that decides them while
 * count() and line() run on the display thread.
 */
#include "stepping/lines_board.h"

namespace lumo {

void LinesBoard::show(std::vector<ShownLine> lines) {
  std::lock_guard lock(mutex_);
  // Equal lines leave changes_ as it is, so the list does not redraw.
  if (lines == lines_) return;
  lines_ = std::move(lines);
  ++changes_;
}

int LinesBoard::count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(lines_.size());
}

std::uint64_t LinesBoard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

rt::ui::LineMark LinesBoard::line(int n, std::vector<rt::ui::FieldValue>& out) const {
  std::lock_guard lock(mutex_);
  // n counts from 1; out always gets exactly one field, empty for an n out of range, which also
  // gets an empty mark.
  out.assign(1, std::string());
  if (n < 1 || n > static_cast<int>(lines_.size())) return {};
  const ShownLine& shown = lines_[static_cast<std::size_t>(n - 1)];
  out[0] = shown.text;
  return shown.mark;
}

}  // namespace lumo

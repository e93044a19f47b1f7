#pragma once
// The message boxes a layer has on screen, by id in showing order, each modal
// to a window or to nothing. Both window layers keep their boxes here, so
// they agree on which box is the newest and on what becomes of a box whose
// window goes: it stays, modal to the program.

#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/window_layer.h"

namespace rt::ui {

template <typename Entry>
class BoxTable {
 public:
  struct Row {
    WindowId parent = 0;  // 0: modal to nothing
    Entry entry;
  };

  BoxId add(WindowId parent, Entry entry) {
    const BoxId id = next_++;
    rows_.emplace(id, Row{parent, std::move(entry)});
    return id;
  }

  // The newest box and its id; nullptr when none is on screen.
  std::pair<BoxId, Row*> newest() {
    if (rows_.empty()) return {0, nullptr};
    auto& [id, row] = *std::prev(rows_.end());
    return {id, &row};
  }
  std::pair<BoxId, const Row*> newest() const {
    if (rows_.empty()) return {0, nullptr};
    const auto& [id, row] = *std::prev(rows_.end());
    return {id, &row};
  }

  // Takes the box away; nothing when it went already.
  std::optional<Row> take(BoxId box) {
    const auto found = rows_.find(box);
    if (found == rows_.end()) return std::nullopt;
    Row row = std::move(found->second);
    rows_.erase(found);
    return row;
  }

  bool contains(BoxId box) const { return rows_.count(box) > 0; }

  // The boxes modal to window, which goes: from now on modal to nothing.
  std::vector<Row*> release(WindowId window) {
    std::vector<Row*> released;
    if (window == 0) return released;
    for (auto& [id, row] : rows_)
      if (row.parent == window) {
        row.parent = 0;
        released.push_back(&row);
      }
    return released;
  }

  auto begin() { return rows_.begin(); }
  auto end() { return rows_.end(); }

 private:
  std::map<BoxId, Row> rows_;
  BoxId next_ = 1;
};

}  // namespace rt::ui

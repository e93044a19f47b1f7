#pragma once
// The windows a layer has open, by id in opening order, each with the window
// it belongs to (the frame of a child window, the owner of an owned one).
// Both window layers keep their windows here, so they agree on which window
// is the frame, what the window list holds and in which order windows go.

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "ui/window_definition.h"
#include "ui/window_layer.h"

namespace rt::ui {

template <typename Entry>
class WindowTable {
 public:
  struct Row {
    WindowKind kind = WindowKind::Child;
    WindowId parent = 0;  // 0: belongs to no window
    Entry entry;
  };

  WindowId add(WindowKind kind, WindowId parent, Entry entry) {
    const WindowId id = next_++;
    rows_.emplace(id, Row{kind, parent, std::move(entry)});
    return id;
  }

  Row* find(WindowId window) {
    const auto found = rows_.find(window);
    return found == rows_.end() ? nullptr : &found->second;
  }
  const Row* find(WindowId window) const {
    const auto found = rows_.find(window);
    return found == rows_.end() ? nullptr : &found->second;
  }

  // The newest frame open; 0 when there is none.
  WindowId frame() const {
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
      if (it->second.kind == WindowKind::Frame) return it->first;
    return 0;
  }

  // The frame's window list: its child windows, in opening order.
  std::vector<WindowId> children(WindowId frame) const {
    std::vector<WindowId> ids;
    for (const auto& [id, row] : rows_)
      if (row.kind == WindowKind::Child && row.parent == frame) ids.push_back(id);
    return ids;
  }

  // The windows that go when window does: what it owns (and what they own),
  // newest first, then window itself. Empty when window is not open.
  std::vector<WindowId> closingOrder(WindowId window) const {
    std::vector<WindowId> order;
    if (find(window) == nullptr) return order;
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
      if (it->second.parent == window) {
        const std::vector<WindowId> owned = closingOrder(it->first);
        order.insert(order.end(), owned.begin(), owned.end());
      }
    order.push_back(window);
    return order;
  }

  void erase(WindowId window) { rows_.erase(window); }
  bool empty() const { return rows_.empty(); }
  WindowId newest() const { return rows_.empty() ? 0 : std::prev(rows_.end())->first; }

  auto begin() { return rows_.begin(); }
  auto end() { return rows_.end(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

 private:
  std::map<WindowId, Row> rows_;  // ids grow: map order is opening order
  WindowId next_ = 1;
};

}  // namespace rt::ui

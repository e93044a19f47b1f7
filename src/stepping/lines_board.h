#pragma once
// A one-column list's lines, kept by the thread that decides them and read
// by the window layer on the display thread: show() replaces them all, and
// the list redraws when they changed.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ui/list_source.h"

namespace lumo {

struct ShownLine {
  std::string text;
  rt::ui::LineMark mark;
  bool operator==(const ShownLine&) const = default;
};

// "1. A toma QueueLock": the sentence() of each step taken, numbered, the
// latest first so that it is always in sight.
template <typename Taken>
std::vector<ShownLine> numberedLatestFirst(const std::vector<Taken>& taken) {
  std::vector<ShownLine> lines;
  for (std::size_t n = taken.size(); n > 0; --n)
    lines.push_back({std::to_string(n) + ". " + sentence(taken[n - 1]), {}});
  return lines;
}

class LinesBoard final : public rt::ui::ListSource {
 public:
  void show(std::vector<ShownLine> lines);

  int count() const override;
  std::uint64_t changeCount() const override;
  rt::ui::LineMark line(int n, std::vector<rt::ui::FieldValue>& out) const override;

 private:
  mutable std::mutex mutex_;
  std::vector<ShownLine> lines_;
  std::uint64_t changes_ = 0;
};

}  // namespace lumo

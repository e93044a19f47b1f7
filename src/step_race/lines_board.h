#pragma once
// A one-column list's lines, kept by the thread that decides them and read
// by the window layer on the display thread: show() replaces them all, and
// the list redraws when they changed.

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

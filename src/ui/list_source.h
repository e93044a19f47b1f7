#pragma once
// What a list control reads its lines from. The list keeps no copy of the
// data: it asks for the number of lines, and for each line it draws it asks
// for that line's field values and how the line is marked. Implementations
// must be safe to call from the display thread while other threads change
// the data.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt::ui {

using FieldValue = std::variant<std::int64_t, std::string>;

// How a line is set apart from plain lines: the tone it is drawn in, and
// what a screen reader says of each of its cells.
enum class LineTone { Plain, Caution, Alert };

struct LineMark {
  LineTone tone = LineTone::Plain;
  std::string_view description;  // text that lives as long as the program; empty for plain lines

  bool operator==(const LineMark&) const = default;
};

class ListSource {
 public:
  virtual ~ListSource() = default;
  virtual int count() const = 0;
  // Grows with every change of the data; a list redraws when it moves.
  virtual std::uint64_t changeCount() const = 0;
  // Field values of line n (1-based) into out (resized to the field count),
  // and the mark of the line as this one reading found it, so that the mark
  // always matches the values shown. A line outside 1..count() gives empty
  // values and no mark.
  virtual LineMark line(int n, std::vector<FieldValue>& out) const = 0;
};

}  // namespace rt::ui

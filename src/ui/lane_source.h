#pragma once
// What a lanes control shows: one lane per thread over a stretch of time,
// each a row of segments drawn in the style of the state they stand for, with
// a name and a description that a screen reader reads, and a legend naming
// each style. The control asks for the lanes again when changeCount() moves
// and gets a snapshot that nobody changes, shared rather than copied.
// Implementations must be safe to call from the display
// thread while other threads change the data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt::ui {

struct LaneSegment {
  double from = 0, to = 0;  // fractions of the stretch shown, 0 to 1, oldest at 0
  int style = 0;            // lane_styles.h
  bool operator==(const LaneSegment&) const = default;
};

struct Lane {
  std::string name;
  std::string description;
  std::vector<LaneSegment> segments;
  bool operator==(const Lane&) const = default;
};

class LaneSource {
 public:
  virtual ~LaneSource() = default;
  virtual std::uint64_t changeCount() const = 0;
  virtual std::shared_ptr<const std::vector<Lane>> lanes() const = 0;
  // What each style stands for, in style order.
  virtual std::vector<std::string> legend() const = 0;
};

}  // namespace rt::ui

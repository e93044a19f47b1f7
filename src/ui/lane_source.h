#pragma once
// What a lanes control shows: one lane per thread over a stretch of time,
// each a row of segments drawn in the style of the state they stand for, with
// a name and a description that a screen reader reads, and a legend naming
// and showing each style. The control asks for the lanes again when changeCount() moves
// and gets a snapshot that nobody changes, shared rather than copied.
// Implementations must be safe to call from the display
// thread while other threads change the data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/lane_styles.h"

namespace rt::ui {

struct LaneSegment {
  double from = 0, to = 0;  // fractions of the stretch shown, 0 to 1, oldest at 0
  int style = 0;            // its place in the source's legend
  bool operator==(const LaneSegment&) const = default;
};

struct Lane {
  std::string name;
  std::string description;
  std::vector<LaneSegment> segments;
  // A lane to look at first (a thread caught in a deadlock, say): drawn
  // framed; its description says why.
  bool marked = false;
  bool operator==(const Lane&) const = default;
};

// A style the lanes draw in and what it stands for.
struct LaneKey {
  std::string text;
  LaneStyle style;
};

class LaneSource {
 public:
  virtual ~LaneSource() = default;
  virtual std::uint64_t changeCount() const = 0;
  virtual std::shared_ptr<const std::vector<Lane>> lanes() const = 0;
  // The styles segments are drawn in, in the order their numbers give;
  // the same at every call.
  virtual std::vector<LaneKey> legend() const = 0;
};

}  // namespace rt::ui

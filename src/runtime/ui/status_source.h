#pragma once
// Live texts for the zones of a status bar after the first, which shows menu
// help: the program keeps the counts, the window layer shows them. At every
// refresh in which changeCount() moved, the layer calls sample(); it shows
// texts() at once in memory and, on a screen, at most kStatusShowsPerSecond
// times a second, the latest texts always last.

#include <cstdint>
#include <string>
#include <vector>

namespace rt::ui {

inline constexpr int kStatusShowsPerSecond = 4;

struct ZoneText {
  std::string text;
  std::string description;  // tooltip and accessible description: what the zone counts

  bool operator==(const ZoneText&) const = default;
};

class StatusSource {
 public:
  virtual ~StatusSource() = default;
  // Grows whenever what the zones count may have changed. Any thread.
  virtual std::uint64_t changeCount() const = 0;
  // Looks at what is counted again. The layer calls sample() and texts()
  // from one thread at a time.
  virtual void sample() = 0;
  // The texts of the status bar's second zone onwards, in order, as of the
  // last sample.
  virtual std::vector<ZoneText> texts() const = 0;
};

}  // namespace rt::ui

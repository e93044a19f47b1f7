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
  // What the first zone says while it shows no menu help, as of the last
  // sample: something the user is to know until the frame closes. Its text
  // is short enough for the zone at the frame's first size; the
  // description may say it at length.
  virtual ZoneText notice() const { return {}; }
  // What the first zone says at rest, with no notice and nothing the window
  // layer says there of its own (where to begin), as of the last sample.
  virtual ZoneText resting() const { return {}; }
};

// A window layer's hold on a frame's status source, so that both layers
// decide alike when to look at it again: at once when bound, then whenever
// its change count has moved since the last look.
class StatusFeed {
 public:
  StatusFeed() = default;                     // no source: no live zones
  explicit StatusFeed(StatusSource* source);  // samples it at once
  bool live() const { return source_ != nullptr; }
  // Samples the source when its change count moved; true when it did.
  bool sampleIfChanged();
  std::vector<ZoneText> texts() const;  // as of the last sample; none without a source
  ZoneText notice() const;              // as of the last sample; empty without a source
  ZoneText resting() const;             // likewise

 private:
  StatusSource* source_ = nullptr;
  std::uint64_t seen_ = 0;
};

}  // namespace rt::ui

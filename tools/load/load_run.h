#pragma once
// One load run of the whole program on a window layer: starts lumo, opens the
// launcher, measures the idle frame, opens the writers and viewers, measures
// them for the set time, then chooses "E&xit" and times the end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "load_options.h"

namespace rt::ui {
class WindowLayer;
}

namespace load {

struct LoadResult {
  std::string failure;           // empty when the run went through
  std::vector<double> writerHz;  // each writer's passes per second, in opening order
  double cpuPercent = 0;         // of one processor, over the measured time
  long rssIdleKb = 0;            // frame and launcher open, no writer
  long rssLoadedKb = 0;          // every writer and viewer open, after the measured time
  double roundtripIdleUs = 0;    // medians of a window-list request to the display thread
  double roundtripLoadedUs = 0;
  double viewerFps = 0;  // redraws per second, the mean over the viewers
  double exitMs = 0;     // "E&xit" chosen to the end of every program thread
  // With --monitor: the monitor's thread and the display thread, in % of a
  // processor over the measured time.
  double monitorCpuPercent = 0;
  double displayCpuPercent = 0;
  double traceMb = 0;  // with --trace: the file's size once the program has ended
  // The last writer's opening to the first damaged row counted as the status
  // bar counts it; nothing when no row was damaged while the run watched.
  std::optional<double> firstDamageMs;
  double startupMs = 0;      // process start to lumo's first box on screen
  double bareStartupMs = 0;  // the same for a bare Qt program with one box
};

// A reading taken every --reading-every seconds while the writers run.
struct Reading {
  double atSeconds = 0;  // since the measured time began
  long rssKb = 0;        // VmRSS
  double slowestHz = 0;  // the slowest writer's passes per second since the last reading
  double traceMb = 0;    // the trace file's size so far; 0 without --trace
};
using ReadingSink = std::function<void(const Reading&)>;

// Runs on a thread of its own while the display thread runs the layer; hands
// each reading to onReading as it is taken.
LoadResult runLoad(rt::ui::WindowLayer& layer, const LoadOptions& options, ReadingSink onReading);

}  // namespace load

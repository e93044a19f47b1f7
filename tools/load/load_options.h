#pragma once
// What one lumo_load run does: which writers and how many, how many viewers,
// how long it measures, and where the CSV row and the plot go.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/capture/trace_request.h"

namespace load {

enum class WriterKind { Locked, Unlocked, Mixed };

struct LoadOptions {
  WriterKind kind = WriterKind::Unlocked;
  int writers = 1;
  int viewers = 0;
  double seconds = 10;
  int alsoUnlocked = 0;     // unlocked writers opened after the kind's writers
  int staggerMs = 0;        // from one writer's opening to the next one's
  int busy = 0;             // CPU-bound programs running beside the whole run
  double readingEvery = 0;  // seconds between readings during the run; 0: none
  std::string csv;
  std::string plot;      // the PNG drawn from the whole CSV; empty: beside the CSV
  bool monitor = false;  // the thread monitor open beside the writers
  std::string trace;     // where the whole run's trace goes; empty: none
  std::uint64_t traceLimitMb = rt::kDefaultTraceLimitMb;
};

const char* kindName(WriterKind kind);
// Every writer the run opens: the kind's and the unlocked ones after them.
int writerCount(const LoadOptions& options);
// The writer opened in position i (from 0) is locked.
bool lockedAt(const LoadOptions& options, int i);

// Reads "--kind locked|unlocked|mixed --writers N [--also-unlocked U]
// --viewers V --seconds S [--stagger-ms MS] [--busy N] [--reading-every S] [--monitor 0|1]
// [--trace FILE [--trace-limit MB]] --csv FILE [--plot FILE]"; an empty result
// after printing why to stderr.
std::optional<LoadOptions> parseOptions(int argc, char** argv);

}  // namespace load

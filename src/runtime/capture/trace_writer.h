#pragma once
// A trace written as the run goes: a thread of its own asks the program for
// the text of what the collector gathered since its last look and appends
// it to the file (trace_file.h), so the program's threads never touch the
// file and memory stays flat however long the run. When the file stops (its
// limit, a full disk) the writer says so once, on standard error and in the
// notice the frame's status bar shows, and the program goes on.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace rt::capture {

inline constexpr std::chrono::milliseconds kTraceWriteEvery{250};

// What the program makes of the capture, as text the file takes in order:
// the opening, then each look's records, then the closing. Called from the
// trace writer's thread only.
class TraceText {
 public:
  virtual ~TraceText() = default;
  virtual std::string opening() = 0;
  // The records of what the history gathered since the last call that can
  // be written now; last: the run is over and nothing more will come.
  virtual std::string records(bool last) = 0;
  virtual std::string closing() = 0;
};

// Starts writing to path, at most limitBytes, from now until
// finishTraceWriter(). Once, before the capture is collected.
void startTraceWriter(const std::string& path, std::uint64_t limitBytes,
                      std::unique_ptr<TraceText> text);
// After the collector's last collection: writes what is left and the
// closing, unless the file has stopped. Nothing when no writer was started.
void finishTraceWriter();

// The status bar's word on the trace: empty while all is well. Any thread.
struct TraceNotice {
  std::uint64_t changes = 0;  // grows whenever text changes
  std::string text;           // short, for the status bar's first zone
  std::string description;    // the same at length
};
TraceNotice traceNotice();

}  // namespace rt::capture

#pragma once
// The trace the command line asked for ("--trace FILE", "--trace-limit MB"):
// set by the entry before the program starts, read by the program.

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

inline constexpr std::uint64_t kDefaultTraceLimitMb = 1024;

struct TraceRequest {
  std::string path;
  std::uint64_t limitMb = kDefaultTraceLimitMb;  // the file stops growing past it
};

// Nothing: no trace (the default).
void requestTrace(std::optional<TraceRequest> request);
// Any thread, once the program runs.
std::optional<TraceRequest> requestedTrace();

}  // namespace rt

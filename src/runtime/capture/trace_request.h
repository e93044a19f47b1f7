#pragma once
// The file a whole run's trace goes to, when the command line asked for one
// ("--trace FILE"): set by the entry before the program starts, read by the
// program.

#include <optional>
#include <string>

namespace rt {

// Nothing: no trace (the default).
void requestTrace(std::optional<std::string> path);
// Any thread, once the program runs.
std::optional<std::string> requestedTrace();

}  // namespace rt

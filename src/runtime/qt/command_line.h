#pragma once
// lumo's command line, read in two steps around the toolkit's start: "--help"
// and "--version" answer before anything else runs (no display, mutex or
// profile needed); once QApplication has taken its own options ("-platform",
// "-style", ...), anything left over is refused.

#include <QStringList>
#include <optional>
#include <string>

#include "runtime/capture/trace_request.h"

namespace rt::qt {

// The exit status of a command line that lumo refuses.
inline constexpr int kUsageError = 2;

// Names the program and its version, then answers "--help" or "--version" on
// standard output. Returns the exit status when the program ends here.
std::optional<int> answerBeforeToolkit(int argc, char** argv);

// Refuses, with one line on standard error, any option or argument the
// toolkit left in arguments. Returns the exit status when the program must
// not run.
std::optional<int> refuseLeftovers(const QStringList& arguments);

// The trace "--trace FILE" and "--trace-limit MB" ask for, on a command line
// refuseLeftovers() let pass.
std::optional<TraceRequest> traceRequest(const QStringList& arguments);

}  // namespace rt::qt

#pragma once
// Saving a trace of the captured threads: the whole run at the end, when the
// command line asked for it, or the last seconds from the thread monitor. A
// file that cannot be written whole is left as it was, with nothing partial
// beside it, and the user is told in a box that names it; the program goes on.

#include <string>

#include "runtime/capture/capture_history.h"
#include "ui/message_box.h"

namespace lumo {

// The box that tells the user the trace could not be saved in path.
rt::ui::MessageBoxRequest traceNotSavedBox(const std::string& path);
// The box that tells the user where the trace was saved.
rt::ui::MessageBoxRequest traceSavedBox(const std::string& path);

// Writes snapshot as trace-event JSON to path, replacing the file whole. On
// failure shows traceNotSavedBox(path) and returns false.
bool saveTrace(const std::string& path, const rt::capture::Snapshot& snapshot);

// Records the whole run from now on when the command line asked for a trace.
void keepWholeRunForTrace();
// Saves the whole run to the file the command line named, if it named one.
void saveRequestedTrace();

}  // namespace lumo

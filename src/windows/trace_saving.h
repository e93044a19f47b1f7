#pragma once
// Saving a trace of the captured threads: the last seconds from the thread
// monitor, written whole or not at all (the user is told in a box that names
// the file, and the program goes on); or the whole run, written as it goes
// when the command line asked for it.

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

// Starts writing the whole run to the file the command line named, if it
// named one; before the capture is first collected.
void startRequestedTrace();
// Ends that file, after the capture's last collection.
void finishRequestedTrace();

}  // namespace lumo

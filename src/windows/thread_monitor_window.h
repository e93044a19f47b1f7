#pragma once
// MonitorDeHilos: a window of its own, owned by the frame, that shows the
// captured threads live: their lanes over the last seconds, who holds
// QueueLock and how many wait for it, and a table of figures per thread
// with whom its notifies woke; "Guardar Traza..." writes those seconds as a
// trace.

#include <ctime>
#include <string>

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition monitorDeHilosDefinition();
void MonitorDeHilos();

// The name the monitor's thread goes by, in the trace and to the system.
inline constexpr const char* kMonitorThreadName = "MonitorDeHilos";

// The controls, numbered in the order of the definition.
enum MonitorControl : int {
  kMonitorLanes = 1,
  kMonitorLock = 2,
  kMonitorTable = 3,
  kMonitorSave = 4
};

// Where "Guardar Traza..." writes: "lumo-traza-AAAAMMDD-HHMMSS.json" in the
// user's home directory (the current one without $HOME), at local time now.
std::string savedTracePath(std::time_t now);

}  // namespace lumo

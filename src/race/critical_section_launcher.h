#pragma once
// TestCriticalSection, the critical-section test's launcher: it refills
// GlobalQueue with 100 known rows and starts writers with and without
// QueueLock (queue_writer_window.h) and viewers of the queue, each on a
// thread of its own.

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition testCriticalSectionDefinition();
void TestCriticalSection();

}  // namespace lumo

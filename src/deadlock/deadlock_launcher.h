#pragma once
// TestInterbloqueo, the deadlock lesson's launcher ("Interbloqueo"): it
// refills GlobalQueue with 100 known rows and starts writers that take
// QueueLock and TallyLock in one order or the other, or the second with
// TryEnter (lock_order_writer_window.h), each on a thread of its own.

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition testInterbloqueoDefinition();
void TestInterbloqueo();

}  // namespace lumo

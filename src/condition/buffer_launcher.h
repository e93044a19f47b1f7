#pragma once
// TestProductorConsumidor, the producer-consumer lesson's window
// ("Productor-Consumidor"): its buttons start the lesson's threads, each on
// a thread of its own (buffer_thread_window.h), its check button gives
// them one condition for both waits, and its list shows the buffer, each
// thread and the last fault, as they change.

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition testProductorConsumidorDefinition(bool oneCondition);
void TestProductorConsumidor();

}  // namespace lumo

#pragma once
// The critical-section test's writers, AccesoSeguro and AccesoInseguro: on
// every timer tick each rewrites kPairsPerTick random rows of GlobalQueue,
// the first inside QueueLock, the second without it.

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition accesoSeguroDefinition();
rt::ui::WindowDefinition accesoInseguroDefinition();

void AccesoSeguro();
void AccesoInseguro();

}  // namespace lumo

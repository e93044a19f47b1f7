#pragma once
// The producer-consumer lesson's threads, each a window on a thread of its
// own that works on every timer tick, on the beat the writers keep: the
// producer puts an item, resting one tick in four, the consumers take one.
// "Consumidor con if" looks at the buffer once before it sleeps, and takes
// after waking whatever it finds; "Consumidor sin cerrojo" looks at the
// count without the lock, then takes the lock and sleeps on what it saw. A sleep is given up when
// the thread's window is closed or the program ends.

#include "ui/window_definition.h"

namespace lumo {

void Productor();
void Consumidor();
void ConsumidorConIf();
void ConsumidorSinCerrojo();

}  // namespace lumo

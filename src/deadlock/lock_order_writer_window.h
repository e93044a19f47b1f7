#pragma once
// The deadlock lesson's writers: on every timer tick each rewrites
// kPairsPerTick random rows of GlobalQueue, each pair inside QueueLock and
// TallyLock. OrdenA takes them in the order 1-2, OrdenB in the order 2-1,
// ConTryEnter takes TallyLock and only tries QueueLock within its tick.
// A wait in a deadlock is given up when the writer's window is closed or
// the program ends, and the writer lets go of what it held.

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition ordenADefinition();
rt::ui::WindowDefinition ordenBDefinition();
rt::ui::WindowDefinition conTryEnterDefinition();

void OrdenA();
void OrdenB();
void ConTryEnter();

}  // namespace lumo

#pragma once
// The semaphore lesson as the table of lessons lists it: its "Semaforos"
// entry, before the tools, and EsperaSemaforo, which waits on GreenLight
// from the frame's opening on.

#include "lesson/lesson.h"

namespace lumo {

Lesson semaphoreLesson();

}  // namespace lumo

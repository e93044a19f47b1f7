#pragma once
// The race lesson as the table of lessons lists it: its "Secciones
// Criticas" entry, before the tools, QueueLock in the monitor, and its step
// scenario "Carrera".

#include "lesson/lesson.h"

namespace lumo {

Lesson raceLesson();

}  // namespace lumo

/*
 * Lists TestSemaforo under one menu entry before the tools, and EsperaSemaforo to run with the
 * frame.
 */
#include "semaphore/semaphore_lesson.h"

#include "semaphore/semaphore_window.h"

namespace lumo {

Lesson semaphoreLesson() {
  return {.entries = {{"Semaforos", "?TESTSEMAFOROS", TestSemaforo}},
          .place = MenuPlace::BeforeTools,
          .withFrame = EsperaSemaforo};
}

}  // namespace lumo

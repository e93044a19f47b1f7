/*
 * Packs the lessons into a program whose init installs them before moduleInit, then runs
 * programMain and moduleTerm.
 */
#include "app/lumo_program.h"

#include "app/module.h"
#include "app/program_main.h"
#include "lesson/lessons.h"

namespace lumo {

rt::Program program(std::vector<Lesson> lessons) {
  return {[lessons = std::move(lessons)] {
            useLessons(lessons);
            moduleInit();
          },
          programMain, moduleTerm};
}

}  // namespace lumo

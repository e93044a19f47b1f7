// The gui test run: the main thread becomes the display thread and runs Qt
// with one window layer for the whole process; the tests run on a second
// thread, like the program's own threads, and end the display loop when done.

#include "support/backend.h"
#include "support/qt_test_main.h"

namespace {

rt::qt::QtWindowLayer* layer = nullptr;

}  // namespace

rt::ui::WindowLayer& testLayer() {
  return *layer;
}

const char* backendName() {
  return "qt";
}

int main(int argc, char** argv) {
  return runTestsOnQtDisplay(argc, argv, layer);
}

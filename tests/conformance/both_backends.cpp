// The conformance run: the main thread becomes the display thread and runs
// Qt; the tests run on a second thread and switch between the in-memory
// layer and the Qt one, which both live for the whole process.

#include "conformance/both_backends.h"

#include "runtime/headless/headless_layer.h"
#include "support/backend.h"
#include "support/qt_test_main.h"

namespace {

rt::qt::QtWindowLayer* qtLayer = nullptr;
Backend chosen = Backend::Headless;

}  // namespace

void useBackend(Backend backend) {
  chosen = backend;
}

rt::ui::WindowLayer& testLayer() {
  static rt::headless::HeadlessLayer headless;
  if (chosen == Backend::Qt) return *qtLayer;
  return headless;
}

const char* backendName() {
  return chosen == Backend::Qt ? "qt" : "headless";
}

int main(int argc, char** argv) {
  return runTestsOnQtDisplay(argc, argv, qtLayer);
}

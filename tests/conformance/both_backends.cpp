// The conformance run: the main thread becomes the display thread and runs
// Qt; the tests run on a second thread and switch between the in-memory
// layer and the Qt one, which both live for the whole process.

#include "conformance/both_backends.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <thread>

#include "runtime/headless/headless_layer.h"
#include "runtime/qt/qt_window_layer.h"
#include "support/backend.h"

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
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // no display needed
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  rt::qt::QtWindowLayer layer;
  qtLayer = &layer;
  int result = 0;
  std::thread tests([&] {
    result = RUN_ALL_TESTS();
    layer.quitDisplayLoop();
  });
  QApplication::exec();
  tests.join();
  qtLayer = nullptr;
  return result;
}

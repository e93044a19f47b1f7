// The Qt backend's entry: the process's first thread becomes the display
// thread, running Qt; the program runs on threads of its own and ends the
// display loop once everything it started has ended. The command line is
// read first, so "--help" and "--version" start nothing.

#include <QApplication>
#include <cstdlib>

#include "runtime/display.h"
#include "runtime/display_session.h"
#include "runtime/qt/command_line.h"
#include "runtime/qt/qt_window_layer.h"

namespace rt {
namespace {

constexpr const char* kX11Platform = "xcb";

}  // namespace

int runOnDisplay(int argc, char** argv, Program program) {
  if (const auto answered = qt::answerBeforeToolkit(argc, argv)) return *answered;
  if (runOnX11(displaySession(argc, argv))) ::setenv("QT_QPA_PLATFORM", kX11Platform, 1);
  QApplication app(argc, argv);
  if (const auto refused = qt::refuseLeftovers(QApplication::arguments())) return *refused;
  QApplication::setQuitOnLastWindowClosed(false);
  qt::QtWindowLayer layer;
  ProgramRun run(layer, std::move(program), [&layer] { layer.quitDisplayLoop(); });
  QApplication::exec();
  return 0;
}

}  // namespace rt

// lumo's entry point: the process's first thread becomes the display
// thread, running Qt; the program itself runs on threads of its own and
// ends the display loop once everything it started has ended. The command
// line is read first, so "--help" and "--version" start nothing.

#include <QApplication>
#include <cstdlib>

#include "app/program.h"
#include "runtime/display_session.h"
#include "runtime/program.h"
#include "runtime/qt/command_line.h"
#include "runtime/qt/qt_window_layer.h"

namespace {

constexpr const char* kX11Platform = "xcb";

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = rt::qt::answerBeforeToolkit(argc, argv)) return *answered;
  if (rt::runOnX11(rt::displaySession(argc, argv))) ::setenv("QT_QPA_PLATFORM", kX11Platform, 1);
  QApplication app(argc, argv);
  if (const auto refused = rt::qt::refuseLeftovers(QApplication::arguments())) return *refused;
  QApplication::setQuitOnLastWindowClosed(false);
  rt::qt::QtWindowLayer layer;
  rt::ProgramRun run(layer, lumo::program(), [&layer] { layer.quitDisplayLoop(); });
  QApplication::exec();
  return 0;
}

// The Qt backend's entry: the process's first thread becomes the display
// thread, running Qt; the program runs on threads of its own and ends the
// display loop once everything it started has ended, or ends it in order
// when the display goes away. The command line is read first, so "--help"
// and "--version" start nothing.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "runtime/capture/trace_request.h"
#include "runtime/entry/display.h"
#include "runtime/entry/display_session.h"
#include "runtime/qt/command_line.h"
#include "runtime/qt/display_loss.h"
#include "runtime/qt/qt_window_layer.h"
#include "runtime/qt/top_level_placement.h"

namespace rt {
namespace {

QtMessageHandler toolkitHandler = nullptr;

// While the toolkit starts: a platform that cannot start (one the user
// chose, say) ends lumo with the one-line message, never with an abort.
void platformFailureEndsQuietly(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  if (type != QtFatalMsg) {
    toolkitHandler(type, context, message);
    return;
  }
  std::fputs(kPlatformFailedMessage, stderr);
  std::_Exit(kNoDisplayStatus);
}

}  // namespace

int runOnDisplay(int argc, char** argv, Program program) {
  if (const auto answered = qt::answerBeforeToolkit(argc, argv)) return *answered;
  const DisplaySession session = displaySession(argc, argv);
  const Platform platform = choosePlatform(session, xDisplayReachable(session.xDisplay),
                                           waylandDisplayReachable(session));
  if (platform == Platform::None) {
    std::fputs(kNoDisplayMessage, stderr);
    return kNoDisplayStatus;
  }
  if (platform != Platform::ToolkitChoice)
    ::setenv("QT_QPA_PLATFORM", toolkitPlatformName(platform), 1);
  toolkitHandler = qInstallMessageHandler(platformFailureEndsQuietly);
  QApplication app(argc, argv);
  qInstallMessageHandler(toolkitHandler);
  if (const auto refused = qt::refuseLeftovers(QApplication::arguments())) return *refused;
  if (const auto trace = qt::traceRequest(QApplication::arguments())) requestTrace(*trace);
  if (!qt::topLevelPositionsKnown()) std::fputs(qt::kPositionsUnknownLine, stderr);
  QApplication::setQuitOnLastWindowClosed(false);
  qt::QtWindowLayer layer;
  ProgramRun run(layer, std::move(program), [&layer] { layer.quitDisplayLoop(); });
  const qt::DisplayLoss lossWatch(layer, run);  // a display that goes ends the run in order
  QApplication::exec();
  return 0;
}

}  // namespace rt

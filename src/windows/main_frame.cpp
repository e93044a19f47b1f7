#include "windows/main_frame.h"

#include "deadlock/deadlock_launcher.h"
#include "frame_status/race_counters.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/start.h"
#include "ui/events.h"
#include "window_skeleton/procedure_window.h"
#include "windows/critical_section_launcher.h"
#include "windows/queue_writer_window.h"
#include "windows/semaphore_window.h"
#include "windows/step_race_window.h"
#include "windows/thread_monitor_window.h"

namespace lumo {
namespace {

using rt::ui::StandardAction;

class MainWindow final : public ProcedureWindow {
 public:
  explicit MainWindow(rt::Window& window) : ProcedureWindow("Main", window) {}

  Level takeAccepted() override {
    switch (rt::acceptedControl()) {
      case kMenuCriticalSections: rt::start(TestCriticalSection, kProcedureStack); break;
      case kMenuSemaphores: rt::start(TestSemaforo, kProcedureStack); break;
      case kMenuStepRace: rt::start(CarreraPasoAPaso, kProcedureStack); break;
      case kMenuThreadMonitor: rt::start(MonitorDeHilos, kProcedureStack); break;
      case kMenuDeadlock: rt::start(TestInterbloqueo, kProcedureStack); break;
      default: break;
    }
    return ProcedureWindow::takeAccepted();
  }

  Level takeWindowEvent() override {
    const Level level = ProcedureWindow::takeWindowEvent();
    if (rt::currentEvent() == rt::ui::kEventOpenWindow) rt::start(EsperaSemaforo, kProcedureStack);
    return level;
  }
};

}  // namespace

rt::ui::WindowDefinition mainDefinition() {
  rt::ui::WindowDefinition d;
  d.kind = rt::ui::WindowKind::Frame;
  d.caption = "Application";
  d.width = 282;
  d.height = 212;
  d.font = {"System", 8, 400};
  d.attributes.systemMenu = true;
  d.attributes.maximizeBox = true;
  d.attributes.resizable = true;
  d.attributes.immediate = true;
  d.statusBar = rt::ui::StatusBar{{rt::ui::kStretchingZone, 80, 120, 45}, {"Helv", 8, 400}};
  d.menus = {
      {"&File",
       "?FILEMENU",
       kMenuFile,
       "",
       StandardAction::None,
       {{"P&rint Setup...", "?PRINTSETUP", kMenuPrintSetup, "Setup Printer",
         StandardAction::PrintSetup},
        {"", "", kNoMenuNumber, "", StandardAction::None},
        {"E&xit", "?EXIT", kMenuExit, "Exit this application", StandardAction::Close}}},
      {"Test",
       "?TEST2",
       kMenuTest,
       "",
       StandardAction::None,
       {{"Secciones Criticas", "?TEST", kMenuCriticalSections, "", StandardAction::None},
        {"Semaforos", "?TESTSEMAFOROS", kMenuSemaphores, "", StandardAction::None},
        {"Carrera Paso a Paso", "?TESTCARRERA", kMenuStepRace, "", StandardAction::None},
        {"Monitor de Hilos", "?MONITORDEHILOS", kMenuThreadMonitor, "", StandardAction::None},
        {"Interbloqueo", "?TESTINTERBLOQUEO", kMenuDeadlock, "", StandardAction::None}}},
      {"&Edit",
       "?EDITMENU",
       kMenuEdit,
       "",
       StandardAction::None,
       {{"Cu&t", "?CUT", kMenuCut, "Remove item to Windows Clipboard", StandardAction::Cut},
        {"&Copy", "?COPY", kMenuCopy, "Copy item to Windows Clipboard", StandardAction::Copy},
        {"&Paste", "?PASTE", kMenuPaste, "Paste contents of Windows Clipboard",
         StandardAction::Paste}}},
      {"&Window",
       "",
       kNoMenuNumber,
       "Create and Arrange windows",
       StandardAction::WindowList,
       {{"T&ile", "?TILE", kMenuTile, "Make all open windows visible", StandardAction::Tile},
        {"&Cascade", "?CASCADE", kMenuCascade, "Stack all open windows", StandardAction::Cascade},
        {"&Arrange Icons", "?ARRANGE", kMenuArrangeIcons, "Align all window icons",
         StandardAction::ArrangeIcons}}},
      {"&Help",
       "",
       kNoMenuNumber,
       "Windows Help",
       StandardAction::None,
       {{"&Contents", "?HELPINDEX", kMenuHelpContents, "View the contents of the help file",
         StandardAction::HelpContents},
        {"&Search for Help On...", "?HELPSEARCH", kMenuHelpSearch, "Search for help on a subject",
         StandardAction::HelpSearch},
        {"&How to Use Help", "?HELPONHELP", kMenuHelpOnHelp, "How to use Windows Help",
         StandardAction::HelpOnHelp}}},
  };
  return d;
}

void Main() {
  // The status bar counts writers and damaged rows while the frame is open.
  RaceCounters counters;
  runProcedure<MainWindow>(mainDefinition(),
                           [&counters](rt::Window& window) { window.bindStatus(&counters); });
}

}  // namespace lumo

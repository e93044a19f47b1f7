/*
 * Builds and runs the program's frame window. testMenuEntries lays out its "Test" menu, and
 * MainWindow::takeAccepted decodes it. Both rely on menuLessons giving the lessons' entries in
 * menu order, since a lesson's command is kMenuFirstLesson minus its index there.
 * lessonMenuCommand and lessonEntryOf map between the two over that same list.
 */
#include "windows/main_frame.h"

#include <algorithm>

#include "frame_status/race_counters.h"
#include "lesson/lessons.h"
#include "runtime/basics/contract.h"
#include "runtime/threads/event_loop.h"
#include "runtime/threads/start.h"
#include "ui/events.h"
#include "window_skeleton/procedure_window.h"
#include "windows/challenges_window.h"
#include "windows/step_race_window.h"
#include "windows/thread_monitor_window.h"

namespace lumo {
namespace {

using rt::ui::StandardAction;

// The lessons' entries in the menu's order: those before the tools, then
// those after.
std::vector<const LessonEntry*> menuLessons() {
  // The before-tools entries come first, matching testMenuEntries, which lists them above the step
  // window, the monitor and the challenges.
  std::vector<const LessonEntry*> entries = lessonEntries(MenuPlace::BeforeTools);
  const std::vector<const LessonEntry*> after = lessonEntries(MenuPlace::AfterTools);
  entries.insert(entries.end(), after.begin(), after.end());
  return entries;
}

// The entry the command names, if it names a lesson's.
const LessonEntry* lessonEntryOf(int command) {
  const std::vector<const LessonEntry*> entries = menuLessons();
  // The index counts downward from kMenuFirstLesson: with -20 first, command -20 is index 0 and
  // -22 is index 2.
  const int index = kMenuFirstLesson - command;
  // Tool and standard commands, all above -20, give a negative index and so null, as do commands
  // past the last lesson.
  return index >= 0 && index < static_cast<int>(entries.size())
             ? entries[static_cast<std::size_t>(index)]
             : nullptr;
}

rt::ui::MenuEntry lessonItem(const LessonEntry& entry) {
  // The command is looked up by the entry's text, so it matches the entry's place in menuLessons.
  return {entry.text, entry.label, lessonMenuCommand(entry.text), "", StandardAction::None};
}

class MainWindow final : public ProcedureWindow {
 public:
  explicit MainWindow(rt::Window& window) : ProcedureWindow("Main", window) {}

  Level takeAccepted() override {
    switch (const int command = rt::acceptedControl()) {
      case kMenuStepRace: rt::start(CarreraPasoAPaso, kProcedureStack); break;
      case kMenuThreadMonitor: rt::start(MonitorDeHilos, kProcedureStack); break;
      case kMenuRetos: rt::start(Retos, kProcedureStack); break;
      default:
        // Commands that name no lesson, such as the File or Edit entries, start nothing here.
        if (const LessonEntry* entry = lessonEntryOf(command))
          rt::start(entry->procedure, kProcedureStack);
        break;
    }
    // Here the base hook runs after the starts, not before them, and its level is what the loop
    // gets.
    return ProcedureWindow::takeAccepted();
  }

  Level takeWindowEvent() override {
    const Level level = ProcedureWindow::takeWindowEvent();
    // Opening the frame's window is what starts the thread that waits on GreenLight.
    if (rt::currentEvent() == rt::ui::kEventOpenWindow) startWithFrame(kProcedureStack);
    return level;
  }
};

// The "Test" menu: the first lessons' entries, the step window, the
// monitor and the challenges, then the later lessons' entries.
std::vector<rt::ui::MenuEntry> testMenuEntries() {
  std::vector<rt::ui::MenuEntry> menu;
  for (const LessonEntry* entry : lessonEntries(MenuPlace::BeforeTools))
    menu.push_back(lessonItem(*entry));
  // The tools sit between the two groups of lessons, yet the lessons' command numbers still run in
  // menu order.
  menu.push_back({"Carrera Paso a Paso", "?TESTCARRERA", kMenuStepRace, "", StandardAction::None});
  menu.push_back(
      {"Monitor de Hilos", "?MONITORDEHILOS", kMenuThreadMonitor, "", StandardAction::None});
  menu.push_back({"Retos", "?RETOS", kMenuRetos, "", StandardAction::None});
  for (const LessonEntry* entry : lessonEntries(MenuPlace::AfterTools))
    menu.push_back(lessonItem(*entry));
  return menu;
}

}  // namespace

int lessonMenuCommand(std::string_view text) {
  const std::vector<const LessonEntry*> entries = menuLessons();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [text](const LessonEntry* entry) { return entry->text == text; });
  // A text with no lesson entry breaks the contract instead of giving a number.
  rt::expects(found != entries.end(), "a lesson has the menu entry asked for");
  // The third entry, at offset 2, gets -20 - 2 = -22, the number that lessonEntryOf maps back to
  // it.
  return kMenuFirstLesson - static_cast<int>(found - entries.begin());
}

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
  // The separator line takes kNoMenuNumber and empty text, like the Window and Help menus that
  // have no number of their own.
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
      {"Test", "?TEST2", kMenuTest, "", StandardAction::None, testMenuEntries()},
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
  RaceCounters counters(lessonNotice);
  // counters lives on Main's stack, so it outlasts the window that runProcedure makes and
  // destroys.
  runProcedure<MainWindow>(mainDefinition(),
                           [&counters](rt::Window& window) { window.bindStatus(&counters); });
}

}  // namespace lumo

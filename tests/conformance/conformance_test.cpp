// One script, run on the in-memory layer and on Qt offscreen: everything the
// automation interface reports along the way is written down, and the two
// transcripts must be the same. A difference between the layers fails here.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "conformance/both_backends.h"
#include "runtime/entry/program_run.h"
#include "runtime/windowing/message.h"
#include "support/backend.h"
#include "support/session.h"
#include "ui/events.h"
#include "windows/main_frame.h"

using namespace rt::ui;

namespace {

using Transcript = std::vector<std::string>;

// Puts " | " between items and nothing at the ends; an empty vector gives an empty string, so "[]"
// in a transcript means nothing was there.
template <typename T>
std::string joined(const std::vector<T>& items) {
  std::ostringstream out;
  for (std::size_t i = 0; i < items.size(); ++i) out << (i > 0 ? " | " : "") << items[i];
  return out.str();
}

// One line per box with everything the two layers must agree on; modal records only whether the
// box has a parent, so the line holds no window id.
std::string describe(const MessageBoxInfo& box) {
  std::ostringstream out;
  out << "box \"" << box.caption << "\" lines [" << joined(box.lines) << "] icon " << box.hasIcon
      << " buttons [" << joined(box.buttons) << "] default " << box.defaultButton << " on top "
      << box.onTop << " modal " << (box.parent != 0);
  return out.str();
}

// Written as "x,y widthxheight": {10, 12, 150, 90} gives "10,12 150x90".
std::string describe(const Geometry& g) {
  std::ostringstream out;
  out << g.x << "," << g.y << " " << g.width << "x" << g.height;
  return out.str();
}

// Boxes with texts and settings at the edges, shown by a program of their
// own; each is answered with its last button.
Transcript boxScript() {
  Transcript seen;
  Session session;  // scratch directories: no icon file in reach
  // Each request sets only what differs from the defaults: empty text, a trailing bar, a lone bar,
  // an empty line between two with no buttons, a stop icon, a file icon whose file is missing with
  // Yes/No on top, and every button.
  std::vector<MessageBoxRequest> requests(7);
  requests[0].text = "";
  requests[1].text = "ends with a bar|";
  requests[2].text = "|";
  requests[3].text = "a||b";
  requests[3].buttons = 0;
  requests[4].text = "Halt text";
  requests[4].caption = "Halt";
  requests[4].icon = Icon::Stop;
  requests[5].text = "Semaforo en Verde! |Continuar Esperando?";
  requests[5].caption = "Mensaje";
  requests[5].icon = Icon::File;
  requests[5].iconFile = "does-not-exist.ico";
  requests[5].buttons = kYes | kNo;
  requests[5].defaultButton = kNo;
  requests[5].style = kStyleOnTop;
  requests[6].text = "every button";
  requests[6].buttons = kAllButtons;
  requests[6].defaultButton = kRetry;
  // The program's main runs on another thread and appends each return value here; the mutex guards
  // the vector, which is read once the run has ended.
  std::mutex mutex;
  std::vector<int> returned;
  rt::Program program;
  program.main = [&] {
    for (const MessageBoxRequest& request : requests) {
      const int value = rt::messageBox(request);
      std::lock_guard lock(mutex);
      returned.push_back(value);
    }
  };
  // Constructing the run starts the program; the loop reads each box in turn and answers it with
  // its last button, which lets the program go on to its next request.
  rt::ProgramRun run(testLayer(), program);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const MessageBoxInfo box = session.nextBox();
    seen.push_back(describe(box));
    // The first number is the button chosen, written as 0 when the box lists none; the second is
    // what answer reported.
    seen.push_back("answer " + std::to_string(box.buttons.empty() ? 0 : box.buttons.back()) + " " +
                   std::to_string(session.ui().answer(box.buttons.back())));
  }
  // Sixty seconds bounds the wait for the program to end after its last box.
  EXPECT_TRUE(run.waitEnded(std::chrono::seconds(60)));
  std::lock_guard lock(mutex);
  seen.push_back("returned [" + joined(returned) + "]");
  return seen;
}

// The program itself: start-up boxes, menus, the launcher and the viewer,
// copy, the window list, moves and resizes, and the exit.
Transcript programScript() {
  Transcript seen;
  Session session;
  Automation& ui = session.ui();
  session.start();
  // The program shows two boxes before its frame; each is answered with its first button.
  for (int i = 0; i < 2; ++i) {
    const MessageBoxInfo box = session.nextBox();
    seen.push_back(describe(box));
    session.answer(box.buttons.at(0));
  }
  const WindowId frame = session.waitForWindow("Application");
  seen.push_back("menus [" + joined(ui.menuTitles()) + "]");
  for (int menu = 0; menu < static_cast<int>(ui.menuTitles().size()); ++menu)
    seen.push_back("entries [" + joined(ui.menuEntries(menu)) + "]");
  // Records what chooseMenu reports for kMenuTest, as the line's text says.
  seen.push_back("not an entry " + std::to_string(ui.chooseMenu(lumo::kMenuTest)));
  const bool highlighted = ui.highlightMenu(lumo::kMenuCopy);
  // The status zone fills only after the highlight, so it is awaited before it is read; otherwise
  // the layers could be caught at different moments.
  EXPECT_TRUE(waitUntil(ui, [&] { return !ui.statusZones().at(0).empty(); }));
  seen.push_back("highlight " + std::to_string(highlighted) + " status [" +
                 joined(ui.statusZones()) + "]");

  EXPECT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  const WindowId launcher = session.waitForWindow("Caption");
  // Each launcher control is recorded by kind number, text, geometry and picture, so any layout
  // difference between the layers shows here.
  for (const ControlInfo& control : ui.controls(launcher))
    seen.push_back("control " + std::to_string(static_cast<int>(control.kind)) + " \"" +
                   control.text + "\" at " + describe(control.geometry) + " picture " +
                   std::to_string(control.hasPicture));
  constexpr int kViewerButton = 3;
  EXPECT_TRUE(ui.press(launcher, kViewerButton));
  const WindowId viewer = session.waitForWindow("Global Queue");
  seen.push_back("headers [" + joined(ui.listHeaders(viewer, 1)) + "]");
  // The viewer's list fills after the window opens; only the number of lines and the first line
  // are recorded.
  EXPECT_TRUE(waitUntil(ui, [&] { return !ui.listLines(viewer, 1).empty(); }));
  const auto lines = ui.listLines(viewer, 1);
  seen.push_back("lines " + std::to_string(lines.size()) + " first [" + joined(lines.front()) +
                 "]");
  constexpr int kSecondLine = 2;
  // Lines are numbered from 1: kSecondLine selects the second line, whose text Copy then puts on
  // the clipboard.
  EXPECT_TRUE(ui.selectListLine(viewer, 1, kSecondLine));
  EXPECT_TRUE(ui.chooseMenu(lumo::kMenuCopy));
  EXPECT_TRUE(waitUntil(ui, [&] { return !ui.clipboard().empty(); }));
  seen.push_back("copied \"" + ui.clipboard() + "\"");
  // The frame has no lanes control, so this line records what readLanes gives for such a window.
  seen.push_back("lanes of the frame, which has none: " +
                 std::to_string(ui.readLanes(frame).size()));

  std::vector<std::string> kinds;
  for (const WindowInfo& window : ui.windows())
    kinds.push_back(std::to_string(static_cast<int>(window.kind)) + " " + window.caption);
  seen.push_back("windows [" + joined(kinds) + "]");
  seen.push_back("window list [" + joined(ui.windowList()) + "]");
  // The third geometry keeps the second's corner and asks for a smaller size, so its line records
  // only what each layer does with the size.
  const Geometry moves[] = {{10, 12, 150, 90}, {30, 24, 150, 90}, {30, 24, 120, 70}};
  for (const Geometry& wanted : moves) {
    EXPECT_TRUE(ui.moveTo(viewer, wanted));
    // A window the user cannot resize keeps its size: wait for the move.
    EXPECT_TRUE(waitUntil(ui,
                          [&] {
                            const Geometry now = ui.windowGeometry(viewer).value_or(Geometry{});
                            return now.x == wanted.x && now.y == wanted.y;
                          }))
        << describe(wanted) << " on " << backendName();
    seen.push_back("viewer at " + describe(ui.windowGeometry(viewer).value_or(Geometry{})));
  }
  // Maximise, then restore, waiting for each; the restored geometry shows where each layer puts
  // the viewer back.
  EXPECT_TRUE(ui.setWindowState(viewer, {true, false}));
  EXPECT_TRUE(waitUntil(ui, [&] { return ui.windowState(viewer)->maximized; }));
  EXPECT_TRUE(ui.setWindowState(viewer, {false, false}));
  EXPECT_TRUE(waitUntil(ui, [&] { return !ui.windowState(viewer)->maximized; }));
  seen.push_back("restored at " + describe(ui.windowGeometry(viewer).value_or(Geometry{})));

  // The viewer's closing is awaited before the frame closes, so the list after close no longer has
  // it.
  EXPECT_TRUE(ui.close(viewer));
  EXPECT_TRUE(session.waitForNoWindow("Global Queue"));
  seen.push_back("after close [" + joined(ui.windowList()) + "]");
  EXPECT_TRUE(ui.close(frame));
  EXPECT_TRUE(session.waitEnded());
  seen.push_back("ended " + std::to_string(session.ended()));
  return seen;
}

// Minimised wins when both flags are set.
std::string describe(const WindowState& state) {
  return state.minimized ? "minimised" : state.maximized ? "maximised" : "normal";
}

// The outer rectangles of windows, read as one step.
std::vector<Geometry> framesOf(Automation& ui, const std::vector<WindowId>& windows) {
  std::vector<Geometry> frames;
  // A window that reports no frame gets a default Geometry, so each index still matches its
  // window.
  for (const WindowId window : windows)
    frames.push_back(ui.windowFrame(window).value_or(Geometry{}));
  return frames;
}

// What Tile or Cascade did to the child windows: per window its state and
// whether it moved; then, for the moved ones, whether Tile stood them in one
// gapless row, or whether Cascade kept their sizes and where it put their
// corners relative to the first. (Tile's widths depend on the size of the
// frame's area, which decorations and fonts set on screen.) A dialog unit of
// rounding is allowed where pixels are turned into units.
std::string arrangingReport(Automation& ui, const std::vector<WindowId>& children,
                            const std::vector<Geometry>& before, bool tile) {
  // One dialog unit either way is allowed where a window's left edge should meet its neighbour's
  // right edge.
  constexpr int kRounding = 1;
  const std::vector<Geometry> after = framesOf(ui, children);
  std::ostringstream out;
  std::vector<std::size_t> moved;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const WindowState state = ui.windowState(children[i]).value_or(WindowState{});
    out << describe(state) << (after[i] == before[i] ? " kept" : " moved") << "; ";
    // moved holds every window that is not minimised, whether or not its frame changed; only those
    // enter the row and corner checks.
    if (!state.minimized) moved.push_back(i);
  }
  // With every window minimised, only the part for each window is returned.
  if (moved.empty()) return out.str();
  const Geometry& first = after[moved.front()];
  out << "first at " << first.x << "," << first.y;
  bool gapless = true, sizesKept = true;
  std::ostringstream corners;
  for (std::size_t k = 0; k < moved.size(); ++k) {
    const Geometry& g = after[moved[k]];
    // Corners are relative to the first: a window at 40,30 with the first at 20,10 writes "
    // 20,20".
    corners << " " << g.x - first.x << "," << g.y - first.y;
    sizesKept =
        sizesKept && g.width == before[moved[k]].width && g.height == before[moved[k]].height;
    // The first window has no left neighbour, so only the later ones are checked for the row.
    if (k == 0) continue;
    const Geometry& left = after[moved[k - 1]];
    // Gapless means on the first's top edge, at its height, and starting where the previous window
    // ends, within kRounding.
    gapless = gapless && g.y == first.y && g.height == first.height &&
              std::abs(g.x - (left.x + left.width)) <= kRounding;
  }
  if (tile)
    out << "; one gapless row " << gapless;
  else
    out << "; sizes kept " << sizesKept << "; corners" << corners.str();
  return out.str();
}

// Three launchers (the middle one minimised, the last maximised) are tiled
// and cascaded; a box that only its buttons end is dismissed; the frame is
// closed with the viewer it owns still open.
Transcript arrangingScript() {
  Transcript seen;
  Session session;
  Automation& ui = session.ui();
  const WindowId frame = session.startToFrame();
  std::vector<WindowId> launchers;
  // The count given to waitForWindow grows with each launcher, so each wait is for the newly
  // opened one.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
    launchers.push_back(session.waitForWindow("Caption", n));
  }
  // The middle launcher is minimised and the last maximised, so each report covers the normal,
  // minimised and maximised cases.
  EXPECT_TRUE(ui.setWindowState(launchers[1], {false, true}));
  EXPECT_TRUE(ui.setWindowState(launchers[2], {true, false}));
  EXPECT_TRUE(waitUntil(ui, [&] {
    return ui.windowState(launchers[1])->minimized && ui.windowState(launchers[2])->maximized;
  }));
  for (const int entry : {lumo::kMenuTile, lumo::kMenuCascade}) {
    const std::vector<Geometry> before = framesOf(ui, launchers);
    EXPECT_TRUE(ui.chooseMenu(entry));
    // The wait lasts until the maximised launcher is no longer maximised and some frame has
    // changed, so the report reads the arranged result.
    EXPECT_TRUE(waitUntil(ui, [&] {
      return !ui.windowState(launchers[2])->maximized && framesOf(ui, launchers) != before;
    }));
    const bool tile = entry == lumo::kMenuTile;
    seen.push_back((tile ? "tile: " : "cascade: ") + arrangingReport(ui, launchers, before, tile));
  }
  // Arrange Icons puts the minimised launcher at the left edge of the
  // frame's area, along its bottom; the others stay where they are.
  const std::vector<Geometry> beforeIcons = framesOf(ui, launchers);
  EXPECT_TRUE(ui.chooseMenu(lumo::kMenuArrangeIcons));
  // An x of 0 marks the minimised launcher at the left edge.
  EXPECT_TRUE(waitUntil(ui, [&] { return ui.windowFrame(launchers[1])->x == 0; }));
  const std::vector<Geometry> afterIcons = framesOf(ui, launchers);
  seen.push_back(
      "arrange icons: minimised at the left edge " + std::to_string(afterIcons[1].x == 0) +
      ", others kept " +
      std::to_string(afterIcons[0] == beforeIcons[0] && afterIcons[2] == beforeIcons[2]));

  // Help on Help and printer setup: each shown once, however often chosen.
  for (const int entry : {lumo::kMenuHelpOnHelp, lumo::kMenuHelpOnHelp, lumo::kMenuPrintSetup})
    EXPECT_TRUE(ui.chooseMenu(entry));
  // Help on Help is chosen twice and printer setup once, yet two dialogs are awaited.
  EXPECT_TRUE(waitUntil(ui, [&] { return ui.openDialogs().size() == 2; }));
  seen.push_back("dialogs [" + joined(ui.openDialogs()) + "]");

  EXPECT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Semaforos")));
  // Button 2 of the Semaforo window asks a question in a box, which is recorded before trying to
  // dismiss it.
  constexpr int kGreenLightButton = 2;
  EXPECT_TRUE(ui.press(session.waitForWindow("Semaforo"), kGreenLightButton));
  const MessageBoxInfo question = session.nextBox();
  seen.push_back(describe(question));
  // Records what dismissMessageBox reports and whether the same box, matched by id, is still
  // asking; kNo then answers it.
  seen.push_back("dismissed " + std::to_string(ui.dismissMessageBox()) + ", still asking " +
                 std::to_string(ui.messageBox().has_value() && ui.messageBox()->id == question.id));
  session.answer(kNo);

  constexpr int kViewerButton = 3;
  EXPECT_TRUE(ui.press(launchers[0], kViewerButton));
  session.waitForWindow("Global Queue");
  // The frame closes while the viewer it owns is still open; the line records whether the program
  // ended and how many windows are left.
  EXPECT_TRUE(ui.close(frame));
  EXPECT_TRUE(session.waitEnded());
  seen.push_back("closed with the viewer open: ended " + std::to_string(session.ended()) +
                 ", windows left " + std::to_string(ui.windows().size()));
  return seen;
}

// Counts the gain-focus events a window hears.
class FocusCount final : public WindowEvents {
 public:
  // Only gain-focus is counted; the counter is atomic so the test can read count() while events
  // arrive.
  void post(int code, int) override {
    if (code == kEventGainFocus) count_.fetch_add(1);
  }
  void postChosen(int, int) override {}
  int count() const { return count_.load(); }

 private:
  std::atomic<int> count_{0};
};

// A small child window whose only control, a button numbered 1, is what the script presses and
// selects.
WindowDefinition focusChild(std::string caption) {
  WindowDefinition d;
  d.kind = WindowKind::Child;
  d.caption = std::move(caption);
  d.width = 120;
  d.height = 60;
  d.controls = {
      {.kind = ControlKind::Button, .text = "Uno", .x = 4, .y = 4, .width = 40, .height = 14}};
  return d;
}

// Two child windows of a frame hear gain-focus when they become active, and
// only then: as they open, when selected, when a button of theirs is
// clicked; a second click in the active window tells nothing new.
Transcript focusScript() {
  Transcript seen;
  WindowLayer& layer = testLayer();
  Automation& ui = layer.automation();
  WindowDefinition frameDefinition;
  frameDefinition.kind = WindowKind::Frame;
  frameDefinition.caption = "Focus";
  frameDefinition.width = 400;
  frameDefinition.height = 300;
  FocusCount frameEvents, first, second;
  // The frame has no parent (0) and is shown before its children open.
  const WindowId frame = layer.open(frameDefinition, 0, frameEvents, {});
  layer.show(frame);
  const WindowId a = layer.open(focusChild("A"), frame, first, {});
  const WindowId b = layer.open(focusChild("B"), frame, second, {});
  const auto heard = [&] {
    return "A " + std::to_string(first.count()) + ", B " + std::to_string(second.count());
  };
  // Each child hears one gain-focus as it opens; the wait is on B, the later of the two.
  EXPECT_TRUE(waitUntil(ui, [&] { return second.count() == 1; })) << heard();
  seen.push_back("opened: " + heard());
  layer.select(a, 1);
  EXPECT_TRUE(waitUntil(ui, [&] { return first.count() == 2; })) << heard();
  seen.push_back("A selected: " + heard());
  EXPECT_TRUE(ui.press(b, 1));
  EXPECT_TRUE(waitUntil(ui, [&] { return second.count() == 2; })) << heard();
  seen.push_back("B clicked: " + heard());
  // A second press in B, which is already active, must add nothing; only the select that follows
  // raises A to 3.
  EXPECT_TRUE(ui.press(b, 1));
  layer.select(a, 1);
  EXPECT_TRUE(waitUntil(ui, [&] { return first.count() == 3; })) << heard();
  seen.push_back("B clicked again, then A selected: " + heard());
  // The frame goes before the FocusCount objects it posts to leave scope.
  layer.destroy(frame);
  return seen;
}

// The step race and the monitor open, answer their keys and buttons, and
// close, as the user sees them.
Transcript raceAndMonitorScript() {
  Transcript seen;
  Session session;
  Automation& ui = session.ui();
  const WindowId frame = session.startToFrame();
  EXPECT_TRUE(ui.chooseMenu(lumo::kMenuStepRace));
  const WindowId race = session.waitForWindow("Carrera Paso a Paso");
  std::vector<std::string> texts;
  for (const ControlInfo& control : ui.controls(race)) texts.push_back(control.text);
  seen.push_back("race controls [" + joined(texts) + "]");
  // Control 15 is the race's history list and control 2 steps B; each step adds one history line.
  constexpr int kHistory = 15;
  constexpr int kStepB = 2;
  EXPECT_TRUE(ui.pressKey(race, "A"));
  EXPECT_TRUE(waitUntil(ui, [&] { return ui.listLines(race, kHistory).size() == 1; }));
  EXPECT_TRUE(ui.press(race, kStepB));
  EXPECT_TRUE(waitUntil(ui, [&] { return ui.listLines(race, kHistory).size() == 2; }));
  seen.push_back("a key and a click: " + std::to_string(ui.listLines(race, kHistory).size()) +
                 " steps told");
  // Records what pressKey reports for a key the race does not answer.
  seen.push_back("no such key " + std::to_string(ui.pressKey(race, "Z")));
  // Backspace undoes the last step, leaving one line.
  EXPECT_TRUE(ui.pressKey(race, "Backspace"));
  EXPECT_TRUE(waitUntil(ui, [&] { return ui.listLines(race, kHistory).size() == 1; }));
  seen.push_back("undone: " + std::to_string(ui.listLines(race, kHistory).size()) + " step told");
  EXPECT_TRUE(ui.close(race));
  EXPECT_TRUE(session.waitForNoWindow("Carrera Paso a Paso"));

  EXPECT_TRUE(ui.chooseMenu(lumo::kMenuThreadMonitor));
  const WindowId monitor = session.waitForWindow("Monitor de Hilos");
  texts.clear();
  for (const ControlInfo& control : ui.controls(monitor))
    texts.push_back(std::to_string(static_cast<int>(control.kind)) + " " + control.text);
  seen.push_back("monitor controls [" + joined(texts) + "]");
  // The lanes fill on the monitor's timer; the wait is for the EsperaSemaforo lane to have a
  // description, and only its presence is recorded, since its text varies with timing.
  EXPECT_TRUE(waitUntil(ui, [&] {
    for (const Lane& lane : ui.readLanes(monitor))
      if (lane.name == "EsperaSemaforo" && !lane.description.empty()) return true;
    return false;
  }));
  seen.push_back("a lane for the thread waiting on GreenLight");
  EXPECT_TRUE(ui.close(monitor));
  EXPECT_TRUE(session.waitForNoWindow("Monitor de Hilos"));
  EXPECT_TRUE(ui.close(frame));
  EXPECT_TRUE(session.waitEnded());
  seen.push_back("ended " + std::to_string(session.ended()));
  return seen;
}

// A window is listed once its thread shows it, after it has taken its saved
// placement: nothing finds it, or acts on it, in a placement about to change.
Transcript showingScript() {
  Transcript seen;
  Session session;
  Automation& ui = session.ui();
  const WindowId frame = session.startToFrame();
  // A child window that ignores every event.
  struct NoEvents final : WindowEvents {
    void post(int, int) override {}
    void postChosen(int, int) override {}
  } events;
  WindowDefinition child;
  child.kind = WindowKind::Child;
  child.caption = "Sin mostrar";
  child.width = 100;
  child.height = 60;
  WindowLayer& layer = testLayer();
  const WindowId opened = layer.open(child, frame, events, {});
  const auto listed = [&] {
    for (const WindowInfo& window : ui.windows())
      if (window.id == opened) return true;
    return false;
  };
  // Opened but not shown, the child must not be listed yet.
  EXPECT_FALSE(listed());
  seen.push_back("listed before it shows " + std::to_string(listed()));
  // The placement, a normal rectangle and the maximised state, is given before show, so the listed
  // window is already maximised.
  layer.place(opened, {{10, 10, 100, 60}, {.maximized = true}});
  layer.show(opened);
  EXPECT_TRUE(waitUntil(ui, listed));
  seen.push_back("listed once shown, in its placement: maximised " +
                 std::to_string(ui.windowState(opened)->maximized));
  layer.destroy(opened);
  EXPECT_TRUE(ui.close(frame));
  EXPECT_TRUE(session.waitEnded());
  return seen;
}

// Compares step by step over the longer transcript, writing "(nothing)" where one ran out, so a
// missing line is reported at its step rather than as a size mismatch.
void expectSame(const Transcript& headless, const Transcript& qt) {
  for (std::size_t i = 0; i < std::max(headless.size(), qt.size()); ++i)
    EXPECT_EQ(i < headless.size() ? headless[i] : "(nothing)", i < qt.size() ? qt[i] : "(nothing)")
        << "step " << i << ": in memory, then Qt";
}

// Switches the layer for one script and back to the in-memory one afterwards, so the Qt choice
// never carries into the next script; an empty transcript fails.
Transcript runOn(Backend backend, Transcript (*script)()) {
  useBackend(backend);
  Transcript seen = script();
  useBackend(Backend::Headless);
  EXPECT_FALSE(seen.empty());
  return seen;
}

TEST(Conformance, MessageBoxesLookTheSameOnBothLayers) {
  expectSame(runOn(Backend::Headless, boxScript), runOn(Backend::Qt, boxScript));
}

TEST(Conformance, ArrangingDismissingAndClosingAgreeOnBothLayers) {
  expectSame(runOn(Backend::Headless, arrangingScript), runOn(Backend::Qt, arrangingScript));
}

TEST(Conformance, AWindowIsListedOnceShownInItsPlacementOnBothLayers) {
  expectSame(runOn(Backend::Headless, showingScript), runOn(Backend::Qt, showingScript));
}

TEST(Conformance, WindowsGainTheFocusAlikeOnBothLayers) {
  expectSame(runOn(Backend::Headless, focusScript), runOn(Backend::Qt, focusScript));
}

TEST(Conformance, TheStepRaceAndTheMonitorAgreeOnBothLayers) {
  expectSame(runOn(Backend::Headless, raceAndMonitorScript),
             runOn(Backend::Qt, raceAndMonitorScript));
}

TEST(Conformance, TheProgramLooksTheSameOnBothLayers) {
  expectSame(runOn(Backend::Headless, programScript), runOn(Backend::Qt, programScript));
}

}  // namespace

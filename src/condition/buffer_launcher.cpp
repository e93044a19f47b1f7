/*
 * Lays out the producer-consumer lesson's window and reacts to it. The definition places the four
 * thread buttons two per row, then the one-condition check button, then the list, all numbered in
 * that order. BufferLauncher maps an accepted control back to its button or to the check button.
 * On each show it gathers the sleepers of every condition to fill the shared LinesBoard.
 * TestProductorConsumidor creates that board, binds it to the list and runs the window.
 */
#include "condition/buffer_launcher.h"

#include <iterator>

#include "condition/buffer_lines.h"
#include "condition/buffer_thread_window.h"
#include "condition/condition_buffer.h"
#include "condition/condition_threads.h"
#include "runtime/threads/start.h"
#include "runtime/windowing/window.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/refreshed_window.h"
#include "window_skeleton/test_window_look.h"

namespace lumo {
namespace {

struct ThreadButton {
  const char* label;
  const char* text;
  rt::Procedure procedure;
};
// The order sets the numbering: entry i is control i + 1, both in the definition loop and in
// takeAccepted.
const ThreadButton kThreadButtons[] = {
    {"?PRODUCTOR", "Productor", Productor},
    {"?CONSUMIDOR", "Consumidor", Consumidor},
    {"?CONIF", "Consumidor con if", ConsumidorConIf},
    {"?SINCERROJO", "Consumidor sin cerrojo", ConsumidorSinCerrojo},
};
constexpr int kThreadButtonCount = static_cast<int>(std::size(kThreadButtons));
// The controls after the buttons, numbered from 1 in the window.
constexpr int kOneConditionCheck = kThreadButtonCount + 1;
constexpr int kBufferList = kOneConditionCheck + 1;

// Where the controls stand, in dialog units: the buttons two by two, the
// check button under them, the list under that.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 100, kButtonHeight = 18, kButtonGap = 4;
// Worked out: the check button sits at 8 + 2 × 22 = 52 and the list at 52 + 12 + 4 = 68; the width
// is 16 + 200 + 4 = 220 and the height 68 + 84 + 8 = 160.
constexpr int kCheckTop = kMargin + 2 * (kButtonHeight + kButtonGap);
constexpr int kCheckHeight = 12;
constexpr int kListTop = kCheckTop + kCheckHeight + kButtonGap;
constexpr int kListHeight = 84;
constexpr int kWidth = 2 * kMargin + 2 * kButtonWidth + kButtonGap;
constexpr int kHeight = kListTop + kListHeight + kMargin;

// The list follows the threads ten times a second.
constexpr rt::ui::TimerInterval kRefresh{10};

class BufferLauncher final : public RefreshedWindow {
 public:
  BufferLauncher(rt::Window& window, LinesBoard& board)
      : RefreshedWindow("TestProductorConsumidor", window), board_(board) {}

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    const int control = rt::acceptedControl();
    // Controls 1 to 4 are the buttons, so control - 1 indexes kThreadButtons; each press starts
    // another thread.
    if (control >= 1 && control <= kThreadButtonCount) {
      rt::start(kThreadButtons[control - 1].procedure, kProcedureStack);
    } else if (control == kOneConditionCheck) {
      ConditionBuffer& buffer = conditionBuffer();
      buffer.useOneCondition(!buffer.oneCondition());
      // Redraws at once so the conditions line shows the flipped mode.
      show();
    }
    return level;
  }

 private:
  void show() override {
    std::vector<std::uint32_t> asleep;
    // Puts every condition's sleepers in one list, which bufferLines checks each asleep-looking
    // thread against.
    for (const ConditionLine& condition : conditionBuffer().conditions())
      asleep.insert(asleep.end(), condition.sleepers.begin(), condition.sleepers.end());
    board_.show(bufferLines(conditionBuffer().picture(), bufferThreads(), asleep, bufferNews()));
  }

  LinesBoard& board_;
};

}  // namespace

rt::ui::WindowDefinition testProductorConsumidorDefinition(bool oneCondition) {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, "Productor-Consumidor", kWidth, kHeight);
  d.attributes.timer = kRefresh.count();
  for (int i = 0; i < kThreadButtonCount; ++i)
    d.controls.push_back(testButton(
        kThreadButtons[i].label, kThreadButtons[i].text,
        {kMargin + (i % 2) * (kButtonWidth + kButtonGap),
         kMargin + (i / 2) * (kButtonHeight + kButtonGap), kButtonWidth, kButtonHeight}));
  // Starts checked to match the buffer's current mode, the one a click flips.
  d.controls.push_back({.kind = rt::ui::ControlKind::Check,
                        .label = "?UNASOLA",
                        .text = "Una sola condición",
                        .x = kMargin,
                        .y = kCheckTop,
                        .width = kButtonWidth,
                        .height = kCheckHeight,
                        .checked = oneCondition});
  d.controls.push_back(testList("?BUFFER", "Buffer e hilos",
                                {kMargin, kListTop, kWidth - 2 * kMargin, kListHeight}, "400L(2)"));
  return d;
}

void TestProductorConsumidor() {
  LinesBoard board;
  runProcedure<BufferLauncher>(
      testProductorConsumidorDefinition(conditionBuffer().oneCondition()),
      [&](rt::Window& window) { window.bindList(kBufferList, &board); }, board);
}

}  // namespace lumo

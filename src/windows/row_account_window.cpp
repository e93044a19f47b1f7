#include "windows/row_account_window.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "race_account/account_text.h"
#include "race_account/row_account.h"
#include "runtime/capture/thread_capture.h"
#include "shared_state/global_queue.h"
#include "step_race/lines_board.h"
#include "window_skeleton/procedure_window.h"
#include "windows/test_window_look.h"

namespace lumo {
namespace {

constexpr int kAccountList = 1;
constexpr int kRefreshButton = 2;
constexpr int kWidth = 480;
constexpr int kHeight = 220;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 14;
constexpr int kMargin = 4;

// A thread as the capture names it ("AccesoInseguro 2"), taking QueueLock
// when it has entered it at least once.
Who capturedThread(std::uint32_t thread) {
  for (const std::shared_ptr<rt::capture::ThreadCapture>& capture : rt::capture::allCaptures())
    if (capture->thread() == thread)
      return {.name = capture->name(), .takesQueueLock = capture->counters().lockEntries > 0};
  return {.name = "el hilo " + std::to_string(thread)};
}

class RowAccountWindow final : public ProcedureWindow {
 public:
  RowAccountWindow(rt::Window& window, int row, LinesBoard& lines)
      : ProcedureWindow("FilaExplicada", window), row_(row), lines_(lines) {
    show();
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    if (rt::acceptedControl() == kRefreshButton) show();
    return level;
  }

 private:
  // A snapshot of the row: read without the lock and without writing, so
  // that looking never disturbs the race.
  void show() {
    std::vector<ShownLine> shown;
    if (const std::optional<RowAccount> account = takeAccount(GlobalQueue, row_)) {
      for (std::string& line : accountLines(*account, capturedThread))
        shown.push_back({std::move(line), {}});
    } else {
      shown.push_back({"La fila " + std::to_string(row_) + " no está en la cola", {}});
    }
    lines_.show(std::move(shown));
  }

  const int row_;
  LinesBoard& lines_;
};

}  // namespace

rt::ui::WindowDefinition filaExplicadaDefinition(int row) {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Owned, accountCaption(row), kWidth, kHeight);
  const int listY = kMargin + kButtonHeight + kMargin;
  d.controls = {
      {.kind = rt::ui::ControlKind::List,
       .label = "?CUENTA",
       .text = accountCaption(row),
       .x = kMargin,
       .y = listY,
       .width = kWidth - 2 * kMargin,
       .height = kHeight - listY - kMargin,
       .format = std::to_string(kWidth - 2 * kMargin - 4) + "L(2)~Cómo llegó a estar así~@s200@"},
      testButton("?ACTUALIZAR", "&Actualizar", {kMargin, kMargin, kButtonWidth, kButtonHeight},
                 "F5"),
  };
  return d;
}

void FilaExplicada(int row) {
  // On the heap: a program thread's stack is small. It outlives the window.
  auto lines = std::make_unique<LinesBoard>();
  runProcedure<RowAccountWindow>(
      filaExplicadaDefinition(row),
      [&lines](rt::Window& window) { window.bindList(kAccountList, lines.get()); }, row, *lines);
}

}  // namespace lumo

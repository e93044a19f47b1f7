#include "windows/row_account_window.h"

#include <map>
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
constexpr int kMargin = 4;
// What the list's own frame takes of its width, beside its one column.
constexpr int kListFrame = 4;

// The program's threads as their captures name them ("AccesoInseguro 2"),
// each taking QueueLock when it has entered it at least once; read once
// for an account, which names its threads many times over.
WhoIs capturedThreads() {
  std::map<std::uint32_t, Who> known;
  for (const std::shared_ptr<rt::capture::ThreadCapture>& capture : rt::capture::allCaptures())
    known[capture->thread()] = {.name = capture->name(),
                                .takesQueueLock = capture->counters().lockEntries > 0};
  return [known = std::move(known)](std::uint32_t thread) {
    const auto found = known.find(thread);
    return found != known.end() ? found->second : Who{.name = "el hilo " + std::to_string(thread)};
  };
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
      for (std::string& line : accountLines(*account, capturedThreads()))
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
  const int listY = kMargin + kSmallButtonHeight + kMargin;
  d.controls = {
      testList(
          "?CUENTA", accountCaption(row),
          {kMargin, listY, kWidth - 2 * kMargin, kHeight - listY - kMargin},
          std::to_string(kWidth - 2 * kMargin - kListFrame) + "L(2)~Cómo llegó a estar así~@s200@"),
      testButton("?ACTUALIZAR", "&Actualizar", {kMargin, kMargin, kButtonWidth, kSmallButtonHeight},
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

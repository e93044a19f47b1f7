#include "race/row_account_window.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "race/replay_window.h"
#include "race_account/account_text.h"
#include "race_account/replay_plan.h"
#include "race_account/replay_text.h"
#include "race_account/row_account.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/queue/record_queue.h"
#include "runtime/threads/start.h"
#include "shared_state/first_damage.h"
#include "shared_state/global_queue.h"
#include "stepping/lines_board.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"

namespace lumo {
namespace {

constexpr int kAccountList = 1;
constexpr int kRefreshButton = 2;
constexpr int kReplayButton = 3;
constexpr int kWidth = 480;
constexpr int kHeight = 220;
constexpr int kButtonWidth = 60;
constexpr int kReplayButtonWidth = 90;
constexpr int kMargin = 4;
// What the list's own frame takes of its width, beside its one column.
constexpr int kListFrame = 4;

// The program's threads as their captures name them ("AccesoInseguro 2"),
// each taking QueueLock when it has entered it at least once; read once
// for an account, which names its threads many times over.
WhoIs capturedThreads() {
  std::map<std::uint32_t, Who> known;
  for (const std::shared_ptr<rt::capture::ThreadCapture>& capture : rt::capture::allCaptures())
    known[capture->number()] = {.name = capture->name(),
                                .takesQueueLock = capture->counters().lockEntries > 0};
  return [known = std::move(known)](std::uint32_t thread) {
    const auto found = known.find(thread);
    return found != known.end() ? found->second : Who{.name = rt::capture::unnamedThread(thread)};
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
    if (rt::acceptedControl() == kReplayButton) replay();
    return level;
  }

 private:
  // The row's first damage since the refill, kept as it happened, and a
  // snapshot of the row now: read without the lock and without writing,
  // so that looking never disturbs the race. The replay plays the first
  // damage when there is one.
  void show() {
    std::vector<ShownLine> shown;
    plan_ = NoReplay::Undamaged;
    if (const std::optional<RowAccount> now = takeAccount(GlobalQueue, row_)) {
      const WhoIs whoIs = capturedThreads();
      const std::optional<FirstDamage> first = firstDamageOf(row_);
      const std::optional<RowAccount> then =
          first ? std::optional(accountOf(first->provenance, Reach::LastWriteBack)) : std::nullopt;
      std::vector<std::string> lines;
      if (then)
        lines = firstDamageLines({.first = *first,
                                  .then = *then,
                                  .now = *now,
                                  .rewrites = rewritesSince(row_, *first),
                                  .presentChain = rt::RecordQueue::recordingSwitchedOn()},
                                 whoIs);
      else
        lines = accountLines(*now, whoIs);
      if (!then && !now->damaged()) lines.insert(lines.begin(), noFirstDamageLine(row_));
      for (std::string& line : lines) shown.push_back({std::move(line), {}});
      plan_ = planReplay(then ? *then : *now);
      if (const ReplayPlan* plan = std::get_if<ReplayPlan>(&plan_))
        for (std::size_t w = 0; w < standsFor_.size(); ++w)
          standsFor_[w] = plan->threads[w] == 0 ? "un hilo que el registro no nombra"
                                                : whoIs(plan->threads[w]).name;
      shown.push_back({"", {}});
      shown.push_back({replayOffer(plan_), {}});
    } else {
      shown.push_back({"La fila " + std::to_string(row_) + " no está en la cola", {}});
    }
    lines_.show(std::move(shown));
  }

  // The snapshot's story in a step race of its own, on a thread of its own.
  void replay() {
    if (const ReplayPlan* plan = std::get_if<ReplayPlan>(&plan_))
      rt::start([plan = *plan, standsFor = standsFor_] { RepeticionPasoAPaso(plan, standsFor); },
                kProcedureStack);
  }

  const int row_;
  LinesBoard& lines_;
  std::variant<ReplayPlan, NoReplay> plan_ = NoReplay::Undamaged;
  StandsFor standsFor_;
};

}  // namespace

rt::ui::WindowDefinition filaExplicadaDefinition(int row) {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Owned, accountCaption(row), kWidth, kHeight);
  const int listY = kMargin + kSmallButtonHeight + kMargin;
  d.controls = {
      testList("?CUENTA", accountCaption(row),
               {kMargin, listY, kWidth - 2 * kMargin, kHeight - listY - kMargin},
               // No picture: an account's sentences are shown whole, however long.
               std::to_string(kWidth - 2 * kMargin - kListFrame) + "L(2)~Cómo llegó a estar así~"),
      testButton("?ACTUALIZAR", "&Actualizar", {kMargin, kMargin, kButtonWidth, kSmallButtonHeight},
                 "F5"),
      testButton(
          "?REPRODUCIR", "&Reproducir paso a paso",
          {kMargin + kButtonWidth + kMargin, kMargin, kReplayButtonWidth, kSmallButtonHeight}),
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

// The queue viewer: one line per row with the exact texts, live refresh
// after a refill, its own top-level window, and "&Copy" of a line, which
// keeps the focus a click gave it when the window's opening is taken late.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "race_account/replay_plan.h"
#include "race_account/row_account.h"
#include "runtime/queue/record_queue.h"
#include "runtime/windowing/current_layer.h"
#include "shared_state/first_damage.h"
#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"
#include "step_window/step_window.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool showsTheRefilledRows(const std::vector<std::vector<std::string>>& lines) {
  if (lines.size() != 100) return false;
  for (int n = 1; n <= 100; ++n) {
    const auto& line = lines[static_cast<std::size_t>(n - 1)];
    if (line.size() != 3 || trimmed(line[0]) != std::to_string(n) ||
        line[1] != "Test " + std::to_string(n) || trimmed(line[2]) != "TEST " + std::to_string(n))
      return false;
  }
  return true;
}

// "Ver Queue" on the launcher; the viewer it opens.
rt::ui::WindowId openViewer(Session& session, rt::ui::WindowId launcher) {
  constexpr int kViewerButton = 3;
  EXPECT_TRUE(session.ui().press(launcher, kViewerButton));
  return session.waitForWindow("Global Queue");
}

}  // namespace

TEST(QueueViewer, ListsEveryRowAndFollowsARefill) {
  Session session;
  const auto launcher = session.openLauncher();
  auto& ui = session.ui();
  const auto viewer = openViewer(session, launcher);
  EXPECT_THAT(ui.listHeaders(viewer, 1), testing::ElementsAre("C 0", "C 1", "C 2"));
  EXPECT_TRUE(showsTheRefilledRows(ui.listLines(viewer, 1)));
  // Not a child window: the window list does not name it.
  const auto listed = ui.windowList();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Global Queue"), 0);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Caption"), 1);

  // Unsafe writers mix rows up; a second launcher's refill puts them back,
  // and the viewer shows it after the next refresh.
  ASSERT_TRUE(ui.press(launcher, 2));
  ASSERT_TRUE(ui.press(launcher, 2));
  session.waitForWindow("Modificando Global Queue", 2);
  for (const auto& w : ui.windows()) {
    if (w.caption == "Modificando Global Queue") {
      ASSERT_TRUE(ui.close(w.id));
    }
  }
  ASSERT_TRUE(session.waitForNoWindow("Modificando Global Queue"));
  const int redraws = ui.listRedraws(viewer, 1);
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  session.waitForWindow("Caption", 2);
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    return ui.listRedraws(viewer, 1) > redraws && showsTheRefilledRows(ui.listLines(viewer, 1));
  }));

  // The second launcher takes the focus when its thread gets to it, which
  // may be after the line was selected: as a user would, select and copy
  // again until the copy lands.
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    return ui.selectListLine(viewer, 1, 5) && ui.chooseMenu(lumo::kMenuCopy) &&
           !ui.clipboard().empty();
  }));
  const std::string copied = ui.clipboard();
  EXPECT_EQ(trimmed(copied.substr(0, copied.find('\t'))), "5");
  EXPECT_NE(copied.find("\tTest 5\t"), std::string::npos) << copied;
  session.exitProgram();
}

// A window's thread gives a control the focus as it takes the window's
// opening, in its own time, which on a busy machine may come after the
// user's first click: the line clicked keeps the focus, and "&Copy" copies
// it.
TEST(QueueViewer, ALineClickedBeforeTheWindowsOpeningIsTakenKeepsTheFocus) {
  Session session;
  const auto launcher = session.openLauncher();
  auto& ui = session.ui();
  const auto viewer = openViewer(session, launcher);
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.listLines(viewer, 1).size() == 100; }));
  ASSERT_TRUE(ui.selectListLine(viewer, 1, 7));
  constexpr int kRecordButton = 2;
  rt::windowLayer().select(viewer, kRecordButton);  // the opening, taken late
  ASSERT_TRUE(ui.chooseMenu(lumo::kMenuCopy));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    return ui.clipboard().find("\tTest 7\t") != std::string::npos;
  })) << ui.clipboard();
  session.exitProgram();
}

// The viewer's switch says whether the queue records where its words come
// from; choosing a row opens its account, "Fila N", as a window of its own.
TEST(QueueViewer, ChoosingARowOpensItsAccountAndTheSwitchSaysWhetherOriginsAreRecorded) {
  Session session;
  const auto launcher = session.openLauncher();
  auto& ui = session.ui();
  const auto viewer = openViewer(session, launcher);
  const auto switchText = [&] { return ui.controls(viewer).at(1).text; };
  EXPECT_EQ(switchText(), "Registrar &origen: no");
  ASSERT_TRUE(ui.press(viewer, 2));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] { return switchText() == "Registrar &origen: sí"; }));

  EXPECT_FALSE(ui.chooseListLine(viewer, 1, 101));
  ASSERT_TRUE(ui.chooseListLine(viewer, 1, 7));
  const auto account = session.waitForWindow("Fila 7");
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    const auto lines = ui.listLines(account, 1);
    return !lines.empty() &&
           lines.front().front() == "La fila 7 no se ha dañado desde el último llenado.";
  }));
  const auto lines = ui.listLines(account, 1);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1].front(), "La fila 7 está intacta: cada campo es suyo.");
  EXPECT_EQ(lines[2].front(), "C0 = 7: sus propios bytes");
  ASSERT_TRUE(ui.press(account, 2));  // "Actualizar"
  EXPECT_TRUE(ui.close(account));
  ASSERT_TRUE(ui.press(viewer, 2));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] { return switchText() == "Registrar &origen: no"; }));

  // A second viewer's switch, turned on, turns recording on for all: the
  // first viewer says so too, at its next look for a pause.
  ASSERT_TRUE(ui.press(launcher, 3));
  const auto other = session.waitForWindow("Global Queue", 2);
  ASSERT_TRUE(ui.press(other, 2));
  ASSERT_TRUE(rt::ui::waitUntil(ui, [] { return rt::RecordQueue::recording(); }));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] { return switchText() == "Registrar &origen: sí"; }));
  ASSERT_TRUE(ui.press(viewer, 2));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [] { return !rt::RecordQueue::recording(); }));
  session.exitProgram();
}

// With the defaults, a damaged row's account leads with its first damage,
// which replays in "Carrera Paso a Paso": "Siguiente" takes the replay's
// steps until the table row that stands for the queue's row has the same
// kind of damage.
TEST(QueueViewer, ADamagedRowsFirstDamageReplaysStepByStepToTheSameKindOfDamage) {
  Session session;
  const auto launcher = session.openLauncher();
  auto& ui = session.ui();
  const auto viewer = openViewer(session, launcher);
  ASSERT_TRUE(ui.press(launcher, 2));
  ASSERT_TRUE(ui.press(launcher, 2));
  // A damaged row whose first damage the record tells whole, with the two
  // threads that shared the buffer, and that the race can play: a few first
  // damages come of copies that crossed, which the record cannot tell whole
  // (the unit tests count how few), and the heading then names no pair; a
  // field of a few holds bytes of two rows, which the race cannot give.
  const auto toldWhole = [](int r) {
    const std::optional<lumo::FirstDamage> first = lumo::firstDamageOf(r);
    if (!first) return false;
    const lumo::RowAccount then = lumo::accountOf(first->provenance, lumo::Reach::LastWriteBack);
    return then.threads.size() >= 2 &&
           std::holds_alternative<lumo::ReplayPlan>(lumo::planReplay(then));
  };
  int row = 0;
  ASSERT_TRUE(rt::ui::waitUntil(
      ui,
      [&] {
        for (int r = 1; r <= lumo::kQueueRows && row == 0; ++r)
          if (lumo::rowStateAt(lumo::GlobalQueue, r).value_or(lumo::RowState::Own) !=
                  lumo::RowState::Own &&
              toldWhole(r))
            row = r;
        return row != 0;
      },
      std::chrono::seconds(120)));

  ASSERT_TRUE(ui.chooseListLine(viewer, 1, row));
  const auto account = session.waitForWindow("Fila " + std::to_string(row));
  std::vector<std::vector<std::string>> told;
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] {
    told = ui.listLines(account, 1);
    return !told.empty();
  }));
  ASSERT_THAT(told.front().front(), testing::MatchesRegex("Primer daño, a los [0-9.]+ ms del "
                                                          "llenado: .* y .* usaron el buffer a "
                                                          "la vez"));
  ASSERT_GE(told.size(), 2u);
  const std::string state = told[1].front();
  ASSERT_THAT(state, testing::AnyOf(testing::StartsWith("Quedó alterada"),
                                    testing::StartsWith("Quedó rota")));
  const std::string offer = told.back().front();
  ASSERT_THAT(offer, testing::StartsWith("\"Reproducir paso a paso\""));
  ASSERT_TRUE(ui.press(account, 3));  // "Reproducir paso a paso"
  const auto race = session.waitForWindow("Carrera Paso a Paso");
  const auto replayed = [&] {
    const auto lines = ui.listLines(race, lumo::kReplayList);
    return lines.empty() ? std::string() : lines.front().front();
  };
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return replayed().starts_with("Siguiente"); }));
  // The replay says whether it plays the record's own steps, as the offer did.
  const auto replayLines = ui.listLines(race, lumo::kReplayList);
  const bool asTold = std::any_of(replayLines.begin(), replayLines.end(), [](const auto& line) {
    return line.front() == "Los pasos del registro, tal como ocurrieron";
  });
  EXPECT_EQ(asTold, offer.find("repite estos pasos") != std::string::npos) << offer;
  for (int step = 0; step < 100 && !replayed().starts_with("Repetición terminada"); ++step) {
    const std::string before = replayed();
    ASSERT_TRUE(ui.press(race, lumo::kNextButton));
    ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return replayed() != before; })) << before;
  }
  const std::string end = replayed();
  ASSERT_THAT(end, testing::StartsWith("Repetición terminada: la fila "));
  const int tableRow = std::stoi(end.substr(std::string("Repetición terminada: la fila ").size()));
  const auto table = ui.markedLines(race, lumo::kTableList);
  ASSERT_GE(table.size(), static_cast<std::size_t>(tableRow));
  const std::string damage(table[static_cast<std::size_t>(tableRow - 1)].mark.description);
  std::string toldText;
  for (const auto& line : told) toldText += "\n" + line.front();
  EXPECT_EQ(damage, state.starts_with("Quedó alterada") ? "fila alterada" : "fila rota")
      << toldText;
  session.exitProgram();
}

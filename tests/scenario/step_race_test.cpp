// The step-by-step race window, driven as a user drives it: the shortest
// order of steps tears a row and the table, the buffer, both programs, the
// history and the goal show it; undo takes the step back; with the lock a
// writer that must wait says so and cannot move; closing the program while
// a writer is held at a step point ends it. Its "Interbloqueo" scenario
// deadlocks in the fewest steps, shows the cycle and the locks, and "Mismo
// orden" makes the goal impossible, saying why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "step_window/step_window.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

using namespace lumo;

rt::ui::WindowId openStepRace(Session& session) {
  session.startToFrame();
  EXPECT_TRUE(session.ui().chooseMenu(kMenuStepRace));
  return session.waitForWindow("Carrera Paso a Paso");
}

std::vector<std::string> texts(Session& session, rt::ui::WindowId window, int list) {
  std::vector<std::string> result;
  for (const auto& line : session.ui().listLines(window, list)) result.push_back(line.at(0));
  return result;
}

// A list's texts once they are as expected, or as they stand when the wait
// gives up. A list's lines are counted again at its own next refresh, which
// may come after another list's: one list showing a step does not mean that
// another whose number of lines changed shows it yet.
std::vector<std::string> textsWhen(Session& session, rt::ui::WindowId window, int list,
                                   const std::vector<std::string>& expected) {
  std::vector<std::string> seen;
  rt::ui::waitUntil(session.ui(),
                    [&] { return (seen = texts(session, window, list)) == expected; });
  return seen;
}

bool historyHas(Session& session, rt::ui::WindowId window, std::size_t lines) {
  return rt::ui::waitUntil(
      session.ui(), [&] { return session.ui().listLines(window, kHistoryList).size() == lines; });
}

void press(Session& session, rt::ui::WindowId window, std::initializer_list<int> controls) {
  for (int control : controls) ASSERT_TRUE(session.ui().press(window, control));
}

// The line of a list marked with description, or "" when none is.
std::string markedLine(Session& session, rt::ui::WindowId window, int list,
                       std::string_view description) {
  for (const auto& line : session.ui().markedLines(window, list))
    if (line.mark.description == description) return line.texts.at(0);
  return {};
}

}  // namespace

TEST(StepRaceWindow, OpensWithTheFilledTableAndBothWritersBeforeTheirDraw) {
  Session session;
  const auto window = openStepRace(session);
  auto& ui = session.ui();
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.listLines(window, kTableList).size() == 4; }));
  const auto table = ui.markedLines(window, kTableList);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].texts.at(1), "Test " + std::to_string(i + 1));
    EXPECT_EQ(table[i].mark, rt::ui::LineMark{});
  }
  EXPECT_THAT(texts(session, window, kBufferList),
              testing::ElementsAre("Actual: 4", "C0: 4 (de la fila 4)", "C1: Test 4 (de la fila 4)",
                                   "C2: TEST 4 (de la fila 4)", "n de A: -", "n de B: -"));
  EXPECT_THAT(texts(session, window, kGoalList),
              testing::ElementsAre("Meta: Consigue una fila alterada", "Con QueueLock: no"));
  EXPECT_EQ(markedLine(session, window, kProgramAList, "siguiente paso"), "n := random(1, 4)");
  EXPECT_TRUE(ui.listLines(window, kHistoryList).empty());
  const auto controls = ui.controls(window);
  ASSERT_GE(controls.size(), static_cast<std::size_t>(kLockButton));
  EXPECT_EQ(controls[kStepAButton - 1].text, "Paso &A");
  EXPECT_EQ(controls[kUndoButton - 1].text, "&Deshacer ←");
  session.exitProgram();
}

TEST(StepRaceWindow, EightStepsTearARowAndUndoTakesTheLastBack) {
  Session session;
  const auto window = openStepRace(session);
  // A reads row 1 whole and makes it current; B copies C0 of row 2 into the
  // shared buffer; A writes that C0 back into row 1.
  press(session, window,
        {kRow1Button, kStepAButton, kStepAButton, kStepAButton, kStepAButton, kStepAButton,
         kRow2Button, kStepBButton, kStepBButton, kStepAButton});
  ASSERT_TRUE(historyHas(session, window, 8));
  auto& ui = session.ui();
  EXPECT_THAT(texts(session, window, kHistoryList),
              testing::ElementsAre("8. A copia C0 del buffer a la fila 1",
                                   "7. B copia C0 de la fila 2 al buffer", "6. B toma la fila 2",
                                   "5. A pone actual := 1", "4. A copia C2 de la fila 1 al buffer",
                                   "3. A copia C1 de la fila 1 al buffer",
                                   "2. A copia C0 de la fila 1 al buffer", "1. A toma la fila 1"));
  const auto table = ui.markedLines(window, kTableList);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].mark.description, "fila rota");
  EXPECT_EQ(table[0].mark.tone, rt::ui::LineTone::Alert);
  EXPECT_EQ(table[0].texts.at(1), "Test 1");
  EXPECT_THAT(texts(session, window, kBufferList),
              testing::ElementsAre("Actual: 1", "C0: 2 (de la fila 2)", "C1: Test 1 (de la fila 1)",
                                   "C2: TEST 1 (de la fila 1)", "n de A: 1", "n de B: 2"));
  EXPECT_EQ(markedLine(session, window, kProgramAList, "siguiente paso"),
            "fila[actual].C1 := buffer.C1");
  EXPECT_EQ(markedLine(session, window, kProgramBList, "siguiente paso"),
            "buffer.C1 := fila[n].C1");
  EXPECT_EQ(texts(session, window, kGoalList).at(0), "Meta: Consigue una fila alterada");

  press(session, window, {kUndoButton});
  ASSERT_TRUE(historyHas(session, window, 7));
  EXPECT_EQ(ui.markedLines(window, kTableList)[0].mark, rt::ui::LineMark{});
  EXPECT_EQ(texts(session, window, kGoalList).at(1), "Deshecho: A copia C0 del buffer a la fila 1");
  EXPECT_EQ(markedLine(session, window, kProgramAList, "siguiente paso"),
            "fila[actual].C0 := buffer.C0");
  press(session, window, {kResetButton});
  ASSERT_TRUE(historyHas(session, window, 0));
  // Its close box ends the window, and both writers held at a step point.
  press(session, window, {kStepAButton, kStepBButton});
  ASSERT_TRUE(historyHas(session, window, 2));
  ASSERT_TRUE(session.ui().close(window));
  EXPECT_TRUE(session.waitForNoWindow("Carrera Paso a Paso"));
  session.exitProgram();
}

TEST(StepRaceWindow, EveryButtonHasAKeyOfItsOwnThatWorksWhereverTheFocusIs) {
  Session session;
  const auto window = openStepRace(session);
  auto& ui = session.ui();
  // A click on the table keeps the focus there, even when the window's
  // thread takes the window's opening after it.
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return !ui.listLines(window, kTableList).empty(); }));
  ASSERT_TRUE(ui.selectListLine(window, kTableList, 1)) << "the focus on the table";
  for (const char* key : {"1", "A", "A", "A", "A", "A", "2", "B", "B", "A"})
    ASSERT_TRUE(ui.pressKey(window, key)) << key;
  ASSERT_TRUE(historyHas(session, window, 8));
  EXPECT_EQ(ui.markedLines(window, kTableList).at(0).mark.description, "fila rota");
  ASSERT_TRUE(ui.pressKey(window, "Backspace"));
  ASSERT_TRUE(historyHas(session, window, 7));
  ASSERT_TRUE(ui.pressKey(window, "L"));
  EXPECT_TRUE(rt::ui::waitUntil(
      ui, [&] { return texts(session, window, kGoalList).back() == "Con QueueLock: sí"; }));
  ASSERT_TRUE(ui.pressKey(window, "A"));
  ASSERT_TRUE(historyHas(session, window, 1));
  ASSERT_TRUE(ui.pressKey(window, "R"));
  EXPECT_TRUE(historyHas(session, window, 0));
  EXPECT_FALSE(ui.pressKey(window, "X")) << "no button has it";
  EXPECT_FALSE(ui.pressKey(window, "")) << "no key at all";
  session.exitProgram();
}

TEST(StepRaceWindow, TwelveStepsOverwriteARowTearingItOnTheWayAndBothGoalsAreMet) {
  Session session;
  const auto window = openStepRace(session);
  auto& ui = session.ui();
  const auto firstRow = [&] { return ui.markedLines(window, kTableList).at(0); };
  // A reads row 1 whole and makes it current, B copies row 2 whole over the
  // buffer, and A writes C0 of the buffer back into row 1: torn for now.
  press(session, window,
        {kRow1Button, kStepAButton, kStepAButton, kStepAButton, kStepAButton, kStepAButton,
         kRow2Button, kStepBButton, kStepBButton, kStepBButton, kStepBButton, kStepAButton});
  ASSERT_TRUE(historyHas(session, window, 10));
  EXPECT_EQ(firstRow().mark.description, "fila rota");
  EXPECT_EQ(texts(session, window, kGoalList).at(0), "Meta: Consigue una fila alterada");
  // C1 and C2 follow: row 1 holds row 2's whole record.
  press(session, window, {kStepAButton, kStepAButton});
  ASSERT_TRUE(historyHas(session, window, 12));
  EXPECT_EQ(firstRow().mark.description, "fila alterada");
  EXPECT_EQ(firstRow().mark.tone, rt::ui::LineTone::Caution);
  EXPECT_EQ(firstRow().texts.at(1), "Test 2");
  EXPECT_EQ(texts(session, window, kGoalList).at(0),
            "Meta cumplida: fila alterada y fila rota. Prueba ahora Con QueueLock");
  EXPECT_EQ(texts(session, window, kHistoryList).at(0), "12. A copia C2 del buffer a la fila 1");
  session.exitProgram();
}

TEST(StepRaceWindow, WithTheLockTheSecondWriterWaitsAndCannotMove) {
  Session session;
  const auto window = openStepRace(session);
  press(session, window, {kRow3Button});
  ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    return texts(session, window, kBufferList).back() == "El próximo sorteo toma la fila 3";
  }));
  press(session, window, {kLockButton, kStepAButton, kStepBButton});
  ASSERT_TRUE(historyHas(session, window, 2));
  EXPECT_THAT(texts(session, window, kHistoryList),
              testing::ElementsAre("2. B espera QueueLock", "1. A entra en QueueLock"));
  // Each list is redrawn on its own: the goal's may follow the history's.
  const std::vector<std::string> goal{"Meta: Intenta dañar una fila con QueueLock",
                                      "B espera QueueLock", "Con QueueLock: sí"};
  EXPECT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    return texts(session, window, kGoalList) == goal;
  })) << testing::PrintToString(texts(session, window, kGoalList));
  EXPECT_EQ(markedLine(session, window, kProgramBList, "esperando QueueLock"), "espera QueueLock");
  press(session, window, {kStepBButton});
  ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
    return texts(session, window, kGoalList).at(1) == "B no puede moverse: espera QueueLock";
  }));
  EXPECT_EQ(session.ui().listLines(window, kHistoryList).size(), 2u);
  // B is held in the lock's wait while the program ends.
  session.exitProgram();
  std::ifstream ini(session.iniFile());
  std::stringstream content;
  content << ini.rdbuf();
  EXPECT_THAT(content.str(), testing::HasSubstr("[CarreraPasoAPaso]"));
}

TEST(StepRaceWindow, InterbloqueoDeadlocksInTheFewestStepsAndMismoOrdenMakesItImpossible) {
  Session session;
  const auto window = openStepRace(session);
  auto& ui = session.ui();
  const auto goalIs = [&](const std::string& first) {
    return rt::ui::waitUntil(ui, [&] {
      const auto goal = texts(session, window, kGoalList);
      return !goal.empty() && goal.front() == first;
    });
  };
  const auto goalHas = [&](const std::string& line) {
    return rt::ui::waitUntil(ui, [&] {
      const auto goal = texts(session, window, kGoalList);
      return std::find(goal.begin(), goal.end(), line) != goal.end();
    });
  };
  // "Mismo orden" is the deadlock's own key: the race answers whose it is.
  ASSERT_TRUE(ui.pressKey(window, "M"));
  EXPECT_TRUE(goalHas("Mismo orden es del escenario Interbloqueo"))
      << testing::PrintToString(texts(session, window, kGoalList));
  ASSERT_TRUE(ui.pressKey(window, "E"));
  ASSERT_TRUE(goalIs("Meta: Consigue un interbloqueo"));
  EXPECT_EQ(markedLine(session, window, kProgramBList, "siguiente paso"), "toma TallyLock");
  for (const char* key : {"A", "B", "A", "B"}) ASSERT_TRUE(ui.pressKey(window, key)) << key;
  ASSERT_TRUE(historyHas(session, window, 4));
  const std::vector<std::string> goal = {
      "Meta conseguida en 4 pasos (el mínimo es 4): ni A ni B pueden dar otro paso",
      // The goal as a challenge: in its fewest steps, the learner's first best.
      "¡Conseguido en 4 pasos! (el mínimo es 4) ¡Es tu mejor marca!",
      "Interbloqueo: A espera TallyLock (lo tiene B), B espera QueueLock (lo tiene A)",
      "Orden de B: 2-1 (Mismo orden: no)"};
  EXPECT_EQ(textsWhen(session, window, kGoalList, goal), goal);
  const std::vector<std::string> locks = {"QueueLock: lo tiene A", "TallyLock: lo tiene B",
                                          "A espera TallyLock", "B espera QueueLock",
                                          "Pares hechos: A 0, B 0"};
  EXPECT_EQ(textsWhen(session, window, kBufferList, locks), locks);
  EXPECT_EQ(markedLine(session, window, kProgramAList, "esperando TallyLock"), "toma TallyLock");
  EXPECT_EQ(markedLine(session, window, kProgramBList, "esperando QueueLock"), "toma QueueLock");
  EXPECT_THAT(texts(session, window, kHistoryList),
              testing::ElementsAre("4. B espera QueueLock (lo tiene A)",
                                   "3. A espera TallyLock (lo tiene B)", "2. B toma TallyLock",
                                   "1. A toma QueueLock"));
  ASSERT_TRUE(ui.pressKey(window, "A"));
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] {
    return texts(session, window, kGoalList).at(1) == "A no puede moverse: espera TallyLock";
  }));
  EXPECT_EQ(ui.listLines(window, kHistoryList).size(), 4u) << "a refused step is no step";

  ASSERT_TRUE(ui.pressKey(window, "Backspace"));
  ASSERT_TRUE(historyHas(session, window, 3));
  ASSERT_TRUE(goalIs("Meta: Consigue un interbloqueo"));
  EXPECT_EQ(texts(session, window, kGoalList).at(1), "Deshecho: B espera QueueLock (lo tiene A)");

  ASSERT_TRUE(ui.pressKey(window, "M"));
  ASSERT_TRUE(historyHas(session, window, 0));
  ASSERT_TRUE(goalIs(
      "Meta: Consigue un interbloqueo. Imposible con el mismo orden: quien espera un cerrojo no "
      "tiene ninguno, así que nadie espera en círculo"));
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    const auto goal = texts(session, window, kGoalList);
    return !goal.empty() && goal.back() == "Orden de B: 1-2 (Mismo orden: sí)";
  })) << testing::PrintToString(texts(session, window, kGoalList));

  // Through the condition scenario back to the race, then a deadlock left
  // standing when the program ends.
  ASSERT_TRUE(ui.pressKey(window, "E"));
  ASSERT_TRUE(goalIs("Meta: Consigue que un consumidor lea de un buffer vacío"));
  ASSERT_TRUE(ui.pressKey(window, "M"));
  EXPECT_TRUE(goalHas("Mismo orden es del escenario Interbloqueo"));
  ASSERT_TRUE(ui.pressKey(window, "1"));
  EXPECT_TRUE(goalHas("En el escenario Condición no hay sorteo ni Con QueueLock"));
  ASSERT_TRUE(ui.pressKey(window, "E"));
  ASSERT_TRUE(goalIs("Meta: Consigue una fila alterada"));
  ASSERT_TRUE(ui.pressKey(window, "E"));
  ASSERT_TRUE(goalIs("Meta: Consigue un interbloqueo"));
  for (const char* key : {"A", "B", "A", "B"}) ASSERT_TRUE(ui.pressKey(window, key)) << key;
  ASSERT_TRUE(historyHas(session, window, 4));
  session.exitProgram();
  EXPECT_TRUE(session.ended());
}

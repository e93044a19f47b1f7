// "Productor-Consumidor": each faulty consumer's fault is named in the
// frame's status bar as it happens (a consumer with "if" takes from an
// empty buffer; with one condition everyone ends asleep; a consumer that
// looks without the lock sleeps beside an item), the lesson's window and
// "Monitor de Hilos" show the buffer, its lock and who sleeps on which
// condition, correct threads are never named, and "E&xit" ends a program
// whose threads all sleep.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/session.h"
#include "windows/main_frame.h"
#include "windows/thread_monitor_window.h"

namespace {

constexpr int kProducer = 1, kConsumer = 2, kIfConsumer = 3, kUncheckedConsumer = 4;
constexpr int kOneCondition = 5, kBufferList = 6;
constexpr std::size_t kNoticeZone = 0;
// Enough items through correct threads to have met every interleaving the
// beat brings many times over.
constexpr int kCorrectItems = 300;

// Each fault: its sentence, told in the status bar's first zone's
// description, which a screen reader reads too, and its headline, whole in
// the zone.
struct Fault {
  const char* headline;
  std::regex sentence;
};
const Fault kEmptyTake{"Tomó de un buffer vacío",
                       std::regex("Consumidor con if [0-9]+ tomó de un buffer vacío")};
const Fault kAllAsleep{
    "Todos duermen",
    std::regex(
        "Todos duermen: nadie puede despertarlos \\(((Productor|Consumidor) [0-9]+(, )?){3}\\)")};
const Fault kLostWakeUp{
    "Aviso perdido",
    std::regex("Aviso perdido: hay [1-4] elementos? y Consumidor sin cerrojo [0-9]+ duerme")};

class ProducerConsumer : public testing::Test {
 protected:
  void SetUp() override {
    session_.startToFrame();
    ASSERT_TRUE(session_.ui().chooseMenu(lumo::lessonMenuCommand("Productor-Consumidor")));
    launcher_ = session_.waitForWindow("Productor-Consumidor");
    // The frame alone said where to begin; that goes once a window opens.
    ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return notice().empty(); })) << notice();
  }

  // Starts the lesson's threads with the launcher's buttons, waiting for
  // each one's window.
  void start(std::initializer_list<int> buttons) {
    for (const int button : buttons) {
      const std::size_t before = session_.ui().windows().size();
      ASSERT_TRUE(session_.ui().press(launcher_, button));
      ASSERT_TRUE(rt::ui::waitUntil(session_.ui(),
                                    [&] { return session_.ui().windows().size() > before; }));
    }
  }

  std::string notice() { return session_.ui().statusZones().at(kNoticeZone); }
  bool named(const Fault& fault) {
    return notice() == fault.headline &&
           std::regex_match(session_.ui().statusDescriptions().at(kNoticeZone), fault.sentence);
  }
  std::vector<std::string> lines() {
    std::vector<std::string> texts;
    for (const auto& line : session_.ui().listLines(launcher_, kBufferList))
      texts.push_back(line.at(0));
    return texts;
  }
  // The items the launcher's list says a thread whose line starts so moved.
  int movedBy(const std::string& thread) {
    static const std::regex kMoved("; ([0-9]+) elementos?$");
    for (const std::string& line : lines()) {
      std::smatch moved;
      if (line.starts_with(thread) && std::regex_search(line, moved, kMoved))
        return std::stoi(moved[1]);
    }
    return 0;
  }

  Session session_;
  rt::ui::WindowId launcher_ = 0;
};

TEST_F(ProducerConsumer, AConsumerWithIfTakingFromAnEmptyBufferIsNamed) {
  start({kProducer, kIfConsumer, kIfConsumer});
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return named(kEmptyTake); }))
      << notice() << testing::PrintToString(lines());
  std::vector<std::string> shown;
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] {
    shown = lines();
    return std::any_of(shown.begin(), shown.end(),
                       [](const std::string& l) { return l.starts_with("Último fallo: "); });
  }));
  EXPECT_THAT(shown.at(0), testing::StartsWith("Buffer: "));
  EXPECT_THAT(shown.at(0), testing::HasSubstr(" de 4:"));
  EXPECT_EQ(shown.at(1), "Dos condiciones: hay sitio y hay elementos");
  session_.exitProgram();
  EXPECT_TRUE(session_.ended());
}

TEST_F(ProducerConsumer, WithOneConditionEveryoneEndsAsleepAndExitStillEnds) {
  ASSERT_TRUE(session_.ui().press(launcher_, kOneCondition));
  EXPECT_TRUE(session_.ui().controls(launcher_).at(kOneCondition - 1).checked);
  start({kConsumer, kConsumer, kProducer});
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return named(kAllAsleep); })) << notice();
  // Each thread says where it sleeps.
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] {
    const auto shown = lines();
    return std::count_if(shown.begin(), shown.end(), [](const std::string& l) {
             return l.find(": duerme en condición;") != std::string::npos;
           }) == 3;
  })) << testing::PrintToString(lines());
  session_.exitProgram();
  EXPECT_TRUE(session_.ended());
}

TEST_F(ProducerConsumer, AConsumerThatLooksWithoutTheLockSleepsBesideAnItem) {
  start({kProducer, kUncheckedConsumer});
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return named(kLostWakeUp); })) << notice();
  session_.exitProgram();
  EXPECT_TRUE(session_.ended());
}

TEST_F(ProducerConsumer, CorrectThreadsAreNeverNamed) {
  start({kProducer, kConsumer, kConsumer});
  ASSERT_TRUE(rt::ui::waitUntil(
      session_.ui(), [&] { return movedBy("Productor ") >= kCorrectItems || !notice().empty(); }));
  EXPECT_EQ(notice(), "");
  EXPECT_GE(movedBy("Productor "), kCorrectItems);
}

TEST_F(ProducerConsumer, TheMonitorListsTheLockAndWhoSleepsOnEachCondition) {
  start({kConsumer, kConsumer});
  ASSERT_TRUE(session_.ui().chooseMenu(lumo::kMenuThreadMonitor));
  const auto monitor = session_.waitForWindow("Monitor de Hilos");
  std::vector<std::vector<std::string>> locks;
  const auto line = [&](const std::string& name) {
    return std::find_if(locks.begin(), locks.end(),
                        [&](const auto& lock) { return lock.at(0) == name; });
  };
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] {
    locks = session_.ui().listLines(monitor, lumo::kMonitorLock);
    return line("hay elementos") != locks.end() && (*line("hay elementos"))[2] == "2";
  })) << testing::PrintToString(locks);
  // Consumers with no producer sleep, as they should: no fault.
  EXPECT_EQ(line("Productor-Consumidor"), locks.end());
  EXPECT_NE(line("BufferLock"), locks.end());
  ASSERT_NE(line("hay sitio"), locks.end());
  EXPECT_EQ((*line("hay sitio"))[2], "0");
  EXPECT_THAT((*line("hay elementos"))[3],
              testing::MatchesRegex("Consumidor [0-9]+, Consumidor [0-9]+"));
}

}  // namespace

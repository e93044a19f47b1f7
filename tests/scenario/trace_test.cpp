// "--trace FILE": the whole run is written at exit as a trace holding every
// writer's thread; a file that cannot be written (no such directory, a disk
// that fills up) is reported in a box naming it, nothing partial is left
// behind, and the program still ends normally.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/capture/thread_capture.h"
#include "runtime/capture/trace_request.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

constexpr int kSafe = 1;
// Below a trace of a writer's kPasses passes, above the position file.
constexpr rlim_t kSmallDisk = 2 * 1024;
constexpr std::uint64_t kPasses = 10;

class TraceRun : public testing::Test {
 protected:
  TraceRun() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-trace-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~TraceRun() override {
    rt::requestTrace(std::nullopt);
    std::filesystem::remove_all(dir_);
  }

  // Runs a locked writer until it has made kPasses passes, then chooses
  // "E&xit".
  void runWriterAndExit(Session& session) {
    const auto launcher = session.openLauncher();
    ASSERT_TRUE(session.ui().press(launcher, kSafe));
    ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
      const auto all = rt::capture::allCaptures();
      return std::any_of(all.begin(), all.end(), [](const auto& capture) {
        return !capture->ended() && capture->name().starts_with("AccesoSeguro ") &&
               capture->counters().passes >= kPasses;
      });
    }));
    ASSERT_TRUE(session.ui().chooseMenu(lumo::kMenuExit));
  }

  std::vector<std::string> filesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::filesystem::path dir_;
};

TEST_F(TraceRun, TheWholeRunIsWrittenAtExit) {
  const auto file = dir_ / "run.json";
  rt::requestTrace(file.string());
  Session session;
  runWriterAndExit(session);
  ASSERT_TRUE(session.waitEnded());
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), testing::StartsWith(R"({"displayTimeUnit":"ms","traceEvents":[)"));
  EXPECT_THAT(text.str(), testing::HasSubstr(R"("name":"thread_name")"));
  EXPECT_THAT(text.str(),
              testing::MatchesRegex(R"((.|\n)*"args":\{"name":"AccesoSeguro [0-9]+"\}(.|\n)*)"));
  EXPECT_THAT(text.str(), testing::HasSubstr(R"("ph":"X","name":"pasada")"));
  EXPECT_THAT(text.str(),
              testing::HasSubstr(R"("lumo_trace","pid":1,"tid":0,"args":{"whole":true)"));
}

struct Fault {
  const char* name;
  bool fillsTheDisk;  // else the file is in a directory that does not exist
};

class TraceFault : public TraceRun, public testing::WithParamInterface<Fault> {};

TEST_P(TraceFault, IsToldInABoxNamingTheFileAndLeavesNothingBehind) {
  const auto file = GetParam().fillsTheDisk ? dir_ / "run.json" : dir_ / "missing" / "run.json";
  rt::requestTrace(file.string());
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  if (GetParam().fillsTheDisk) {
    const rlimit small{kSmallDisk, previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  Session session;
  runWriterAndExit(session);
  const rt::ui::MessageBoxInfo box = session.nextBox();
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousSignal);
  EXPECT_EQ(box.caption, "Monitor de Hilos");
  EXPECT_THAT(box.lines,
              testing::ElementsAre("No pudo guardarse la traza en el archivo", file.string()));
  EXPECT_THAT(box.buttons, testing::ElementsAre(rt::ui::kOk));
  session.answer(rt::ui::kOk);
  EXPECT_TRUE(session.waitEnded());
  EXPECT_THAT(filesLeft(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, TraceFault,
                         testing::Values(Fault{"NoSuchDirectory", false},
                                         Fault{"DiskFillsUp", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// "--trace FILE": the run is written as it goes, a JSON array that is whole
// up to its last line at every moment and closed at exit. A file that stops
// (no such directory, a disk that fills up) is said once on standard error
// and in the frame's first status zone, keeps what was written, and the
// program goes on and ends normally.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "runtime/capture/thread_capture.h"
#include "runtime/capture/trace_request.h"
#include "support/file_size_limit.h"
#include "support/session.h"
#include "windows/main_frame.h"

namespace {

constexpr int kSafe = 1;
// Above the position file, below a trace of a writer's first passes.
constexpr rlim_t kSmallDisk = 2 * 1024;
constexpr std::uint64_t kPasses = 10;
constexpr std::size_t kHelpZone = 0;

std::string textOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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

  // Opens a locked writer and waits until it has made kPasses passes.
  void runWriter(Session& session) {
    const auto launcher = session.openLauncher();
    ASSERT_TRUE(session.ui().press(launcher, kSafe));
    ASSERT_TRUE(rt::ui::waitUntil(session.ui(), [&] {
      const auto all = rt::capture::allCaptures();
      return std::any_of(all.begin(), all.end(), [](const auto& capture) {
        return !capture->ended() && capture->name().starts_with("AccesoSeguro ") &&
               capture->counters().passes >= kPasses;
      });
    }));
  }

  std::filesystem::path dir_;
};

TEST_F(TraceRun, IsAnArrayWhileTheRunGoesAndClosedAtExit) {
  const auto file = dir_ / "run.json";
  rt::requestTrace(rt::TraceRequest{.path = file.string()});
  Session session;
  runWriter(session);
  // Written by the trace's own thread while the writer goes on.
  ASSERT_TRUE(rt::ui::waitUntil(
      session.ui(), [&] { return textOf(file).find(R"("name":"pasada")") != std::string::npos; }));
  const std::string running = textOf(file);
  EXPECT_THAT(running, testing::StartsWith(R"([{"ph":"M","name":"process_name")"));
  EXPECT_THAT(running, testing::Not(testing::HasSubstr("]\n")));
  EXPECT_THAT(running,
              testing::MatchesRegex(R"((.|\n)*"args":\{"name":"AccesoSeguro [0-9]+"\}(.|\n)*)"));
  EXPECT_THAT(running, testing::Not(testing::HasSubstr("lumo_counters"))) << "known at the end";

  ASSERT_TRUE(session.ui().chooseMenu(lumo::kMenuExit));
  ASSERT_TRUE(session.waitEnded());
  const std::string ended = textOf(file);
  EXPECT_THAT(ended, testing::StartsWith(running));
  EXPECT_THAT(ended, testing::HasSubstr(R"("lumo_trace","pid":1,"tid":0,"args":{"whole":true)"));
  EXPECT_THAT(ended, testing::HasSubstr(R"("name":"lumo_counters")"));
  EXPECT_THAT(ended, testing::EndsWith("}\n]\n"));
}

struct Fault {
  const char* name;
  bool fillsTheDisk;   // else the file is in a directory that does not exist
  const char* line;    // how the line on standard error starts
  const char* status;  // in the first zone, short
  const char* told;    // the zone's description, at length
};

class TraceFault : public TraceRun, public testing::WithParamInterface<Fault> {};

TEST_P(TraceFault, IsSaidOnceAndTheProgramGoesOn) {
  const auto file = GetParam().fillsTheDisk ? dir_ / "run.json" : dir_ / "missing" / "run.json";
  rt::requestTrace(rt::TraceRequest{.path = file.string()});
  std::optional<FileSizeLimit> smallDisk;
  if (GetParam().fillsTheDisk) smallDisk.emplace(kSmallDisk);
  testing::internal::CaptureStderr();
  Session session;
  runWriter(session);
  const bool told = rt::ui::waitUntil(
      session.ui(), [&] { return session.ui().statusZones().at(kHelpZone) == GetParam().status; });
  EXPECT_EQ(session.ui().statusDescriptions().at(kHelpZone), GetParam().told);
  ASSERT_TRUE(session.ui().chooseMenu(lumo::kMenuExit));
  const bool ended = session.waitEnded();
  const std::string errors = testing::internal::GetCapturedStderr();
  smallDisk.reset();
  EXPECT_TRUE(told) << "status: " << session.ui().statusZones().at(kHelpZone);
  EXPECT_TRUE(ended);
  EXPECT_THAT(errors, testing::StartsWith(GetParam().line));
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_THAT(errors, testing::HasSubstr(file.string()));
  if (GetParam().fillsTheDisk) {
    // What fitted is kept up to its last whole record, so that viewers open it.
    const std::string kept = textOf(file);
    EXPECT_LE(kept.size(), kSmallDisk);
    EXPECT_THAT(kept, testing::StartsWith(R"([{"ph":"M","name":"process_name")"));
    EXPECT_THAT(kept, testing::EndsWith("}\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TraceFault,
    testing::Values(Fault{"NoSuchDirectory", false, "lumo: the trace cannot be written to ",
                          "Sin traza: sin archivo", "Sin traza: no pudo crearse el archivo"},
                    Fault{"DiskFillsUp", true, "lumo: the trace could not be written further (",
                          "Traza detenida: disco lleno", "Traza detenida: disco lleno"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

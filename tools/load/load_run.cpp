/*
 * Drives one run of lumo from a thread other than the display thread, through the automation
 * interface of the given window layer. Driver::run asks for a trace when one is set, starts the
 * program, answers its two start-up boxes and opens the launcher; measure then takes idle round
 * trips, opens the writers, viewers and optional monitor, and samples round trips, damage and
 * readings until the set seconds pass. Pass, redraw and processor-time counters are read before
 * and after that span and turned into rates over the elapsed time. The first failure's reason is
 * kept, and a program that has not ended is closed by leave.
 */
#include "load_run.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "app/lumo_program.h"
#include "frame_status/writer_passes.h"
#include "process_usage.h"
#include "runtime/capture/trace_request.h"
#include "runtime/entry/program_run.h"
#include "sample_reservoir.h"
#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"
#include "startup.h"
#include "ui/automation.h"
#include "ui/window_layer.h"
#include "windows/main_frame.h"
#include "windows/thread_monitor_window.h"

namespace load {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Waiting for what the user would see: generous, since a loaded machine is slow.
constexpr auto kPatience = 180s;
// The program has settled before and after the writers open: timers running,
// first redraws done.
constexpr auto kSettle = 1s;
// About 2 s of idle probing: 100 requests with 20 ms between them.
constexpr int kIdleProbes = 100;
constexpr auto kProbeGap = 20ms;
// The loaded round trips whose median is reported: all of a run of some
// minutes (a probe every kProbeGap and more); a uniform sample of a longer one.
constexpr std::size_t kRoundTripsKept = 16384;
constexpr int kMenuExit = -3;  // "E&xit"
constexpr int kLockedButton = 1, kUnlockedButton = 2, kViewerButton = 3;
constexpr int kViewerList = 1;
constexpr const char* kFrameCaption = "Application";
constexpr const char* kLauncherCaption = "Caption";
constexpr const char* kViewerCaption = "Global Queue";
constexpr const char* kMonitorCaption = "Monitor de Hilos";

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every window whose caption matches exactly, so several viewers sharing a caption are all
// returned.
std::vector<rt::ui::WindowId> windowsCalled(rt::ui::Automation& ui, const std::string& caption) {
  std::vector<rt::ui::WindowId> found;
  for (const auto& w : ui.windows())
    if (w.caption == caption) found.push_back(w.id);
  return found;
}

// How long one request served by the display thread takes, in microseconds.
double roundTripUs(rt::ui::Automation& ui) {
  // The window list itself is discarded; only the time the request takes is kept.
  const auto start = Clock::now();
  ui.windows();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Takes the vector by value, so nth_element reorders a copy; with an even count it returns the
// upper middle, e.g. 100 probes give the value at index 50.
double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  const auto middle = samples.begin() + static_cast<long>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

// Keyed by writer number, so before and after snapshots can be matched writer by writer.
std::map<int, std::uint64_t> passesByWriter() {
  std::map<int, std::uint64_t> passes;
  for (const auto& w : lumo::openWriterPasses()) passes[w.writer] = w.passes;
  return passes;
}

class Driver {
 public:
  Driver(rt::ui::WindowLayer& layer, const LoadOptions& options, ReadingSink onReading)
      : layer_(layer),
        ui_(layer.automation()),
        options_(options),
        onReading_(std::move(onReading)) {}

  LoadResult run() {
    // Requested before the program is started, so the trace covers it from its first step.
    if (!options_.trace.empty())
      rt::requestTrace(rt::TraceRequest{options_.trace, options_.traceLimitMb});
    // The program lives only as long as run; leave must see it end before the result is returned.
    rt::ProgramRun program(layer_, lumo::program());
    if (startToLauncher()) measure(program);
    if (!program.ended()) leave(program);
    return result_;
  }

 private:
  // Starting up to the launcher; false (with the failure noted) when the
  // program did not get there.
  bool startToLauncher() {
    // Two start-up boxes in turn; each must carry an id above the last one answered, so the same
    // box is not taken twice.
    for (int box = 0; box < 2; ++box) {
      std::optional<rt::ui::MessageBoxInfo> shown;
      if (!wait([&] { return (shown = ui_.messageBox()) && shown->id > lastBox_; }))
        return fail("no start-up box");
      // Start-up time is read at the first box, before it is answered.
      if (box == 0) result_.startupMs = msSinceProcessStart();
      lastBox_ = shown->id;
      ui_.answer(shown->buttons.front());
    }
    if (!wait([&] { return !windowsCalled(ui_, kFrameCaption).empty(); })) return fail("no frame");
    ui_.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas"));
    // The lambda stores the found launchers in launcher_, which openWindows later presses through.
    if (!wait([&] { return !(launcher_ = windowsCalled(ui_, kLauncherCaption)).empty(); }))
      return fail("no launcher");
    return true;
  }

  void measure(rt::ProgramRun& program) {
    // Lets timers start and first redraws finish, so the idle memory and round trips are not
    // inflated by start-up work.
    std::this_thread::sleep_for(kSettle);
    result_.rssIdleKb = residentKb();
    std::vector<double> idle;
    for (int i = 0; i < kIdleProbes; ++i) {
      idle.push_back(roundTripUs(ui_));
      std::this_thread::sleep_for(kProbeGap);
    }
    result_.roundtripIdleUs = median(std::move(idle));

    // On failure no rates are computed and the program is left running for leave to close.
    if (!openWindows()) return;
    watchFor(kSettle);
    const auto viewers = windowsCalled(ui_, kViewerCaption);
    std::vector<int> redrawsBefore;
    // Redraw counts are read per viewer in the same order as viewers, so the after-counts can be
    // subtracted index by index.
    for (auto viewer : viewers) redrawsBefore.push_back(ui_.listRedraws(viewer, kViewerList));
    const auto passesBefore = passesByWriter();
    const double cpuBefore = processCpuSeconds();
    const double monitorBefore = monitorCpuSeconds();
    const double displayBefore = threadCpuSeconds(getpid());
    const auto start = Clock::now();

    SampleReservoir loaded(kRoundTripsKept);
    Interval interval{start, passesBefore};
    // Each pass takes a probe, the probe gap and any reading, so the loop can run a little past
    // the set seconds; elapsed is measured afterwards for that reason.
    while (secondsSince(start) < options_.seconds) {
      loaded.add(roundTripUs(ui_));
      lookForDamage();
      if (options_.readingEvery > 0 && secondsSince(interval.start) >= options_.readingEvery)
        takeReading(start, interval);
      std::this_thread::sleep_for(kProbeGap);
    }
    // A last reading covers the part of the span after the previous one.
    if (options_.readingEvery > 0) takeReading(start, interval);

    const auto passesAfter = passesByWriter();
    std::vector<int> redrawsAfter;
    for (auto viewer : viewers) redrawsAfter.push_back(ui_.listRedraws(viewer, kViewerList));
    const double elapsed = secondsSince(start);
    // Of one processor: four threads each busy all the time give about 400.
    result_.cpuPercent = 100 * (processCpuSeconds() - cpuBefore) / elapsed;
    result_.monitorCpuPercent = 100 * (monitorCpuSeconds() - monitorBefore) / elapsed;
    result_.displayCpuPercent = 100 * (threadCpuSeconds(getpid()) - displayBefore) / elapsed;
    result_.rssLoadedKb = residentKb();
    result_.roundtripLoadedUs = median(loaded.samples());
    // Only writers present in both snapshots get a rate, e.g. 1200 passes over 10 s gives 120 Hz.
    for (const auto& [writer, passes] : passesAfter) {
      const auto before = passesBefore.find(writer);
      if (before != passesBefore.end())
        result_.writerHz.push_back(static_cast<double>(passes - before->second) / elapsed);
    }
    double redraws = 0;
    // E.g. two viewers with 300 and 500 new redraws over 10 s give (800 / 10) / 2 = 40 fps.
    for (std::size_t v = 0; v < viewers.size(); ++v) redraws += redrawsAfter[v] - redrawsBefore[v];
    if (!viewers.empty())
      result_.viewerFps = redraws / elapsed / static_cast<double>(viewers.size());
    // A missing writer records the failure, but the run still goes on to the exit timing.
    if (static_cast<int>(result_.writerHz.size()) != writerCount(options_))
      fail("a writer closed while it was measured");

    const auto exitStart = Clock::now();
    ui_.chooseMenu(kMenuExit);
    // On timeout the trace is not measured and run's leave tries to close the program.
    if (program.waitEnded(kPatience))
      result_.exitMs = 1000 * secondsSince(exitStart);
    else
      return (void)fail("the program did not end after E&xit");
    if (!options_.trace.empty()) measureTrace();
  }

  // Where the last reading during the run left off.
  struct Interval {
    Clock::time_point start;
    std::map<int, std::uint64_t> passes;
  };

  // One reading during the run: memory, the slowest writer over the interval
  // and the trace so far; handed on at once, so a long run shows as it goes.
  void takeReading(Clock::time_point runStart, Interval& interval) {
    const auto now = Clock::now();
    auto passes = passesByWriter();
    const double span = std::chrono::duration<double>(now - interval.start).count();
    Reading reading;
    reading.atSeconds = std::chrono::duration<double>(now - runStart).count();
    reading.rssKb = residentKb();
    // Stays -1 when no writer is in both the interval's snapshot and this one.
    reading.slowestHz = -1;
    for (const auto& [writer, count] : passes) {
      const auto before = interval.passes.find(writer);
      if (before == interval.passes.end()) continue;
      const double hz = static_cast<double>(count - before->second) / span;
      if (reading.slowestHz < 0 || hz < reading.slowestHz) reading.slowestHz = hz;
    }
    if (!options_.trace.empty()) reading.traceMb = traceFileMb();
    interval = Interval{now, std::move(passes)};
    onReading_(reading);
  }

  double traceFileMb() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(options_.trace, error);
    // In decimal megabytes; an unreadable or missing file reads as 0.
    return error ? 0 : static_cast<double>(bytes) / 1e6;
  }

  // The trace was written as the run went and closed at its end.
  void measureTrace() {
    if (!std::filesystem::exists(options_.trace)) return (void)fail("the trace was not written");
    result_.traceMb = traceFileMb();
  }

  // Opens the writers, each the set stagger after the one before it, then
  // the viewers.
  bool openWindows() {
    const auto launcher = launcher_.front();
    for (int i = 0; i < writerCount(options_); ++i) {
      if (i > 0 && options_.staggerMs > 0) {
        const auto opened = static_cast<std::size_t>(i);
        if (!wait([&] { return lumo::openWriterPasses().size() == opened; }))
          return fail("a writer did not open");
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.staggerMs));
      }
      // lockedAt decides per writer index which button opens it.
      ui_.press(launcher, lockedAt(options_, i) ? kLockedButton : kUnlockedButton);
    }
    for (int i = 0; i < options_.viewers; ++i) ui_.press(launcher, kViewerButton);
    if (options_.monitor) {
      ui_.chooseMenu(lumo::kMenuThreadMonitor);
      if (!wait([&] { return windowsCalled(ui_, kMonitorCaption).size() == 1; }))
        return fail("the thread monitor did not open");
      // Known by its name: writers still opening start threads meanwhile.
      for (int tid : threadIds())
        if (threadName(tid) == lumo::kMonitorThreadName) monitorThread_ = tid;
      if (monitorThread_ == 0) return fail("the thread monitor's thread has no name");
    }
    const auto writers = static_cast<std::size_t>(writerCount(options_));
    const auto viewers = static_cast<std::size_t>(options_.viewers);
    if (!wait([&] { return lumo::openWriterPasses().size() == writers; }))
      return fail("not every writer opened");
    // The damage clock starts once every writer has been counted as open.
    lastWriterOpened_ = Clock::now();
    if (!wait([&] { return windowsCalled(ui_, kViewerCaption).size() == viewers; }))
      return fail("not every viewer opened");
    return true;
  }

  // Counts the damaged rows as the status bar counts them, and notes when
  // the first was seen.
  void lookForDamage() {
    // Once set, firstDamageMs is never updated, so only the first damaged row counts.
    if (result_.firstDamageMs || lumo::countDamage(lumo::GlobalQueue).damaged() == 0) return;
    result_.firstDamageMs =
        std::chrono::duration<double, std::milli>(Clock::now() - lastWriterOpened_).count();
  }

  void watchFor(Clock::duration span) {
    const auto start = Clock::now();
    while (Clock::now() - start < span) {
      lookForDamage();
      std::this_thread::sleep_for(kProbeGap);
    }
  }

  // Ends a program the run could not finish: closes the frame, answering
  // whatever it asks.
  void leave(rt::ProgramRun& program) {
    wait([&] {
      if (program.ended()) return true;
      if (const auto box = ui_.messageBox()) ui_.answer(box->buttons.back());
      for (auto frame : windowsCalled(ui_, kFrameCaption)) ui_.close(frame);
      return false;
    });
  }

  // Without the monitor this is 0, so monitorCpuPercent stays 0.
  double monitorCpuSeconds() const {
    return monitorThread_ == 0 ? 0 : threadCpuSeconds(monitorThread_);
  }

  // Every wait shares the same 180 s limit.
  bool wait(const std::function<bool()>& condition) {
    return rt::ui::waitUntil(ui_, condition,
                             std::chrono::duration_cast<std::chrono::milliseconds>(kPatience));
  }

  // Returns false so callers can write return fail(...); a later reason never replaces the first.
  bool fail(std::string why) {
    if (result_.failure.empty()) result_.failure = std::move(why);
    return false;
  }

  rt::ui::WindowLayer& layer_;
  rt::ui::Automation& ui_;
  // Held by reference: the options must outlive the driver.
  const LoadOptions& options_;
  ReadingSink onReading_;
  LoadResult result_;
  rt::ui::BoxId lastBox_ = 0;
  std::vector<rt::ui::WindowId> launcher_;
  Clock::time_point lastWriterOpened_;
  int monitorThread_ = 0;  // kernel thread id; 0 without the monitor
};

}  // namespace

// The driver is a temporary, so each call starts with fresh state.
LoadResult runLoad(rt::ui::WindowLayer& layer, const LoadOptions& options, ReadingSink onReading) {
  return Driver(layer, options, std::move(onReading)).run();
}

}  // namespace load

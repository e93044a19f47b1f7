/*
 * Turns one run's LoadResult into a CSV row, a printed table, lines for the readings taken during
 * the run, and a PNG drawn by gnuplot. spreadOf reduces the writers' tick rates to a lowest, mean
 * and highest, and kbPerWindow shares the memory growth among the open windows. The row and the
 * table both use these two. appendCsv writes kCsvHeader when the file is new or empty, so a single
 * CSV gathers many runs. drawPlot then pipes kPlotScript to gnuplot, which reads that CSV and
 * picks out each kind's rows by their first column.
 */
#include "load_report.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

namespace load {
namespace {

// A writer's timer ticks every 10 ms: the most passes it can make.
constexpr double kTickHz = 100;

// All zeros stand for a run with no writers.
struct Spread {
  double min = 0, mean = 0, max = 0;
};

// An empty list returns zeros rather than dereferencing an end iterator. For example, {100, 90,
// 95} gives a lowest of 90, a mean of 95 and a highest of 100.
Spread spreadOf(const std::vector<double>& hz) {
  if (hz.empty()) return {};
  const auto [low, high] = std::minmax_element(hz.begin(), hz.end());
  return {*low, std::accumulate(hz.begin(), hz.end(), 0.0) / static_cast<double>(hz.size()), *high};
}

// With idle 10000 KB, loaded 13000 KB, 2 writers and 1 viewer, each window costs 1000 KB. With no
// windows the result is 0 instead of a division by zero.
double kbPerWindow(const LoadOptions& options, const LoadResult& result) {
  const int windows = writerCount(options) + options.viewers;
  return windows == 0 ? 0 : static_cast<double>(result.rssLoadedKb - result.rssIdleKb) / windows;
}

// Plots, from the CSV named by the variable csv (its rows of one kind, by
// number of writers), the mean (line) and the lowest writer (marks) of
// locked, unlocked and mixed runs; a kind without runs draws nothing.
// Columns: 1 kind, 2 writers, 5 min_hz, 6 mean_hz.
constexpr const char* kPlotScript = R"(
set datafile separator ','
set terminal pngcairo size 900,560 font ',10'
set title 'lumo under load: timer ticks per second per writer (10 ms tick = 100/s)'
set xlabel 'writers open'
set ylabel 'ticks per second per writer'
set logscale x 2
set yrange [0:110]
set grid
set key bottom left
set xrange [0.8:*]
rows(k) = sprintf("< grep '^%s,' '%s' | sort -t, -k2,2n", k, csv)
plot rows('unlocked') using 2:6 with linespoints lw 2 pt 1 lc rgb '#1f77b4' title 'unlocked, mean', \
     rows('unlocked') using 2:5 with points pt 9 ps 1.4 lc rgb '#1f77b4' title 'unlocked, lowest writer', \
     rows('locked') using 2:6 with linespoints lw 2 pt 1 lc rgb '#d62728' title 'locked, mean', \
     rows('locked') using 2:5 with points pt 11 ps 1.4 lc rgb '#d62728' title 'locked, lowest writer', \
     rows('mixed') using 2:6 with linespoints lw 2 pt 1 lc rgb '#2ca02c' title 'mixed, mean', \
     rows('mixed') using 2:5 with points pt 5 ps 1.2 lc rgb '#2ca02c' title 'mixed, lowest writer', \
     95 with lines dt 2 lc rgb 'gray40' title 'goal: 95 per second'
)";

// A gnuplot string literal: single quotes, doubled inside.
std::string quoted(const std::string& text) {
  // A path such as a'b.png becomes 'a''b.png'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// The field order must match kCsvHeader and the plot script's columns 2, 5 and 6. The last field
// is left empty when no row was damaged, so the trailing comma keeps every row the same width. The
// fixed one-decimal format applies to every floating value.
std::string csvRow(const LoadOptions& options, const LoadResult& result, double displayFps) {
  const Spread hz = spreadOf(result.writerHz);
  std::ostringstream row;
  row.setf(std::ios::fixed);
  row.precision(1);
  row << kindName(options.kind) << ',' << writerCount(options) << ',' << options.viewers << ','
      << options.seconds << ',' << hz.min << ',' << hz.mean << ',' << hz.max << ','
      << result.cpuPercent << ',' << result.rssLoadedKb << ',' << kbPerWindow(options, result)
      << ',' << result.roundtripIdleUs << ',' << result.roundtripLoadedUs << ',' << result.viewerFps
      << ',' << displayFps << ',' << result.exitMs << ',';
  if (result.firstDamageMs) row << *result.firstDamageMs;
  return row.str();
}

// The file counts as fresh when it is missing or empty, and only then is the header written.
// file_size reports a failure through ignored instead of throwing. An unopenable file leaves the
// stream failed, so the flush result is false.
bool appendCsv(const std::string& path, const std::string& row) {
  std::error_code ignored;
  const bool fresh =
      !std::filesystem::exists(path) || std::filesystem::file_size(path, ignored) == 0;
  std::ofstream out(path, std::ios::app);
  if (fresh) out << kCsvHeader << '\n';
  out << row << '\n';
  return static_cast<bool>(out.flush());
}

void printTable(std::FILE* out, const LoadOptions& options, const LoadResult& result,
                double displayFps) {
  const Spread hz = spreadOf(result.writerHz);
  std::fprintf(out, "lumo_load: %d %s writers, %d more unlocked, %d viewers, %.1f s",
               options.writers, kindName(options.kind), options.alsoUnlocked, options.viewers,
               options.seconds);
  if (options.busy > 0) std::fprintf(out, ", beside %d busy programs", options.busy);
  std::fputc('\n', out);
  std::fprintf(out, "  %-34s %10.1f %10.1f %10.1f  (of %.0f)\n", "ticks/s per writer min mean max",
               hz.min, hz.mean, hz.max, kTickHz);
  // A slowest writer as fast as the mean gives 1.0; a mean of zero, as when there are no writers,
  // prints 0.
  std::fprintf(out, "  %-34s %10.1f\n", "slowest / mean", hz.mean > 0 ? hz.min / hz.mean : 0);
  std::fprintf(out, "  %-34s %10.1f\n", "cpu % (100 per processor)", result.cpuPercent);
  std::fprintf(out, "  %-34s %10ld %10ld\n", "rss KB idle, loaded", result.rssIdleKb,
               result.rssLoadedKb);
  std::fprintf(out, "  %-34s %10.1f\n", "KB per window", kbPerWindow(options, result));
  std::fprintf(out, "  %-34s %10.0f %10.0f\n", "frame round trip us idle, loaded",
               result.roundtripIdleUs, result.roundtripLoadedUs);
  std::fprintf(out, "  %-34s %10.1f %10.1f\n", "viewer redraws/s, display fps", result.viewerFps,
               displayFps);
  std::fprintf(out, "  %-34s %10.0f\n", "E&xit to end, ms", result.exitMs);
  std::fprintf(out, "  %-34s %10.2f %10.2f\n", "cpu % monitor thread, display thread",
               result.monitorCpuPercent, result.displayCpuPercent);
  // The trace line appears only when a trace was written, while the damage line always appears,
  // reading "never" when there was no damage.
  if (result.traceMb > 0)
    std::fprintf(out, "  %-34s %10.1f\n", "trace MB, written as the run went", result.traceMb);
  if (result.firstDamageMs)
    std::fprintf(out, "  %-34s %10.1f\n", "first damaged row after, ms", *result.firstDamageMs);
  else
    std::fprintf(out, "  %-34s %10s\n", "first damaged row after, ms", "never");
  std::fprintf(out, "  %-34s %10.0f %10.0f\n", "start to first box ms, bare Qt box",
               result.startupMs, result.bareStartupMs);
  if (!result.failure.empty()) std::fprintf(out, "  FAILED: %s\n", result.failure.c_str());
}

// The widths match the ones printReading uses, so the heads sit over their numbers.
void printReadingColumns(std::FILE* out) {
  std::fprintf(out, "%10s %10s %22s %10s\n", "minute", "rss MB", "slowest writer ticks/s",
               "trace MB");
}

// Flushing shows each reading as it comes during a long run, even when the output is piped.
void printReading(std::FILE* out, const Reading& reading) {
  std::fprintf(out, "%10.1f %10.1f %22.1f %10.1f\n", reading.atSeconds / 60,
               static_cast<double>(reading.rssKb) / 1024, reading.slowestHz, reading.traceMb);
  std::fflush(out);
}

// The output file and the csv variable are set before the script because its rows() function reads
// csv. popen only fails when the shell cannot start, so a missing gnuplot shows up as a nonzero
// status from pclose.
bool drawPlot(const std::string& csv, const std::string& png) {
  std::FILE* gnuplot = popen("gnuplot", "w");
  if (gnuplot == nullptr) return false;
  std::fprintf(gnuplot, "set output %s\ncsv = %s\n", quoted(png).c_str(), quoted(csv).c_str());
  std::fputs(kPlotScript, gnuplot);
  return pclose(gnuplot) == 0;
}

}  // namespace load

#pragma once
// What a load run reports: a table on the terminal, one CSV row appended
// under a fixed header, and a plot of every run in the CSV so far.

#include <cstdio>
#include <string>

#include "load_options.h"
#include "load_run.h"

namespace load {

inline constexpr const char* kCsvHeader =
    "kind,writers,viewers,seconds,min_hz,mean_hz,max_hz,cpu_percent,rss_kb,kb_per_window,"
    "roundtrip_idle_us,roundtrip_loaded_us,viewer_fps,display_fps,exit_ms,first_damage_ms";

std::string csvRow(const LoadOptions& options, const LoadResult& result, double displayFps);
// Appends row to the CSV, writing the header first when the file is new or
// empty; false when the file cannot be written.
bool appendCsv(const std::string& path, const std::string& row);
void printTable(std::FILE* out, const LoadOptions& options, const LoadResult& result,
                double displayFps);
// The readings during the run: their column names, then one line each,
// flushed at once.
void printReadingColumns(std::FILE* out);
void printReading(std::FILE* out, const Reading& reading);
// Ticks per second per writer against the number of writers, locked,
// unlocked and mixed, the lowest writer marked; drawn by gnuplot. False when it failed.
bool drawPlot(const std::string& csv, const std::string& png);

}  // namespace load

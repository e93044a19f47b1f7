/*
 * Turns lumo_load's command line into LoadOptions and answers which of the run's writers take the
 * lock. parseOptions reads the arguments as name and value pairs, checking each value with
 * readNumber or readKind, and stops at the first bad pair after printing the usage. After the loop
 * it requires a CSV path and, when no plot was named, puts the PNG beside the CSV. kindName
 * supplies the spelling both for reading --kind and for printing, so the two always agree.
 * writerCount and lockedAt treat the kind's writers as coming first and the extra unlocked writers
 * after them.
 */
#include "load_options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace load {
namespace {

constexpr const char* kUsage =
    "usage: lumo_load --kind locked|unlocked|mixed --writers N [--also-unlocked U] --viewers V "
    "--seconds S [--stagger-ms MS] [--busy N] [--reading-every S] [--monitor 0|1] [--trace FILE "
    "[--trace-limit MB]] --csv FILE [--plot FILE.png]\n";

// The whole text must be consumed, so "12x" and an empty value both fail instead of reading a
// prefix.
template <typename Number>
bool readNumber(std::string_view text, Number& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The match is exact and case-sensitive against the names kindName prints.
bool readKind(std::string_view text, WriterKind& kind) {
  for (WriterKind k : {WriterKind::Locked, WriterKind::Unlocked, WriterKind::Mixed}) {
    if (text == kindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* kindName(WriterKind kind) {
  switch (kind) {
    case WriterKind::Locked: return "locked";
    case WriterKind::Unlocked: return "unlocked";
    case WriterKind::Mixed: return "mixed";
  }
  // Reached only for a value outside the three named kinds.
  return "";
}

int writerCount(const LoadOptions& options) {
  return options.writers + options.alsoUnlocked;
}

// With writers 3 and kind Mixed, positions 0 and 2 are locked and 1 is not; positions from 3 on
// are the extra unlocked writers.
bool lockedAt(const LoadOptions& options, int i) {
  if (i >= options.writers) return false;
  return options.kind == WriterKind::Locked || (options.kind == WriterKind::Mixed && i % 2 == 0);
}

std::optional<LoadOptions> parseOptions(int argc, char** argv) {
  LoadOptions options;
  // Options come in name and value pairs; a name given twice keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    // A name left at the very end has no value to read.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "lumo_load: %s needs a value\n%s", argv[i], kUsage);
      return std::nullopt;
    }
    const std::string_view value = argv[i + 1];
    bool good = true;
    if (name == "--kind")
      good = readKind(value, options.kind);
    else if (name == "--writers")
      good = readNumber(value, options.writers) && options.writers >= 0;
    else if (name == "--also-unlocked")
      good = readNumber(value, options.alsoUnlocked) && options.alsoUnlocked >= 0;
    else if (name == "--viewers")
      good = readNumber(value, options.viewers) && options.viewers >= 0;
    else if (name == "--seconds")
      good = readNumber(value, options.seconds) && options.seconds > 0;
    else if (name == "--stagger-ms")
      good = readNumber(value, options.staggerMs) && options.staggerMs >= 0;
    else if (name == "--busy")
      good = readNumber(value, options.busy) && options.busy >= 0;
    else if (name == "--reading-every")
      good = readNumber(value, options.readingEvery) && options.readingEvery > 0;
    else if (name == "--monitor") {
      // Any value other than "0" or "1" is rejected.
      good = value == "0" || value == "1";
      options.monitor = value == "1";
    } else if (name == "--trace")
      options.trace = value;
    else if (name == "--trace-limit")
      good = readNumber(value, options.traceLimitMb) && options.traceLimitMb > 0;
    else if (name == "--csv")
      options.csv = value;
    else if (name == "--plot")
      options.plot = value;
    else
      good = false;
    // An unknown name also gets here, because good was set to false for it.
    if (!good) {
      std::fprintf(stderr, "lumo_load: bad option %s %s\n%s", argv[i], argv[i + 1], kUsage);
      return std::nullopt;
    }
  }
  if (options.csv.empty()) {
    std::fprintf(stderr, "lumo_load: --csv is required\n%s", kUsage);
    return std::nullopt;
  }
  // "runs/a.csv" gives "runs/a.png". A dot that comes before the last slash is not an extension,
  // so "runs.d/a" gives "runs.d/a.png".
  if (options.plot.empty()) {
    const auto dot = options.csv.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && options.csv.find('/', dot) == std::string::npos;
    options.plot = (hasExtension ? options.csv.substr(0, dot) : options.csv) + ".png";
  }
  return options;
}

}  // namespace load

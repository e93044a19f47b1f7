#pragma once
// The trace's JSON text, written by hand for speed: integers, microseconds
// with three decimals, and strings on one line, and the mark between two
// records, each of which starts a line of its own.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo {

// Every record after the first starts a line of its own.
inline constexpr std::string_view kBetweenRecords = "\n,";

void appendInt(std::string& out, std::int64_t value);
// Nanoseconds as microseconds with three decimals.
void appendUs(std::string& out, std::int64_t ns);
// Control characters are left out, so that a record never spans two lines.
void appendString(std::string& out, std::string_view text);

}  // namespace lumo

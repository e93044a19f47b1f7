/*
 * Appends the trace's JSON pieces straight onto a caller's string: integers through std::to_chars,
 * nanoseconds as microseconds with a fixed three-decimal fraction, and quoted strings with quotes
 * and backslashes escaped.
 */
#include "capture_readers/trace_text.h"

#include <charconv>

namespace lumo {
namespace {

constexpr int kNsPerUs = 1000;

}  // namespace

void appendInt(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void appendUs(std::string& out, std::int64_t ns) {
  if (ns < 0) {
    out += '-';
    ns = -ns;
  }
  appendInt(out, ns / kNsPerUs);
  const auto fraction = static_cast<int>(ns % kNsPerUs);
  out += '.';
  // Writes the fraction's three digits one at a time, keeping leading zeros: 5 ns gives 0.005, and
  // -1234567 ns gives -1234.567.
  out += static_cast<char>('0' + fraction / 100);
  out += static_cast<char>('0' + fraction / 10 % 10);
  out += static_cast<char>('0' + fraction % 10);
}

void appendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  out += '"';
}

}  // namespace lumo

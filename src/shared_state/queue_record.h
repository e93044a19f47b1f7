#pragma once
// The record of the program's queues: C0 (signed packed decimal, 8 bytes),
// C1 (20 bytes, NUL-terminated) and C2 (200 bytes, blank-padded); its field
// helpers, and the rows the critical-section test refills it with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/queue/record_queue.h"

namespace lumo {

inline constexpr std::size_t kC0Offset = 0;
inline constexpr std::size_t kC0Bytes = 8;
inline constexpr std::size_t kC1Offset = kC0Offset + kC0Bytes;
inline constexpr std::size_t kC1Bytes = 20;
inline constexpr std::size_t kC2Offset = kC1Offset + kC1Bytes;
inline constexpr std::size_t kC2Bytes = 200;
inline constexpr std::size_t kRecordBytes = kC2Offset + kC2Bytes;
// Where the fields begin, in the order the queue copies them.
inline constexpr std::array<std::size_t, 3> kFieldStarts{kC0Offset, kC1Offset, kC2Offset};
// Where a field ends: where the next begins, or the record's end.
constexpr std::size_t fieldEnd(std::size_t field) {
  return field + 1 < kFieldStarts.size() ? kFieldStarts[field + 1] : kRecordBytes;
}

// The largest magnitude C0 holds: 15 decimal digits. Larger values keep
// their lowest 15 digits.
inline constexpr std::int64_t kC0Max = 999'999'999'999'999;

using PackedDecimal = std::array<unsigned char, kC0Bytes>;
PackedDecimal packDecimal(std::int64_t value);
std::int64_t unpackDecimal(std::span<const unsigned char, kC0Bytes> packed);

// The bytes of C1 and C2 holding text: C1 cut to 19 characters and filled
// with NULs, C2 cut to 200 and padded with blanks.
using C1Field = std::array<unsigned char, kC1Bytes>;
using C2Field = std::array<unsigned char, kC2Bytes>;
C1Field c1Field(std::string_view text);
C2Field c2Field(std::string_view text);

// Fields of a queue's shared buffer. Texts longer than the field are cut
// (C1 keeps at most 19 characters).
void setC0(rt::RecordQueue& queue, std::int64_t value);
void setC1(rt::RecordQueue& queue, std::string_view text);
void setC2(rt::RecordQueue& queue, std::string_view text);
std::int64_t getC0(const rt::RecordQueue& queue);
std::string getC1(const rt::RecordQueue& queue);  // up to its NUL
std::string getC2(const rt::RecordQueue& queue);  // all 200 bytes, padding included
// C0 = 0, C1 empty, C2 all blanks.
void clearBuffer(rt::RecordQueue& queue);

// A record's fields as a viewer shows them: C0 as a number, C1 up to its
// NUL, C2 without its padding blanks (the texts point into the record).
struct RecordFields {
  std::int64_t c0 = 0;
  std::string_view c1, c2;
};
RecordFields recordFields(std::span<const unsigned char, kRecordBytes> record);

inline constexpr int kQueueRows = 100;
// Row i holds i, kC1Prefix followed by i, and kC2Prefix followed by i.
inline constexpr std::string_view kC1Prefix = "Test ";
inline constexpr std::string_view kC2Prefix = "TEST ";

using Record = std::array<unsigned char, kRecordBytes>;

// The record the refill writes for row n, byte for byte.
Record rowRecord(std::int64_t n);

}  // namespace lumo

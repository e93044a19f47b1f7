/*
 * Encodes and decodes the three record fields: C0 as packed decimal with a sign nibble, C1 as
 * NUL-terminated text and C2 as blank-padded text. The set and get helpers work on a queue's
 * shared buffer at the field offsets, while recordFields and rowRecord work on a whole record.
 */
#include "shared_state/queue_record.h"

#include <algorithm>
#include <string>

namespace lumo {

namespace {

// 8 bytes hold 16 nibbles; the first is the sign, which leaves 15 digits, matching kC0Max.
constexpr int kDigits = 2 * static_cast<int>(kC0Bytes) - 1;  // after the sign nibble
constexpr unsigned char kNegative = 0xF;

std::string_view c1Text(std::span<const unsigned char, kC1Bytes> field) {
  const auto* chars = reinterpret_cast<const char*>(field.data());
  // Up to the first NUL, or all 20 bytes when there is none.
  return {chars,
          static_cast<std::size_t>(std::find(field.begin(), field.end(), 0) - field.begin())};
}

std::string_view c2Text(std::span<const unsigned char, kC2Bytes> field) {
  return {reinterpret_cast<const char*>(field.data()), field.size()};
}

}  // namespace

PackedDecimal packDecimal(std::int64_t value) {
  const bool negative = value < 0;
  // Negating through unsigned keeps the most negative int64 from overflowing.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : value;
  // Keeps the low 15 digits: 1234567890123456789 becomes 567890123456789.
  magnitude %= static_cast<std::uint64_t>(kC0Max) + 1;
  std::array<unsigned char, kDigits + 1> nibbles{};
  // A negative value reduced to 0 is stored as positive, so there is no negative zero.
  nibbles[0] = negative && magnitude != 0 ? kNegative : 0;
  // Digits fill nibbles 15 down to 1, the lowest digit last; for 42, nibble 15 is 2 and nibble 14
  // is 4.
  for (int i = kDigits; i >= 1; --i) {
    nibbles[i] = static_cast<unsigned char>(magnitude % 10);
    magnitude /= 10;
  }
  PackedDecimal packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) {
    // Two nibbles per byte, high nibble first, so byte 0 holds the sign and then the first digit.
    packed[i] = static_cast<unsigned char>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
  }
  return packed;
}

std::int64_t unpackDecimal(std::span<const unsigned char, kC0Bytes> packed) {
  std::int64_t magnitude = 0;
  for (int i = 1; i <= kDigits; ++i) {
    // Digit i sits in byte i/2, in the high nibble when i is even: digit 1 is byte 0's low nibble,
    // digit 2 is byte 1's high nibble.
    const unsigned char byte = packed[static_cast<std::size_t>(i / 2)];
    magnitude = magnitude * 10 + (i % 2 == 0 ? byte >> 4 : byte & 0xF);
  }
  // Only the negative sign nibble makes the value negative; any other sign nibble reads as
  // positive.
  return (packed[0] >> 4) == kNegative ? -magnitude : magnitude;
}

void setC0(rt::RecordQueue& queue, std::int64_t value) {
  queue.setBuffer(kC0Offset, packDecimal(value));
}

C1Field c1Field(std::string_view text) {
  C1Field field{};
  // At most 19 characters are copied, so the zero-filled last byte always ends the text with a
  // NUL.
  std::copy_n(text.begin(), std::min(text.size(), kC1Bytes - 1), field.begin());
  return field;
}

C2Field c2Field(std::string_view text) {
  C2Field field;
  // Blanks first, then the text over them, so a short text ends up padded.
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), kC2Bytes), field.begin());
  return field;
}

void setC1(rt::RecordQueue& queue, std::string_view text) {
  queue.setBuffer(kC1Offset, c1Field(text));
}

void setC2(rt::RecordQueue& queue, std::string_view text) {
  queue.setBuffer(kC2Offset, c2Field(text));
}

std::int64_t getC0(const rt::RecordQueue& queue) {
  PackedDecimal field;
  queue.getBuffer(kC0Offset, field);
  return unpackDecimal(field);
}

std::string getC1(const rt::RecordQueue& queue) {
  std::array<unsigned char, kC1Bytes> field;
  queue.getBuffer(kC1Offset, field);
  return std::string(c1Text(field));
}

std::string getC2(const rt::RecordQueue& queue) {
  std::array<unsigned char, kC2Bytes> field;
  queue.getBuffer(kC2Offset, field);
  return std::string(c2Text(field));
}

void clearBuffer(rt::RecordQueue& queue) {
  setC0(queue, 0);
  setC1(queue, {});
  setC2(queue, {});
}

RecordFields recordFields(std::span<const unsigned char, kRecordBytes> record) {
  std::string_view c2 = c2Text(record.subspan<kC2Offset, kC2Bytes>());
  // Strips trailing blanks; for an all-blank C2, find_last_not_of gives npos, npos + 1 is 0, and
  // the whole view is removed.
  c2.remove_suffix(c2.size() - (c2.find_last_not_of(' ') + 1));
  return {unpackDecimal(record.subspan<kC0Offset, kC0Bytes>()),
          c1Text(record.subspan<kC1Offset, kC1Bytes>()), c2};
}

Record rowRecord(std::int64_t n) {
  Record record;
  const std::string number = std::to_string(n);
  const PackedDecimal c0 = packDecimal(n);
  // Row 7 gets C0 = 7, C1 "Test 7" and C2 "TEST 7" followed by blanks.
  const C1Field c1 = c1Field(std::string(kC1Prefix) + number);
  const C2Field c2 = c2Field(std::string(kC2Prefix) + number);
  std::copy(c0.begin(), c0.end(), record.begin() + kC0Offset);
  std::copy(c1.begin(), c1.end(), record.begin() + kC1Offset);
  std::copy(c2.begin(), c2.end(), record.begin() + kC2Offset);
  return record;
}

}  // namespace lumo

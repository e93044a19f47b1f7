#pragma once
// How the queue packs a cell's provenance into 64-bit tags stored beside
// its words: the copier's thread (16 bits), its pair (32 bits) and a 16-bit
// check of the cell's bytes and of everything the tag claims, so that a
// reader can tell a tag from one copy lying beside bytes of another.

#include <bit>
#include <cstdint>

#include "runtime/queue/provenance.h"

namespace rt::tags {

inline constexpr int kThreadShift = 48;
inline constexpr int kPairShift = 16;
inline constexpr std::uint64_t kCheckMask = 0xFFFF;
inline constexpr std::uint64_t kPairMask = 0xFFFF'FFFF;
// Odd multipliers that spread every input bit over the top bits.
inline constexpr std::uint64_t kSpread = 0x9E37'79B9'7F4A'7C15;
inline constexpr std::uint64_t kRowSpread = 0xC2B2'AE3D'27D4'EB4F;
inline constexpr int kCarriedTurn = 23;

// A tag without its check: who copied.
inline std::uint64_t mark(std::uint32_t thread, std::uint32_t pair) {
  const std::uint64_t capped = thread < kMaxCopierThread ? thread : kMaxCopierThread;
  return capped << kThreadShift | std::uint64_t{pair} << kPairShift;
}

inline std::uint64_t salt(std::uint64_t mark, std::uint32_t row) {
  return mark ^ row * kRowSpread;
}

inline std::uint64_t check(std::uint64_t bytes, std::uint64_t salt) {
  return ((bytes ^ salt) * kSpread) >> (64 - 16);
}

// A buffer cell's tag: bytes copied from row by the marked copy.
inline std::uint64_t copied(std::uint64_t mark, std::uint64_t salt, std::uint64_t bytes) {
  return mark | check(bytes, salt);
}

// An entry cell's tag: bytes written by the marked copy, beside the buffer
// cell's tag and row it carried.
inline std::uint64_t written(std::uint64_t mark, std::uint64_t bytes, std::uint64_t carried,
                             std::uint32_t carriedRow) {
  return mark | check(bytes ^ std::rotl(carried, kCarriedTurn), salt(mark, carriedRow));
}

inline Copier copierOf(std::uint64_t tag) {
  return {static_cast<std::uint32_t>(tag >> kThreadShift),
          static_cast<std::uint32_t>(tag >> kPairShift & kPairMask)};
}

inline std::uint64_t markOf(std::uint64_t tag) {
  return tag & ~kCheckMask;
}

inline BufferCellOrigin bufferOrigin(std::uint64_t bytes, std::uint64_t tag, std::uint32_t row) {
  const std::uint64_t m = markOf(tag);
  if (m == 0 || tag != copied(m, salt(m, row), bytes)) return {};
  return {.recorded = true, .row = static_cast<int>(row), .copier = copierOf(tag)};
}

// Whether an entry cell's tags are those of the bytes it holds.
inline bool holds(std::uint64_t bytes, std::uint64_t writtenTag, std::uint64_t carried,
                  std::uint32_t carriedRow) {
  const std::uint64_t m = markOf(writtenTag);
  return m != 0 && writtenTag == written(m, bytes, carried, carriedRow);
}

// An arrival's tags: the writer's tag with a check of the bytes, the
// copier's mark, and the two entries, from in the high half.
inline std::uint64_t arrivalRows(std::uint32_t from, std::uint32_t into) {
  return std::uint64_t{from} << 32 | into;
}

inline std::uint64_t arrival(std::uint64_t writerMark, std::uint64_t bytes,
                             std::uint64_t copierMark, std::uint64_t rows) {
  return writerMark |
         check(bytes ^ std::rotl(copierMark, kCarriedTurn), writerMark ^ rows * kRowSpread);
}

inline bool holdsArrival(std::uint64_t bytes, std::uint64_t tag, std::uint64_t copierMark,
                         std::uint64_t rows) {
  const std::uint64_t m = markOf(tag);
  return m != 0 && tag == arrival(m, bytes, copierMark, rows);
}

inline Arrival arrivalOf(std::uint64_t bytes, std::uint64_t tag, std::uint64_t copierMark,
                         std::uint64_t rows) {
  if (!holdsArrival(bytes, tag, copierMark, rows)) return {};
  return {.recorded = true,
          .writer = copierOf(tag),
          .copier = copierOf(copierMark),
          .from = static_cast<int>(rows >> 32),
          .into = static_cast<int>(rows & 0xFFFF'FFFF)};
}

inline RowCellOrigin rowOrigin(std::uint64_t bytes, std::uint64_t writtenTag, std::uint64_t carried,
                               std::uint32_t carriedRow) {
  if (!holds(bytes, writtenTag, carried, carriedRow)) return {};
  return {.recorded = true,
          .writer = copierOf(writtenTag),
          .carried = bufferOrigin(bytes, carried, carriedRow)};
}

}  // namespace rt::tags

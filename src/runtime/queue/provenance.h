#pragma once
// Where the bytes of a record queue came from, as its read, write-back and
// append record them beside every cell they copy: a cell of the shared
// buffer knows the entry it was read from and who read it; a cell of an
// entry knows who wrote it there and what the buffer cell carried. A cell
// is the unit the queue copies indivisibly: a storage word, cut where a
// stepped copy's fields begin inside one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rt {

// One copy's author: the thread (threadNumber(), capped at kMaxCopierThread)
// and its pair number. A thread's pairs are numbered from 1 as its reads
// begin, on any queue, modulo 2^32 (reads that record nothing are not
// counted); a write-back belongs to the thread's last read. Pair 0 is no
// pair: an append, or bytes set in the buffer.
struct Copier {
  std::uint32_t thread = 0;
  std::uint32_t pair = 0;
  bool operator==(const Copier&) const = default;
};
inline constexpr std::uint32_t kMaxCopierThread = 0xFFFF;

// The bytes of a record one cell covers.
struct CellSpan {
  std::size_t offset = 0;
  std::size_t bytes = 0;
  bool operator==(const CellSpan&) const = default;
};

// A cell of the shared buffer. Entry 0 is no entry: bytes set in the buffer.
// Not recorded when nothing was, or when what was recorded is not what the
// cell holds (overwritten while recording was off, or two copies crossing
// on the cell): then row and copier mean nothing.
struct BufferCellOrigin {
  bool recorded = false;
  int row = 0;
  Copier copier;
  bool operator==(const BufferCellOrigin&) const = default;
};

// Where an entry cell's bytes first came into an entry that was not theirs:
// the write-back by writer into entry into, carrying the buffer cell that
// copier had copied from entry from. Copies of those bytes into other
// entries carry it along, so an entry that got them second-hand still names
// the copy that first moved them. Not recorded for bytes that are their
// entry's own, and when nothing was.
struct Arrival {
  bool recorded = false;
  Copier writer;
  Copier copier;
  int from = 0;
  int into = 0;
  bool operator==(const Arrival&) const = default;
};

// A cell of an entry: who wrote it there (a write-back, or the append that
// made the entry, which marks it as the entry's own: carried.row is the
// entry itself) and what the buffer cell carried then. A write-back of a
// copy of the entry itself that leaves the cell's bytes as they were
// changes nothing of this. Not recorded as for
// the buffer, and then writer and carried mean nothing.
struct RowCellOrigin {
  bool recorded = false;
  Copier writer;
  BufferCellOrigin carried;
  Arrival arrived;
  bool operator==(const RowCellOrigin&) const = default;
};

// An entry's bytes and the origin of each of its cells, read together.
struct RowProvenance {
  int row = 0;
  std::vector<unsigned char> bytes;
  std::vector<CellSpan> cells;
  std::vector<RowCellOrigin> origins;  // one per cell
};

struct BufferProvenance {
  std::vector<unsigned char> bytes;
  std::vector<CellSpan> cells;
  std::vector<BufferCellOrigin> origins;  // one per cell
};

// Where one field of an entry came from, as its cells tell: all from the
// entry itself, all from one other entry (0: bytes set in the buffer),
// from several, or not known for every cell (the record cannot tell).
enum class FieldSource { Own, OtherRow, Mixed, Unknown };

struct FieldOrigin {
  FieldSource source = FieldSource::Unknown;
  int row = 0;            // the other entry, for OtherRow
  std::vector<int> rows;  // the entries its recorded cells came from, in cell order, each once
  std::vector<Copier> writers;  // who wrote its recorded cells into the entry, each once
  std::vector<Copier> copiers;  // who copied them into the buffer, each once
  bool operator==(const FieldOrigin&) const = default;
};

// The fields start at fieldStarts (the first at 0, in increasing order); a
// cell that two fields share counts for both.
std::vector<FieldOrigin> fieldOrigins(const RowProvenance& row,
                                      std::span<const std::size_t> fieldStarts);

}  // namespace rt

#include "runtime/queue/record_queue.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/basics/contract.h"
#include "runtime/basics/error_code.h"
#include "runtime/queue/provenance_tags.h"
#include "runtime/threads/thread_number.h"

namespace rt {

namespace {

constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr auto kRelaxed = std::memory_order_relaxed;

// Why a copy does more than copy, in one word that every plain read and
// write-back loads once: the learner's switch to record, the program's own
// need to record, and each queue with a step hook or step points, counted
// from kWatchedQueue up (such a queue stops its copies; the others then
// only take the longer way round, to the same copy).
constexpr unsigned kSwitchedOn = 1;
constexpr unsigned kNeeded = 2;
constexpr unsigned kRecordingReasons = kSwitchedOn | kNeeded;
constexpr unsigned kWatchedQueue = 4;
std::atomic<unsigned> watchReasons{0};

void setReason(unsigned reason, bool on) {
  if (on)
    watchReasons.fetch_or(reason, kRelaxed);
  else
    watchReasons.fetch_and(~reason, kRelaxed);
}

// The calling thread's pairs begun, on any queue: each read that records,
// or finds no entry, begins one, and a write-back belongs to the last (a
// read that records nothing leaves nothing to tell its pair by). With the
// copier's thread, a tag names one pair of one thread without a shared
// counter, which would cost a locked add on one contended line per pair.
thread_local std::uint32_t pairsBegun = 0;

std::size_t clampedLength(std::size_t recordBytes, std::size_t offset, std::size_t length) {
  return offset >= recordBytes ? 0 : std::min(length, recordBytes - offset);
}

// Walks the words that bytes offset..offset+length of a record touch:
// piece(word index, first byte in that word, bytes done so far, byte count).
template <typename Piece>
void forEachWordPiece(std::size_t offset, std::size_t length, Piece piece) {
  for (std::size_t done = 0; done < length;) {
    const std::size_t at = offset + done;
    const std::size_t inWord = at % kWordBytes;
    const std::size_t n = std::min(kWordBytes - inWord, length - done);
    piece(at / kWordBytes, inWord, done, n);
    done += n;
  }
}

// The bits of a word that its bytes first..first+bytes occupy in memory.
std::uint64_t maskOf(std::size_t first, std::size_t bytes) {
  unsigned char ones[kWordBytes] = {};
  std::memset(ones + first, 0xFF, bytes);
  std::uint64_t mask;
  std::memcpy(&mask, ones, kWordBytes);
  return mask;
}

}  // namespace

// Which copy came first, between threads, is never stored: it follows from
// what was seen. A thread's own copies are in the order of its pair numbers,
// and an entry cell's carried tag is the one its writer loaded beside the
// bytes it copied, so the copy that tag names ran before that write-back.
// Chains of these two relations order only copies that really ran in that
// order, and recording them costs plain stores, no lock and no clock.

RecordQueue::RecordQueue(std::size_t recordBytes)
    : recordBytes_(recordBytes),
      words_((recordBytes + kWordBytes - 1) / kWordBytes),
      buffer_(new Word[words_]()),
      view_(new Word[words_]()) {
  cutCells({});
}

RecordQueue::~RecordQueue() {
  if (stopsItsCopies()) watchReasons.fetch_sub(kWatchedQueue, kRelaxed);
  freeEntries();
}

void RecordQueue::setRecording(bool on) {
  setReason(kSwitchedOn, on);
}

void RecordQueue::setRecordingNeeded(bool on) {
  setReason(kNeeded, on);
}

bool RecordQueue::recordingSwitchedOn() {
  return (watchReasons.load(kRelaxed) & kSwitchedOn) != 0;
}

bool RecordQueue::recording() {
  return (watchReasons.load(kRelaxed) & kRecordingReasons) != 0;
}

Copier RecordQueue::lastCopierOnThisThread() {
  return tags::copierOf(tags::mark(threadNumber(), pairsBegun));
}

// Cells: each word cut where a field starts inside it.
void RecordQueue::cutCells(const std::vector<std::size_t>& fieldStarts) {
  std::vector<Cell> cells;
  std::vector<std::size_t> cellsOfWord;
  for (std::size_t w = 0; w < words_; ++w) {
    cellsOfWord.push_back(cells.size());
    std::vector<std::size_t> cuts{0};
    for (std::size_t start : fieldStarts)
      if (start > w * kWordBytes && start < (w + 1) * kWordBytes)
        cuts.push_back(start - w * kWordBytes);
    cuts.push_back(kWordBytes);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const std::size_t bytes = cuts[i + 1] - cuts[i];
      cells.push_back({w, cuts[i], bytes, maskOf(cuts[i], bytes)});
    }
  }
  cellsOfWord.push_back(cells.size());
  if (!bufferTags_ || cells != cells_) {
    rt::expects(blocks_[0].load(std::memory_order_acquire) == nullptr,
                "RecordQueue::setStepPoints: new cells need a queue that never held entries");
    bufferTags_.reset(new BufferTags[cells.size()]());
  }
  cells_ = std::move(cells);
  cellsOfWord_ = std::move(cellsOfWord);
  wordCells_ = cells_.size() == words_;
}

std::size_t RecordQueue::cellAt(std::size_t word, std::size_t first) const {
  for (std::size_t c = cellsOfWord_[word]; c < cellsOfWord_[word + 1]; ++c)
    if (cells_[c].first == first) return c;
  rt::contractBroken("RecordQueue: a stepped copy's piece is a cell");
}

inline RecordQueue::Place RecordQueue::place(int index) {
  // Unsigned, index being no less than 0: a shift, and a slot never 0.
  const unsigned slot =
      static_cast<unsigned>(index) / static_cast<unsigned>(kFirstBlockEntries) + 1;
  const int block = std::bit_width(slot) - 1;
  // Where each block starts, looked up rather than worked out on every copy.
  static constexpr auto kStarts = [] {
    std::array<int, kBlocks> starts{};
    for (int k = 0; k < kBlocks; ++k)
      starts[static_cast<std::size_t>(k)] = kFirstBlockEntries * ((1 << k) - 1);
    return starts;
  }();
  return {block, index - kStarts[static_cast<std::size_t>(block)]};
}

inline RecordQueue::Word* RecordQueue::entryWords(int index) const {
  // An entry of the first block is found by one multiply: the block's
  // lookup (a shift, a bit scan and a load, one after the other) would
  // stand between the row's number and a copy's first load.
  if (static_cast<unsigned>(index) < unsigned{kFirstBlockEntries}) [[likely]]
    return blocks_[0].load(std::memory_order_acquire) + static_cast<std::size_t>(index) * words_;
  const Place at = place(index);
  return blocks_[at.block].load(std::memory_order_acquire) + at.offset * words_;
}

inline RecordQueue::Entry RecordQueue::entry(int index) const {
  const Place at = place(index);
  return {blocks_[at.block].load(std::memory_order_acquire) + at.offset * words_,
          tagBlocks_[at.block].load(std::memory_order_acquire) + at.offset * cells_.size()};
}

namespace {

// The block at, made if it does not exist yet: by this thread or another.
template <typename T>
T* blockFor(std::atomic<T*>& at, std::size_t units) {
  T* block = at.load(std::memory_order_acquire);
  if (block != nullptr) return block;
  T* fresh = new T[units]();
  if (at.compare_exchange_strong(block, fresh, std::memory_order_acq_rel,
                                 std::memory_order_acquire))
    return fresh;
  delete[] fresh;  // another appender allocated it first
  return block;
}

}  // namespace

RecordQueue::Entry RecordQueue::entryForAppend(int index) {
  const Place at = place(index);
  const std::size_t entries = static_cast<std::size_t>(kFirstBlockEntries) << at.block;
  const auto offset = static_cast<std::size_t>(at.offset);
  return {blockFor(blocks_[at.block], entries * words_) + offset * words_,
          blockFor(tagBlocks_[at.block], entries * cells_.size()) + offset * cells_.size()};
}

// Copies word by word; after each word is stored, cellTags(cell, bytes)
// runs for each of its cells with the cell's bytes of the word.
template <bool kWordCells, typename CellTags>
inline void RecordQueue::copyWords(const Word* from, Word* to, Step step, CellTags cellTags) const {
  const auto copyOne = [&](std::size_t w) {
    const std::uint64_t value = from[w].load(kRelaxed);
    to[w].store(value, kRelaxed);
    if constexpr (kWordCells) {
      cellTags(w, value);
    } else {
      for (std::size_t c = cellsOfWord_[w]; c < cellsOfWord_[w + 1]; ++c)
        cellTags(c, value & cells_[c].mask);
    }
  };
  const std::size_t words = words_;
  if (hook_) [[unlikely]] {
    for (std::size_t w = 0; w < words; ++w) {
      hook_(step);
      copyOne(w);
    }
    return;
  }
#pragma GCC unroll 8
  for (std::size_t w = 0; w < words; ++w) copyOne(w);
}

// Each word is still one relaxed load and one relaxed store, stored as soon
// as it is loaded, in order. A record of fewer than 32 words (GlobalQueue's
// has 29) is copied by one jump into a straight run of copies, counted back
// from the end of the record; a longer one first goes 32 words a step. A
// loop of fewer words a step spends instructions on moving its pointers and
// counting, on a pair bound by the instructions around its stores. Every
// word passes through one register, so that the plain read and write-back
// save none on entry.
inline void RecordQueue::copyPlain(const Word* from, Word* to, std::size_t words) {
  constexpr std::size_t kRun = 32;
  const Word* const runsEnd = from + words / kRun * kRun;
  for (; from != runsEnd; from += kRun, to += kRun) {
#pragma GCC unroll 32
    for (std::size_t w = 0; w < kRun; ++w) to[w].store(from[w].load(kRelaxed), kRelaxed);
  }
  const std::size_t left = words % kRun;
  const Word* const fromEnd = from + left;
  Word* const toEnd = to + left;
  const auto copyBack = [&](std::ptrdiff_t back) {
    toEnd[-back].store(fromEnd[-back].load(kRelaxed), kRelaxed);
  };
  static_assert(kRun == 32, "a case for every number of words left over");
  switch (left) {
    case 31: copyBack(31); [[fallthrough]];
    case 30: copyBack(30); [[fallthrough]];
    case 29: copyBack(29); [[fallthrough]];
    case 28: copyBack(28); [[fallthrough]];
    case 27: copyBack(27); [[fallthrough]];
    case 26: copyBack(26); [[fallthrough]];
    case 25: copyBack(25); [[fallthrough]];
    case 24: copyBack(24); [[fallthrough]];
    case 23: copyBack(23); [[fallthrough]];
    case 22: copyBack(22); [[fallthrough]];
    case 21: copyBack(21); [[fallthrough]];
    case 20: copyBack(20); [[fallthrough]];
    case 19: copyBack(19); [[fallthrough]];
    case 18: copyBack(18); [[fallthrough]];
    case 17: copyBack(17); [[fallthrough]];
    case 16: copyBack(16); [[fallthrough]];
    case 15: copyBack(15); [[fallthrough]];
    case 14: copyBack(14); [[fallthrough]];
    case 13: copyBack(13); [[fallthrough]];
    case 12: copyBack(12); [[fallthrough]];
    case 11: copyBack(11); [[fallthrough]];
    case 10: copyBack(10); [[fallthrough]];
    case 9: copyBack(9); [[fallthrough]];
    case 8: copyBack(8); [[fallthrough]];
    case 7: copyBack(7); [[fallthrough]];
    case 6: copyBack(6); [[fallthrough]];
    case 5: copyBack(5); [[fallthrough]];
    case 4: copyBack(4); [[fallthrough]];
    case 3: copyBack(3); [[fallthrough]];
    case 2: copyBack(2); [[fallthrough]];
    case 1: copyBack(1); [[fallthrough]];
    default: break;
  }
}

inline void RecordQueue::copy(const Word* from, Word* to, Step step) const {
  if (hook_) [[unlikely]]
    return copyWords<true>(from, to, step, [](std::size_t, std::uint64_t) {});
  copyPlain(from, to, words_);
}

inline bool RecordQueue::watched() {
  return watchReasons.load(kRelaxed) != 0;
}

bool RecordQueue::stopsItsCopies() const {
  return points_ != nullptr || static_cast<bool>(hook_);
}

void RecordQueue::countAsWatched(bool wasWatched) {
  const bool isWatched = stopsItsCopies();
  if (isWatched && !wasWatched) watchReasons.fetch_add(kWatchedQueue, kRelaxed);
  if (wasWatched && !isWatched) watchReasons.fetch_sub(kWatchedQueue, kRelaxed);
}

template <typename CellTags>
inline void RecordQueue::copyRecorded(const Word* from, Word* to, Step step,
                                      CellTags cellTags) const {
  if (wordCells_)
    copyWords<true>(from, to, step, cellTags);
  else
    copyWords<false>(from, to, step, cellTags);
}

// Only stepped threads come here, one moving at a time: a word that two
// fields share is merged from the part of it that the field covers, which
// is one cell. Stops before each field from firstStop on.
template <typename CellTags>
void RecordQueue::copyFields(const Word* from, Word* to, Step step, std::size_t firstStop,
                             CellTags cellTags) const {
  for (std::size_t field = 0; field < fieldStarts_.size(); ++field) {
    if (field >= firstStop) points_->reached(step, field);
    const std::size_t start = fieldStarts_[field];
    const std::size_t end =
        field + 1 < fieldStarts_.size() ? fieldStarts_[field + 1] : recordBytes_;
    forEachWordPiece(start, end - start,
                     [&](std::size_t index, std::size_t inWord, std::size_t, std::size_t n) {
                       std::uint64_t value = to[index].load(kRelaxed);
                       const std::uint64_t source = from[index].load(kRelaxed);
                       std::memcpy(reinterpret_cast<unsigned char*>(&value) + inWord,
                                   reinterpret_cast<const unsigned char*>(&source) + inWord, n);
                       to[index].store(value, kRelaxed);
                       const std::size_t cell = cellAt(index, inWord);
                       cellTags(cell, value & cells_[cell].mask);
                     });
  }
}

inline void RecordQueue::countChange() {
  // A load and a store rather than an atomic add, which would cost a locked
  // instruction on every write-back.
  moving_.changes.store(moving_.changes.load(kRelaxed) + 1, kRelaxed);
}

void RecordQueue::clear() {
  setErrorCode(0);
  count_.store(0, std::memory_order_release);
  hook(Step::ClearCurrent);
  moving_.current.store(0, std::memory_order_release);
  countChange();
}

// The new entry's cells are its own: carried from itself, by this append.
bool RecordQueue::append() {
  setErrorCode(0);
  const int index = count_.load(std::memory_order_acquire);
  if (index >= kCapacity) {
    setErrorCode(kErrorEntryNotFound);
    return false;
  }
  const Entry to = entryForAppend(index);
  const auto row = static_cast<std::uint32_t>(index + 1);
  const std::uint64_t mark = tags::mark(threadNumber(), 0);
  const std::uint64_t salt = tags::salt(mark, row);
  copyRecorded(buffer_.get(), to.words, Step::AppendWord, [&](std::size_t c, std::uint64_t bytes) {
    const std::uint64_t carried = tags::copied(mark, salt, bytes);
    to.tags[c].carried.store(carried, kRelaxed);
    to.tags[c].carriedRow.store(row, kRelaxed);
    to.tags[c].written.store(tags::written(mark, bytes, carried, row), kRelaxed);
    to.tags[c].arrival.written.store(0, kRelaxed);
  });
  hook(Step::AppendCount);
  count_.store(index + 1, std::memory_order_release);
  moving_.current.store(index + 1, std::memory_order_release);
  countChange();
  return true;
}

// The plain read is a leaf that copies straight into the buffer: every
// register it saves on entry is a store more, on a pair bound by its stores,
// so the other cases leave it by tail calls.
bool RecordQueue::read(int n) {
  setErrorCode(0);
  // n from 1 to count(), in one unsigned comparison.
  if (static_cast<unsigned>(n) - 1U >= static_cast<unsigned>(count())) [[unlikely]]
    return readMissing(n);
  const Word* from = entryWords(n - 1);
  if (watched()) [[unlikely]]
    return readWatched(from, n);
  copyPlain(from, buffer_.get(), words_);
  moving_.current.store(n, std::memory_order_release);
  return true;
}

bool RecordQueue::readMissing(int n) {
  ++pairsBegun;
  setErrorCode(kErrorEntryNotFound);
  if (n == 0) moving_.current.store(0, std::memory_order_release);
  return false;
}

bool RecordQueue::readWatched(const Word* from, int n) {
  if (points_ == nullptr && !recording())
    copy(from, buffer_.get(), Step::ReadWord);
  else
    readRecorded(from, n);
  hook(Step::ReadCurrent);
  moving_.current.store(n, std::memory_order_release);
  return true;
}

// The buffer's cells are copied by this thread's pair, from entry n.
void RecordQueue::readRecorded(const Word* from, int n) {
  ++pairsBegun;
  const auto row = static_cast<std::uint32_t>(n);
  const std::uint64_t mark = tags::mark(threadNumber(), pairsBegun);
  const std::uint64_t salt = tags::salt(mark, row);
  const EntryTags* source = entry(n - 1).tags;
  const auto tagCell = [&](std::size_t c, std::uint64_t bytes) {
    bufferTags_[c].copied.store(tags::copied(mark, salt, bytes), kRelaxed);
    bufferTags_[c].row.store(row, kRelaxed);
    const ArrivalTags& arrival = source[c].arrival;
    bufferTags_[c].arrival.written.store(arrival.written.load(kRelaxed), kRelaxed);
    bufferTags_[c].arrival.copier.store(arrival.copier.load(kRelaxed), kRelaxed);
    bufferTags_[c].arrival.rows.store(arrival.rows.load(kRelaxed), kRelaxed);
  };
  if (points_) [[unlikely]] {
    copyFields(from, buffer_.get(), Step::ReadField, 0, tagCell);
    points_->reached(Step::ReadCurrent, 0);
  } else {
    copyRecorded(from, buffer_.get(), Step::ReadWord, tagCell);
  }
}

// A leaf like the plain read.
int RecordQueue::writeBack() {
  setErrorCode(0);
  if (watched()) [[unlikely]]
    return writeBackWatched();
  const int n = moving_.current.load(std::memory_order_acquire);
  if (n == 0) [[unlikely]] {
    setErrorCode(kErrorEntryNotFound);
    return 0;
  }
  copyPlain(buffer_.get(), entryWords(n - 1), words_);
  countChange();
  return n;
}

int RecordQueue::writeBackWatched() {
  if (points_) return writeBackAs<true>();
  return writeBackAs<false>();
}

// One body for a write-back with a hook, recording or step points. A stepped write-back stops
// before it reads the current entry, so the step that copies the first field is the one that finds
// the row.
template <bool kStepped>
inline int RecordQueue::writeBackAs() {
  if constexpr (kStepped) points_->reached(Step::WriteBackField, 0);
  const int n = moving_.current.load(std::memory_order_acquire);
  if (n == 0) {
    setErrorCode(kErrorEntryNotFound);
    return 0;
  }
  if (!kStepped && !recording())
    copy(buffer_.get(), entryWords(n - 1), Step::WriteBackWord);
  else
    writeBackRecorded<kStepped>(n);
  countChange();
  return n;
}

// Entry n's cells are written by this thread's last pair, carrying the
// buffer cells' tags. A cell copied from entry n itself whose bytes the
// write-back left as they were keeps its tags: most pairs copy a row onto
// itself, and that must not wipe out how a damaged row's bytes got there.
template <bool kStepped>
void RecordQueue::writeBackRecorded(int n) {
  const Entry to = entry(n - 1);
  const auto target = static_cast<std::uint32_t>(n);
  const std::uint64_t mark = tags::mark(threadNumber(), pairsBegun);
  const auto tagCell = [&](std::size_t c, std::uint64_t bytes) {
    const std::uint64_t carried = bufferTags_[c].copied.load(kRelaxed);
    const std::uint32_t row = bufferTags_[c].row.load(kRelaxed);
    if (row == target &&
        tags::holds(bytes, to.tags[c].written.load(kRelaxed), to.tags[c].carried.load(kRelaxed),
                    to.tags[c].carriedRow.load(kRelaxed)))
      return;
    // The bytes' arrival: the one the buffer cell brought along when it
    // holds for these bytes, else this write-back when the bytes come from
    // another entry, else none (the entry's own bytes).
    ArrivalTags& arrival = to.tags[c].arrival;
    const std::uint64_t brought = bufferTags_[c].arrival.written.load(kRelaxed);
    const std::uint64_t broughtCopier = bufferTags_[c].arrival.copier.load(kRelaxed);
    const std::uint64_t broughtRows = bufferTags_[c].arrival.rows.load(kRelaxed);
    if (tags::holdsArrival(bytes, brought, broughtCopier, broughtRows)) {
      arrival.written.store(brought, kRelaxed);
      arrival.copier.store(broughtCopier, kRelaxed);
      arrival.rows.store(broughtRows, kRelaxed);
    } else if (row != target && tags::bufferOrigin(bytes, carried, row).recorded) {
      const std::uint64_t copier = tags::markOf(carried);
      const std::uint64_t rows = tags::arrivalRows(row, target);
      arrival.written.store(tags::arrival(mark, bytes, copier, rows), kRelaxed);
      arrival.copier.store(copier, kRelaxed);
      arrival.rows.store(rows, kRelaxed);
    } else {
      arrival.written.store(0, kRelaxed);
    }
    to.tags[c].carried.store(carried, kRelaxed);
    to.tags[c].carriedRow.store(row, kRelaxed);
    to.tags[c].written.store(tags::written(mark, bytes, carried, row), kRelaxed);
  };
  if constexpr (kStepped)
    copyFields(buffer_.get(), to.words, Step::WriteBackField, 1, tagCell);
  else
    copyRecorded(buffer_.get(), to.words, Step::WriteBackWord, tagCell);
}

bool RecordQueue::view(int n) {
  if (n < 1 || n > count()) return false;
  copy(entryWords(n - 1), view_.get(), Step::ViewWord);
  return true;
}

bool RecordQueue::peek(int n, std::span<unsigned char> bytes) const {
  if (n < 1 || n > count()) return false;
  copyBytesOut(entryWords(n - 1), 0, bytes);
  return true;
}

// Cells the bytes touch are set by hand: entry 0, pair 0.
void RecordQueue::setBuffer(std::size_t offset, std::span<const unsigned char> bytes) {
  const std::size_t length = clampedLength(recordBytes_, offset, bytes.size());
  const std::uint64_t mark = tags::mark(threadNumber(), 0);
  const std::uint64_t salt = tags::salt(mark, 0);
  forEachWordPiece(
      offset, length, [&](std::size_t index, std::size_t inWord, std::size_t done, std::size_t n) {
        Word& word = buffer_[index];
        // Each word is stored once with its final value, so a thread copying the
        // buffer meanwhile sees every word either before or after the change.
        std::uint64_t value = word.load(kRelaxed);
        std::memcpy(reinterpret_cast<unsigned char*>(&value) + inWord, bytes.data() + done, n);
        word.store(value, kRelaxed);
        const std::uint64_t touched = maskOf(inWord, n);
        for (std::size_t c = cellsOfWord_[index]; c < cellsOfWord_[index + 1]; ++c) {
          if ((cells_[c].mask & touched) == 0) continue;
          bufferTags_[c].copied.store(tags::copied(mark, salt, value & cells_[c].mask), kRelaxed);
          bufferTags_[c].row.store(0, kRelaxed);
          bufferTags_[c].arrival.written.store(0, kRelaxed);
        }
      });
}

void RecordQueue::copyBytesOut(const Word* words, std::size_t offset,
                               std::span<unsigned char> bytes) const {
  const std::size_t length = clampedLength(recordBytes_, offset, bytes.size());
  forEachWordPiece(offset, length,
                   [&](std::size_t index, std::size_t inWord, std::size_t done, std::size_t n) {
                     const std::uint64_t value = words[index].load(kRelaxed);
                     std::memcpy(bytes.data() + done,
                                 reinterpret_cast<const unsigned char*>(&value) + inWord, n);
                   });
}

void RecordQueue::getBuffer(std::size_t offset, std::span<unsigned char> bytes) const {
  copyBytesOut(buffer_.get(), offset, bytes);
}

void RecordQueue::getView(std::size_t offset, std::span<unsigned char> bytes) const {
  copyBytesOut(view_.get(), offset, bytes);
}

std::vector<CellSpan> RecordQueue::cellSpans() const {
  std::vector<CellSpan> spans;
  for (const Cell& cell : cells_) {
    const std::size_t offset = cell.word * kWordBytes + cell.first;
    spans.push_back({offset, std::min(cell.bytes, recordBytes_ - offset)});
  }
  return spans;
}

// Reads each word once, then its cells' tags, so that the bytes given are
// the ones the tags were checked against.
template <typename CellOrigin>
void RecordQueue::readCells(const Word* words, std::vector<unsigned char>& bytes,
                            CellOrigin cellOrigin) const {
  bytes.assign(words_ * kWordBytes, 0);
  for (std::size_t w = 0; w < words_; ++w) {
    const std::uint64_t value = words[w].load(kRelaxed);
    std::memcpy(bytes.data() + w * kWordBytes, &value, kWordBytes);
    for (std::size_t c = cellsOfWord_[w]; c < cellsOfWord_[w + 1]; ++c)
      cellOrigin(c, value & cells_[c].mask);
  }
  bytes.resize(recordBytes_);
}

std::optional<RowProvenance> RecordQueue::rowProvenance(int n) const {
  if (n < 1 || n > count()) return std::nullopt;
  const Entry from = entry(n - 1);
  RowProvenance provenance{.row = n, .cells = cellSpans()};
  provenance.origins.resize(cells_.size());
  readCells(from.words, provenance.bytes, [&](std::size_t c, std::uint64_t bytes) {
    const EntryTags& cellTags = from.tags[c];
    provenance.origins[c] =
        tags::rowOrigin(bytes, cellTags.written.load(kRelaxed), cellTags.carried.load(kRelaxed),
                        cellTags.carriedRow.load(kRelaxed));
    provenance.origins[c].arrived = tags::arrivalOf(bytes, cellTags.arrival.written.load(kRelaxed),
                                                    cellTags.arrival.copier.load(kRelaxed),
                                                    cellTags.arrival.rows.load(kRelaxed));
  });
  return provenance;
}

BufferProvenance RecordQueue::bufferProvenance() const {
  BufferProvenance provenance{.cells = cellSpans()};
  provenance.origins.resize(cells_.size());
  readCells(buffer_.get(), provenance.bytes, [&](std::size_t c, std::uint64_t bytes) {
    provenance.origins[c] = tags::bufferOrigin(bytes, bufferTags_[c].copied.load(kRelaxed),
                                               bufferTags_[c].row.load(kRelaxed));
  });
  return provenance;
}

void RecordQueue::freeEntries() {
  count_.store(0, std::memory_order_release);
  moving_.current.store(0, std::memory_order_release);
  for (auto& block : blocks_) delete[] block.exchange(nullptr, std::memory_order_acq_rel);
  for (auto& block : tagBlocks_) delete[] block.exchange(nullptr, std::memory_order_acq_rel);
}

void RecordQueue::setStepHook(std::function<void(Step)> hook) {
  const bool wasWatched = stopsItsCopies();
  hook_ = std::move(hook);
  countAsWatched(wasWatched);
}

void RecordQueue::setStepPoints(StepPoints* points, std::vector<std::size_t> fieldStarts) {
  rt::expects(points == nullptr || (!fieldStarts.empty() && fieldStarts.front() == 0 &&
                                    std::is_sorted(fieldStarts.begin(), fieldStarts.end()) &&
                                    fieldStarts.back() < recordBytes_),
              "RecordQueue::setStepPoints: fields start at 0, in order, inside the record");
  if (points != nullptr) cutCells(fieldStarts);
  const bool wasWatched = stopsItsCopies();
  points_ = points;
  countAsWatched(wasWatched);
  fieldStarts_ = std::move(fieldStarts);
}

}  // namespace rt

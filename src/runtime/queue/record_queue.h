#pragma once
// An in-memory queue of fixed-size records with one shared record buffer and
// one current-entry position for every thread, plus a view buffer for lists.
// Operations take no lock and run as sequences of small indivisible steps
// (one word copied, the current entry set), so unguarded concurrent use stays
// memory-safe but may mix rows; entries never move until freeEntries().
// Read, write-back and append record where every cell they copy came from
// (provenance.h).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/queue/provenance.h"

namespace rt {

class RecordQueue {
 public:
  // The points between the steps of an operation at which the step hook runs.
  enum class Step {
    ReadWord,        // read: before one word of the entry is copied into the buffer
    ReadCurrent,     // read: the entry is in the buffer, before it becomes current
    WriteBackWord,   // write-back: before one word of the buffer is copied
    AppendWord,      // append: before one word of the buffer is copied
    AppendCount,     // append: the new entry is filled, before the count grows
    ClearCurrent,    // clear: the count is 0, before the current entry is dropped
    ViewWord,        // view: before one word of the entry is copied into the view buffer
    ReadField,       // stepped read: before one field of the entry is copied into the buffer
    WriteBackField,  // stepped write-back: before one field of the buffer is copied
  };

  // Holds threads between the steps of read and write-back, so that a
  // learner can schedule them. Called on the thread running the operation,
  // with the field about to be copied (0 for ReadCurrent).
  class StepPoints {
   public:
    virtual void reached(Step step, std::size_t field) = 0;

   protected:
    ~StepPoints() = default;
  };

  explicit RecordQueue(std::size_t recordBytes);
  ~RecordQueue();
  RecordQueue(const RecordQueue&) = delete;
  RecordQueue& operator=(const RecordQueue&) = delete;

  // Removes every entry; no current entry afterwards; the buffer stays.
  void clear();
  // Copies the buffer into a new last entry, which becomes current. False
  // (error code 30) only when the queue cannot hold more entries.
  bool append();
  // 1 <= n <= count(): entry n into the buffer, n becomes current. Otherwise
  // error code 30 and nothing changes, except that n = 0 drops the current entry.
  bool read(int n);
  // The buffer into the current entry, which it returns; without one, error
  // code 30 and 0.
  int writeBack();
  int count() const { return count_.load(std::memory_order_acquire); }
  // Entry n into the view buffer; the shared buffer and the current entry stay.
  // False for n outside 1..count(); the view buffer then stays as it was.
  bool view(int n);
  // Entry n's first bytes into the caller's own memory, copied word by word
  // as view() copies: no buffer of the queue changes, so any number of
  // threads may peek while others view. False for n outside 1..count().
  bool peek(int n, std::span<unsigned char> bytes) const;
  // 0 when there is no current entry.
  int current() const { return moving_.current.load(std::memory_order_relaxed); }
  // Moves on with every clear, append and write-back. Each is one load and
  // one store, so unlocked writers racing each other may merge their counts.
  std::uint64_t changeCount() const { return moving_.changes.load(std::memory_order_relaxed); }

  // Field access: bytes at offset of the shared buffer or of the view buffer.
  void setBuffer(std::size_t offset, std::span<const unsigned char> bytes);
  void getBuffer(std::size_t offset, std::span<unsigned char> bytes) const;
  void getView(std::size_t offset, std::span<unsigned char> bytes) const;

  // Where the bytes of entry n (nothing for n outside 1..count()) or of the
  // shared buffer came from, read cell by cell as peek() reads: no buffer of
  // the queue changes, so any thread may ask while others copy.
  std::optional<RowProvenance> rowProvenance(int n) const;
  BufferProvenance bufferProvenance() const;

  // Whether read and write-back record provenance, for every queue of the
  // process: while the learner's switch is on, or while the program needs
  // it for a time of its own (a trace naming the writers behind a damage).
  // Off at start, since it costs about six times a pass. Off, they copy as
  // if no record existed, and cells they copy keep tags that no longer
  // match (not recorded). Append, setBuffer and the stepped copies always
  // record: they are rare, or paced by a learner.
  static void setRecording(bool on);  // the learner's switch
  static bool recordingSwitchedOn();
  static void setRecordingNeeded(bool on);  // the program's need, apart from the switch
  static bool recording();                  // for either
  // The calling thread's last pair, as tags name it (pair 0 before its first).
  static Copier lastCopierOnThisThread();

  // Frees the memory of all entries. Only when no other thread uses the queue.
  void freeEntries();

  // Tests: runs hook on the calling thread at every step. Set it only while
  // no other thread uses the queue; an empty function removes it.
  void setStepHook(std::function<void(Step)> hook);
  // With step points, read and write-back copy a record field by field
  // (fields start at fieldStarts, the first at 0, in increasing order) and
  // stop at points before each field and before a read's entry becomes
  // current; a write-back stops before its first field ahead of reading
  // which entry is current. Set them only while no other thread uses the
  // queue; null removes them. Step points cut the cells of provenance where
  // a field begins inside a word; that needs a queue that has never held
  // entries.
  void setStepPoints(StepPoints* points, std::vector<std::size_t> fieldStarts);

 private:
  using Word = std::atomic<std::uint64_t>;
  using Tag = std::atomic<std::uint64_t>;
  using CellRow = std::atomic<std::uint32_t>;
  // Where a cell's bytes first came into an entry not theirs (provenance_tags.h).
  struct ArrivalTags {
    Tag written;
    Tag copier;
    Tag rows;
  };
  // Beside each cell of the buffer: the copy's tag, the entry it read, and
  // that entry cell's arrival.
  struct BufferTags {
    Tag copied;
    CellRow row;
    ArrivalTags arrival;
  };
  // Beside each cell of an entry: the tag of the copy that wrote it, the
  // buffer's tag and entry it carried, and the bytes' arrival.
  struct EntryTags {
    Tag written;
    Tag carried;
    CellRow carriedRow;
    ArrivalTags arrival;
  };
  // The bytes of a storage word one cell covers, as a mask of the word.
  struct Cell {
    std::size_t word;
    std::size_t first;
    std::size_t bytes;
    std::uint64_t mask;
    bool operator==(const Cell&) const = default;
  };
  // Entries live in blocks that double in size and are never moved: block k
  // holds kFirstBlockEntries << k entries; their tags live in blocks of
  // their own, so that a copy that records nothing never looks at them. The
  // program's table of 100 rows fits in the first block (entryWords).
  static constexpr int kFirstBlockEntries = 128;
  static constexpr int kBlocks = 24;

  static constexpr int kCapacity = kFirstBlockEntries * ((1 << kBlocks) - 1);
  static constexpr std::size_t kCacheLine = 64;

  struct Entry {
    Word* words;
    EntryTags* tags;
  };
  struct Place {
    int block;
    int offset;
  };
  static Place place(int index);      // index is 0-based
  Word* entryWords(int index) const;  // its block must exist
  Entry entry(int index) const;       // its blocks must exist
  Entry entryForAppend(int index);
  template <bool kWordCells, typename CellTags>
  void copyWords(const Word* from, Word* to, Step step, CellTags cellTags) const;
  [[gnu::always_inline]] static void copyPlain(const Word* from, Word* to, std::size_t words);
  void copy(const Word* from, Word* to, Step step) const;
  // Whether a copy may have more to do than copy: some queue has a hook or
  // step points, or copies record.
  static bool watched();
  bool stopsItsCopies() const;  // a hook or step points
  // After a change of hook or step points, from wasWatched.
  void countAsWatched(bool wasWatched);
  // Kept out of the plain read and write-back, which stay leaves.
  [[gnu::noinline]] bool readMissing(int n);
  [[gnu::noinline]] bool readWatched(const Word* from, int n);
  [[gnu::noinline]] int writeBackWatched();
  template <typename CellTags>
  void copyRecorded(const Word* from, Word* to, Step step, CellTags cellTags) const;
  template <typename CellTags>
  void copyFields(const Word* from, Word* to, Step step, std::size_t firstStop,
                  CellTags cellTags) const;
  template <bool kStepped>
  int writeBackAs();
  void readRecorded(const Word* from, int n);
  template <bool kStepped>
  void writeBackRecorded(int n);
  std::size_t cellAt(std::size_t word, std::size_t first) const;
  void cutCells(const std::vector<std::size_t>& fieldStarts);
  void countChange();
  void hook(Step step) const {
    if (hook_) [[unlikely]]
      hook_(step);
  }
  void copyBytesOut(const Word* words, std::size_t offset, std::span<unsigned char> bytes) const;
  template <typename CellOrigin>
  void readCells(const Word* words, std::vector<unsigned char>& bytes, CellOrigin cellOrigin) const;
  std::vector<CellSpan> cellSpans() const;

  const std::size_t recordBytes_;
  const std::size_t words_;
  std::unique_ptr<Word[]> buffer_;
  std::unique_ptr<Word[]> view_;
  // Cells in byte order; cellsOfWord_[w] is the first cell of word w, and
  // cellsOfWord_[words_] their count. One cell per word until fields cut them.
  std::vector<Cell> cells_;
  std::vector<std::size_t> cellsOfWord_;
  bool wordCells_ = true;
  std::unique_ptr<BufferTags[]> bufferTags_;
  std::array<std::atomic<Word*>, kBlocks> blocks_{};
  std::array<std::atomic<EntryTags*>, kBlocks> tagBlocks_{};
  std::atomic<int> count_{0};
  std::function<void(Step)> hook_;
  StepPoints* points_ = nullptr;
  std::vector<std::size_t> fieldStarts_;
  // Written by every pair of every writer: on a cache line of their own, so
  // that threads copying on other processors keep the fields above (read by
  // every operation) in their caches.
  struct alignas(kCacheLine) Moving {
    std::atomic<int> current{0};
    std::atomic<std::uint64_t> changes{0};
  };
  Moving moving_;
};

}  // namespace rt

// GlobalQueue with the program's record: packed decimals, field cutting, the
// refill, the list source, and what writers do to the rows when they
// interleave. Interleavings are forced with step hooks, never left to luck.

#include "shared_state/global_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"
#include "queue_pause.h"
#include "runtime/basics/error_code.h"
#include "runtime/queue/random.h"
#include "shared_state/queue_list_source.h"
#include "shared_state/queue_lock.h"
#include "shared_state/queue_writes.h"
#include "thread_draws.h"

namespace {

using lumo::GlobalQueue;
using Step = rt::RecordQueue::Step;
using queue_test::Pause;
using namespace std::chrono_literals;

// A queue entry's three fields as plain values, compared field by field so a whole table of rows
// can be checked with one EXPECT_EQ; c0 is -1 when field 0 held no integer (see asRow).
struct Row {
  std::int64_t c0;
  std::string c1;
  std::string c2;
  bool operator==(const Row&) const = default;
};

// Lets gtest print a Row in failure messages, with c1 and c2 quoted so trailing blanks stay
// visible.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.c0 << ", \"" << row.c1 << "\", \"" << row.c2 << "\"}";
}

// The row the refill puts at position i, as the list source reports it: for i = 7, {7, "Test 7",
// "TEST 7"}, with c2 unpadded, unlike getC2, which pads it to 200.
Row rowNumber(int i) {
  return {i, "Test " + std::to_string(i), "TEST " + std::to_string(i)};
}

// A field 0 that is not an integer becomes -1 rather than throwing, so hasRecordShape rejects it;
// fields 1 and 2 must be strings or std::get throws, and fewer than three fields throw from at().
Row asRow(const std::vector<rt::ui::FieldValue>& fields) {
  const auto* c0 = std::get_if<std::int64_t>(&fields.at(0));
  return {c0 ? *c0 : -1, std::get<std::string>(fields.at(1)), std::get<std::string>(fields.at(2))};
}

// The rows as a viewer sees them.
std::vector<Row> rows() {
  lumo::QueueListSource source(GlobalQueue);
  std::vector<rt::ui::FieldValue> fields;
  std::vector<Row> result;
  for (int n = 1; n <= source.count(); ++n) {
    source.line(n, fields);
    result.push_back(asRow(fields));
  }
  return result;
}

std::vector<Row> refilledRows() {
  std::vector<Row> result;
  for (int i = 1; i <= lumo::kQueueRows; ++i) result.push_back(rowNumber(i));
  return result;
}

// After seed: the first row a new thread draws, and the first row the new
// thread after it draws. Seeds again before it returns.
std::pair<int, int> firstTwoDraws(std::uint32_t seed) {
  // Each of the two threads draws once: rows[0] is the first thread's row, rows[1] the second's.
  const std::vector<int> rows = drawsOfThreads(seed, {1, 1});
  return {rows[0], rows[1]};
}

// A seed whose first two draws (firstTwoDraws) satisfy wanted; seeded.
template <typename Wanted>
std::uint32_t seedWhere(Wanted wanted) {
  // Each try reseeds through firstTwoDraws, so the seed returned is the one in force when the test
  // goes on; seed 0 is never tried and only reports failure.
  for (std::uint32_t seed = 1; seed < 100000; ++seed) {
    const auto [first, second] = firstTwoDraws(seed);
    if (wanted(first, second)) return seed;
  }
  // ADD_FAILURE rather than FAIL, so the caller carries on and its own row checks then fail too.
  ADD_FAILURE() << "no seed gives the wanted draws";
  return 0;
}

// "prefix" followed by a row number 1..100, or -1.
int rowIn(std::string_view prefix, std::string_view text) {
  if (text.substr(0, prefix.size()) != prefix) return -1;
  text.remove_prefix(prefix.size());
  int n = -1;
  // rowIn("Test ", "Test 42") gives 42; "Test 42x" fails because end stops short of the text's
  // end, and "Test 0" or "Test 101" fail the range check.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return whole && n >= 1 && n <= lumo::kQueueRows ? n : -1;
}

// Each field holds some row's value, though maybe not all the same row's.
bool hasRecordShape(const Row& row) {
  // A torn row such as {3, "Test 8", "TEST 3"} still passes; an empty c1 fails, since it cannot
  // begin with the prefix.
  return row.c0 >= 1 && row.c0 <= lumo::kQueueRows && rowIn("Test ", row.c1) > 0 &&
         rowIn("TEST ", row.c2) > 0;
}

class GlobalQueueTest : public ::testing::Test {
 protected:
  // GlobalQueue is shared by every test in the process, so each test starts from a fresh refill.
  void SetUp() override { lumo::refillGlobalQueue(); }
};

TEST(PackedDecimalTest, EncodesSignNibbleAndFifteenDigits) {
  struct Case {
    std::int64_t value;
    lumo::PackedDecimal packed;
  };
  // Each case pairs a value with its eight packed bytes; the loop checks packing and unpacking in
  // both directions.
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {7, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07}},
      {100, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},
      {1234567, {0x00, 0x00, 0x00, 0x00, 0x01, 0x23, 0x45, 0x67}},
      {-1234567, {0xF0, 0x00, 0x00, 0x00, 0x01, 0x23, 0x45, 0x67}},
      {-1, {0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
      {lumo::kC0Max, {0x09, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99}},
      {-lumo::kC0Max, {0xF9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99}},
      {100'000'000'000'000, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(lumo::packDecimal(c.value), c.packed);
    EXPECT_EQ(lumo::unpackDecimal(c.packed), c.value);
  }
}

TEST(PackedDecimalTest, ValuesBeyondFifteenDigitsKeepTheirLowestDigits) {
  // Each pair is a value and what survives packing and unpacking: the digits above the fifteenth
  // are dropped and the sign is kept, so 1'000'000'000'000'007 comes back as 7.
  const std::int64_t cases[][2] = {
      {lumo::kC0Max + 1, 0},
      {1'000'000'000'000'007, 7},
      {-1'000'000'000'000'007, -7},
      {std::numeric_limits<std::int64_t>::max(), 372'036'854'775'807},
      {std::numeric_limits<std::int64_t>::min(), -372'036'854'775'808},
  };
  for (const auto& [value, kept] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(lumo::unpackDecimal(lumo::packDecimal(value)), kept);
  }
}

TEST_F(GlobalQueueTest, FieldsAreCutToTheirSizeAndC2IsBlankPadded) {
  // 250 characters is longer than both fields, so each setter must cut: c1 keeps 19 characters, c2
  // keeps 200.
  const std::string longText(250, 'x');
  lumo::setC0(GlobalQueue, -42);
  lumo::setC1(GlobalQueue, longText);
  lumo::setC2(GlobalQueue, longText);
  EXPECT_EQ(lumo::getC0(GlobalQueue), -42);
  EXPECT_EQ(lumo::getC1(GlobalQueue), longText.substr(0, 19));
  EXPECT_EQ(lumo::getC2(GlobalQueue), longText.substr(0, 200));

  // A short value shows that c1 reads back as written, while c2 comes back blank-padded to its
  // full 200.
  lumo::setC1(GlobalQueue, "ab");
  lumo::setC2(GlobalQueue, "ab");
  EXPECT_EQ(lumo::getC1(GlobalQueue), "ab");
  EXPECT_EQ(lumo::getC2(GlobalQueue), "ab" + std::string(198, ' '));
  EXPECT_EQ(lumo::getC0(GlobalQueue), -42);  // neighbours untouched

  lumo::clearBuffer(GlobalQueue);
  EXPECT_EQ(lumo::getC0(GlobalQueue), 0);
  EXPECT_EQ(lumo::getC1(GlobalQueue), "");
  EXPECT_EQ(lumo::getC2(GlobalQueue), std::string(200, ' '));
}

TEST_F(GlobalQueueTest, RefillGivesRowsOneToHundredWithEntryHundredCurrent) {
  ASSERT_EQ(GlobalQueue.count(), 100);
  EXPECT_EQ(GlobalQueue.current(), 100);

  // Reading past the end leaves the buffer and the current entry.
  EXPECT_FALSE(GlobalQueue.read(101));
  EXPECT_EQ(rt::errorCode(), rt::kErrorEntryNotFound);
  EXPECT_EQ(lumo::getC0(GlobalQueue), 100);
  EXPECT_EQ(GlobalQueue.current(), 100);

  // read(i) loads entry i into the shared buffer, so the getters show row i; c2 is "TEST i" padded
  // to 200.
  for (int i = 1; i <= 100; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(GlobalQueue.read(i));
    EXPECT_EQ(lumo::getC0(GlobalQueue), i);
    EXPECT_EQ(lumo::getC1(GlobalQueue), "Test " + std::to_string(i));
    const std::string c2 = "TEST " + std::to_string(i);
    EXPECT_EQ(lumo::getC2(GlobalQueue), c2 + std::string(200 - c2.size(), ' '));
  }
}

TEST_F(GlobalQueueTest, WriteBackRightAfterClearWritesNothing) {
  GlobalQueue.clear();
  // After clear() there is no entry to write to: writeBack fails with kErrorEntryNotFound and
  // neither the change count nor the count moves.
  const std::uint64_t changes = GlobalQueue.changeCount();
  lumo::setC0(GlobalQueue, 555);
  EXPECT_FALSE(GlobalQueue.writeBack());
  EXPECT_EQ(rt::errorCode(), rt::kErrorEntryNotFound);
  EXPECT_EQ(GlobalQueue.changeCount(), changes);
  EXPECT_EQ(GlobalQueue.count(), 0);

  lumo::refillGlobalQueue();  // the old entries did not take the buffer either
  EXPECT_EQ(rows(), refilledRows());
}

TEST_F(GlobalQueueTest, ListSourceReadsThroughTheViewBufferOnly) {
  // Row 42 becomes current and fills the buffer, so the checks at the end can see whether viewing
  // disturbed either one.
  GlobalQueue.read(42);
  lumo::QueueListSource source(GlobalQueue);
  EXPECT_EQ(source.count(), 100);
  EXPECT_EQ(source.changeCount(), GlobalQueue.changeCount());
  EXPECT_EQ(rows(), refilledRows());

  std::vector<rt::ui::FieldValue> fields;
  // Line numbers outside 1..count() give three empty strings rather than failing.
  for (int outside : {0, 101, -1}) {
    source.line(outside, fields);
    EXPECT_EQ(fields, std::vector<rt::ui::FieldValue>(3, std::string()));
  }
  // Viewing moved neither the current entry nor the shared buffer.
  EXPECT_EQ(GlobalQueue.current(), 42);
  EXPECT_EQ(lumo::getC1(GlobalQueue), "Test 42");
}

TEST_F(GlobalQueueTest, UnlockedPairSplitByAnotherWriterTakesThatWritersRow) {
  // The two draws must differ or the damage could not be seen. The marked thread runs one unlocked
  // pair and parks at Step::ReadCurrent.
  const auto [first, second] = firstTwoDraws(seedWhere([](int a, int b) { return a != b; }));
  Pause pause(Step::ReadCurrent);
  // The first writer has its row in the buffer, not yet current, when the
  // second runs a whole pair; its write-back then copies the second's row.
  std::thread parked([] {
    Pause::markThisThread();
    lumo::unsafePass(1);
  });
  // The result is kept and checked rather than asserted: an ASSERT would return with parked still
  // joinable, and destroying a joinable std::thread ends the program.
  const bool parkedInRead = pause.waitParked();
  EXPECT_TRUE(parkedInRead);
  // Joining makes sure the second writer's whole pair is done before the first resumes.
  std::thread([] { lumo::unsafePass(1); }).join();
  pause.release();
  parked.join();

  std::vector<Row> expected = refilledRows();
  // Only the first writer's entry changes: for first = 3 and second = 8, entry 3 reads {8, "Test
  // 8", "TEST 8"}.
  expected[first - 1] = rowNumber(second);
  EXPECT_EQ(rows(), expected);
}

TEST_F(GlobalQueueTest, LockedPairsAreNeverSplit) {
  seedWhere([](int a, int b) { return a != b; });
  Pause pause(Step::ReadCurrent);
  std::thread parked([] {
    Pause::markThisThread();
    lumo::safePass(1);
  });
  const bool parkedInRead = pause.waitParked();
  EXPECT_TRUE(parkedInRead);
  std::thread second([] { lumo::safePass(1); });
  // Releasing only once the second writer is queued on QueueLock shows it really waited for the
  // lock the parked writer holds.
  EXPECT_TRUE(eventually([] { return lumo::QueueLock.queued() == 1; }));
  pause.release();
  parked.join();
  second.join();

  EXPECT_EQ(rows(), refilledRows());
}

TEST_F(GlobalQueueTest, RefillWhileAWriterIsMidPairLeavesAUsableQueue) {
  // A first draw of 100 would write row 100's own values back and show nothing, because the refill
  // leaves row 100 in the buffer.
  const int drawn = firstTwoDraws(seedWhere([](int a, int) { return a != 100; })).first;
  Pause pause(Step::ReadCurrent);
  std::thread parked([] {
    Pause::markThisThread();
    lumo::unsafePass(1);
  });
  const bool parkedInRead = pause.waitParked();
  EXPECT_TRUE(parkedInRead);
  lumo::refillGlobalQueue();  // leaves row 100 in the buffer
  pause.release();
  parked.join();

  std::vector<Row> expected = refilledRows();
  // The parked writer's write-back lands on its drawn entry, carrying row 100's values.
  expected[drawn - 1] = rowNumber(100);
  EXPECT_EQ(rows(), expected);
  // A thousand locked pairs afterwards change nothing, so the queue still works after a refill ran
  // mid-pair.
  lumo::safePass(1000);
  EXPECT_EQ(rows(), expected);
}

TEST_F(GlobalQueueTest, WriterDuringAShortRefillRewritesTheCurrentEntry) {
  // The refill stops with 50 entries, row 51 already in the buffer; the
  // writer draws a row above the count, reads nothing, and writes row 51's
  // values back into the current entry, 50.
  seedWhere([](int a, int) { return a > 50; });
  // Parks the refill at AppendCount with 50 entries made, as checked below.
  Pause pause(Step::AppendCount, 51);
  std::thread refill([] {
    Pause::markThisThread();
    lumo::refillGlobalQueue();
  });
  const bool parkedInAppend = pause.waitParked();
  EXPECT_TRUE(parkedInAppend);
  EXPECT_EQ(GlobalQueue.count(), 50);
  std::thread([] { lumo::unsafePass(1); }).join();
  pause.release();
  refill.join();

  std::vector<Row> expected = refilledRows();
  // Index 49 is entry 50, the current one, now holding row 51's values.
  expected[49] = rowNumber(51);
  EXPECT_EQ(rows(), expected);
}

TEST_F(GlobalQueueTest, LockedWritersTogetherLeaveEveryRowAsItWas) {
  std::vector<std::thread> writers;
  for (int i = 0; i < 3; ++i) writers.emplace_back([] { lumo::safePass(20000); });
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(rows(), refilledRows());
}

TEST_F(GlobalQueueTest, AllWritersRefillAndViewerTogetherKeepTheRecordShape) {
  std::atomic<int> badLines{0};
  std::vector<std::thread> threads;
  // Two unlocked writers, two locked writers, a thread refilling twenty times and a viewer
  // sweeping fifty times all run at once. Rows may be torn, so only the record shape is checked.
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([] { lumo::unsafePass(20000); });
    threads.emplace_back([] { lumo::safePass(20000); });
  }
  threads.emplace_back([] {
    for (int i = 0; i < 20; ++i) lumo::refillGlobalQueue();
  });
  threads.emplace_back([&badLines] {
    lumo::QueueListSource source(GlobalQueue);
    std::vector<rt::ui::FieldValue> fields;
    const std::vector<rt::ui::FieldValue> empty(3, std::string());
    for (int sweep = 0; sweep < 50; ++sweep) {
      // count() is read again on each pass, so lines may come and go while a refill runs.
      for (int n = 1; n <= source.count(); ++n) {
        source.line(n, fields);  // empty when a refill has just cleared
        if (fields != empty && !hasRecordShape(asRow(fields))) ++badLines;
      }
    }
  });
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(badLines.load(), 0);
  const std::vector<Row> after = rows();
  EXPECT_EQ(after.size(), 100u);
  // After every thread ends, each of the 100 rows must still have the record shape, though it may
  // be torn.
  for (const Row& row : after) EXPECT_TRUE(hasRecordShape(row)) << row;
}

}  // namespace

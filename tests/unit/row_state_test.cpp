// Telling a queue row's own record from another row's whole record
// (overwritten) and from a record torn across records or inside a field.

#include "shared_state/row_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shared_state/global_queue.h"
#include "shared_state/queue_list_source.h"
#include "shared_state/queue_writes.h"

namespace {

using lumo::Record;
using lumo::rowRecord;
using lumo::RowState;

// Row `from`'s record with the bytes [offset, offset + length) of row `other`.
Record mixed(int from, int other, std::size_t offset, std::size_t length) {
  Record record = rowRecord(from);
  const Record donor = rowRecord(other);
  std::copy_n(donor.begin() + static_cast<std::ptrdiff_t>(offset), length,
              record.begin() + static_cast<std::ptrdiff_t>(offset));
  return record;
}

Record changed(int row, std::size_t at, unsigned char byte) {
  Record record = rowRecord(row);
  record[at] = byte;
  return record;
}

TEST(RowState, TellsOwnOverwrittenAndTornRecordsApart) {
  using namespace lumo;
  struct Case {
    const char* name;
    int row;
    Record record;
    RowState state;
  } cases[] = {
      {"row 1 as refilled", 1, rowRecord(1), RowState::Own},
      {"row 57 as refilled", 57, rowRecord(57), RowState::Own},
      {"row 100 as refilled", 100, rowRecord(100), RowState::Own},
      {"row 51 holding row 74", 51, rowRecord(74), RowState::Overwritten},
      {"row 100 holding row 1", 100, rowRecord(1), RowState::Overwritten},
      {"C0 of another record", 51, mixed(51, 74, kC0Offset, kC0Bytes), RowState::Torn},
      {"C1 of another record", 51, mixed(51, 74, kC1Offset, kC1Bytes), RowState::Torn},
      {"C2 of another record", 51, mixed(51, 74, kC2Offset, kC2Bytes), RowState::Torn},
      {"a whole record but its C2", 74, mixed(51, 74, kC2Offset, kC2Bytes), RowState::Torn},
      {"C0 torn inside: 1 of 100 and 99 of 99", 99, mixed(99, 100, kC0Offset, kC0Bytes - 1),
       RowState::Torn},
      {"C1 torn inside", 51, changed(51, kC1Offset + 5, '9'), RowState::Torn},
      {"C1 bytes after its end", 51, changed(51, kC1Offset + kC1Bytes - 1, 'x'), RowState::Torn},
      {"C2 padding torn", 51, changed(51, kC2Offset + kC2Bytes - 1, 'x'), RowState::Torn},
      {"C0 not a packed number", 51, changed(51, kC0Offset + 3, 0xAB), RowState::Torn},
      {"all zero bytes", 5, Record{}, RowState::Torn},
  };
  for (const Case& c : cases) EXPECT_EQ(lumo::rowState(c.row, c.record), c.state) << c.name;
}

// A reading as a viewer's: rows beyond the count are not there, as in an
// empty queue or one in the middle of a refill.
TEST(RowState, RowsOfAQueueAndRowsItDoesNotHaveYet) {
  rt::RecordQueue queue(lumo::kRecordBytes);
  EXPECT_EQ(lumo::rowStateAt(queue, 1), std::nullopt);
  const auto append = [&](const Record& record) {
    queue.setBuffer(0, record);
    queue.append();
  };
  for (int i = 1; i <= 40; ++i) append(rowRecord(i));  // a refill under way
  append(rowRecord(7));                                // row 41 holds row 7
  EXPECT_EQ(lumo::rowStateAt(queue, 40), RowState::Own);
  EXPECT_EQ(lumo::rowStateAt(queue, 41), RowState::Overwritten);
  EXPECT_EQ(lumo::rowStateAt(queue, 42), std::nullopt);
  EXPECT_EQ(lumo::rowStateAt(queue, 0), std::nullopt);
  // Reading leaves every buffer of the queue alone: row 3's pair writes row
  // 3 back, not the row last read, and a viewer's line stays as it viewed.
  ASSERT_TRUE(queue.view(41));
  queue.read(3);
  lumo::rowStateAt(queue, 2);
  ASSERT_TRUE(queue.writeBack());
  Record viewed, row3;
  queue.getView(0, viewed);
  EXPECT_EQ(viewed, rowRecord(7));
  ASSERT_TRUE(queue.peek(3, row3));
  EXPECT_EQ(row3, rowRecord(3));
}

// The refill writes exactly the records the row states call own.
TEST(RowState, TheRefilledQueueHasOnlyOwnRows) {
  lumo::refillGlobalQueue();
  ASSERT_EQ(lumo::GlobalQueue.count(), lumo::kQueueRows);
  for (int row = 1; row <= lumo::kQueueRows; ++row)
    EXPECT_EQ(lumo::rowStateAt(lumo::GlobalQueue, row), RowState::Own) << row;
}

// A queue of 100 rows with row 3 overwritten by row 7's record and row 5
// torn: C1 of row 9 in row 5's record.
class DamagedQueue : public testing::Test {
 protected:
  DamagedQueue() {
    for (int i = 1; i <= 100; ++i) {
      const Record record = i == 3   ? rowRecord(7)
                            : i == 5 ? mixed(5, 9, kC1Offset, kC1Bytes)
                                     : rowRecord(i);
      queue.setBuffer(0, record);
      queue.append();
    }
  }
  static constexpr std::size_t kC1Offset = lumo::kC1Offset, kC1Bytes = lumo::kC1Bytes;
  rt::RecordQueue queue{lumo::kRecordBytes};
};

TEST_F(DamagedQueue, CountingFindsEachDamagedRowOnce) {
  EXPECT_EQ(lumo::countDamage(queue),
            (lumo::QueueDamage{.rows = 100, .overwritten = 1, .torn = 1}));
  rt::RecordQueue empty(lumo::kRecordBytes);
  EXPECT_EQ(lumo::countDamage(empty), lumo::QueueDamage{});
  // Counting writes nothing: the shared buffer, the current entry and the
  // view buffer stay.
  ASSERT_TRUE(queue.read(3));
  ASSERT_TRUE(queue.view(5));
  lumo::countDamage(queue);
  EXPECT_EQ(queue.current(), 3);
  Record buffer, viewed;
  queue.getBuffer(0, buffer);
  EXPECT_EQ(buffer, rowRecord(7));
  queue.getView(0, viewed);
  EXPECT_EQ(viewed, mixed(5, 9, kC1Offset, kC1Bytes));
}

// A viewer's line and its mark come from one reading of the row.
TEST_F(DamagedQueue, TheListMarksTheRowsItShowsAsTheirStateIs) {
  const lumo::QueueListSource source(queue);
  std::vector<rt::ui::FieldValue> fields;
  struct Case {
    int row;
    std::int64_t c0;
    std::string c1;
    rt::ui::LineMark mark;
  } cases[] = {
      {1, 1, "Test 1", {}},
      {3, 7, "Test 7", {rt::ui::LineTone::Caution, "fila alterada"}},
      {5, 5, "Test 9", {rt::ui::LineTone::Alert, "fila rota"}},
      {100, 100, "Test 100", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(source.line(c.row, fields), c.mark) << c.row;
    EXPECT_EQ(std::get<std::int64_t>(fields[0]), c.c0) << c.row;
    EXPECT_EQ(std::get<std::string>(fields[1]), c.c1) << c.row;
  }
  EXPECT_EQ(source.line(101, fields), rt::ui::LineMark{});
}

}  // namespace

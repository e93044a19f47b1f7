#include "race_account/row_account.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>
#include <utility>

#include "runtime/basics/contract.h"
#include "shared_state/queue_record.h"

namespace lumo {

namespace {

template <typename T>
void addOnce(std::vector<T>& seen, const T& value) {
  if (std::find(seen.begin(), seen.end(), value) == seen.end()) seen.push_back(value);
}

bool known(const rt::RowCellOrigin& origin) {
  return origin.recorded && origin.carried.recorded;
}

// Whether the bytes of a cell are those of the source row's own record: a
// row that was damaged when it was copied passed on bytes whose earlier
// origin the record no longer holds. Row 0 is bytes set in the buffer.
bool sourceHoldsItsOwn(const rt::RowProvenance& row, std::size_t cell, int source) {
  if (source < 1) return true;
  const Record own = rowRecord(source);
  const rt::CellSpan span = row.cells[cell];
  return std::equal(row.bytes.begin() + static_cast<std::ptrdiff_t>(span.offset),
                    row.bytes.begin() + static_cast<std::ptrdiff_t>(span.offset + span.bytes),
                    own.begin() + static_cast<std::ptrdiff_t>(span.offset));
}

std::vector<AccountLimit> limitsOf(const rt::RowProvenance& row) {
  std::vector<AccountLimit> limits;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const std::size_t field = fieldAt(row.cells[c].offset);
    const rt::RowCellOrigin& origin = row.origins[c];
    const int owner = ownerOfField(row.bytes, field);
    if (!known(origin))
      addOnce(limits, {.what = Unknowable::NotRecorded, .field = field, .holdsOwnOf = owner});
    else if (!sourceHoldsItsOwn(row, c, origin.carried.row))
      addOnce(limits, {.what = Unknowable::StaleSource,
                       .field = field,
                       .row = origin.carried.row,
                       .holdsOwnOf = owner});
  }
  return limits;
}

// The damaged cells one write-back took into the row.
struct WriteBack {
  rt::Copier writer;
  std::vector<std::size_t> cells;
};

std::vector<WriteBack> damagingWriteBacks(const rt::RowProvenance& row) {
  std::vector<WriteBack> writeBacks;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const rt::RowCellOrigin& origin = row.origins[c];
    if (!known(origin) || origin.carried.row == row.row) continue;
    auto same = std::find_if(writeBacks.begin(), writeBacks.end(),
                             [&](const WriteBack& w) { return w.writer == origin.writer; });
    if (same == writeBacks.end()) same = writeBacks.insert(writeBacks.end(), {origin.writer, {}});
    same->cells.push_back(c);
  }
  return writeBacks;
}

// The row the writer's own read of its pair copied, when any cell of the
// row still carries a copy of that read.
std::optional<int> ownRead(const rt::RowProvenance& row, rt::Copier writer) {
  for (const rt::RowCellOrigin& origin : row.origins)
    if (known(origin) && origin.carried.copier == writer) return origin.carried.row;
  return std::nullopt;
}

// One step must come before another: the order the record proves.
using Before = std::pair<AccountStep, AccountStep>;

// One write-back's story: the writer's own copies of the fields that others
// then overwrote in the buffer, the copies it took into the row, who set
// the current entry to the row, and the write-back itself; with what each
// of them must follow.
void tellWriteBack(const rt::RowProvenance& row, const WriteBack& writeBack,
                   std::vector<AccountStep>& steps, std::vector<Before>& order,
                   std::vector<std::uint32_t>& threads) {
  const rt::Copier writer = writeBack.writer;
  const std::optional<int> read = ownRead(row, writer);
  std::vector<std::size_t> fields;
  for (std::size_t c : writeBack.cells) addOnce(fields, fieldAt(row.cells[c].offset));
  std::sort(fields.begin(), fields.end());

  addOnce(threads, writer.thread);
  // A write-back goes to the current entry, so a read made it this row
  // first. The record keeps no trace of whose, unless the writer's own read
  // was of this row; when it was of another, the read was another thread's.
  const AccountStep setCurrent{read && *read == row.row ? writer : rt::Copier{},
                               StepLine::SetCurrent, row.row};
  if (read && *read != row.row) addOnce(threads, std::uint32_t{0});
  for (std::size_t field : fields) {
    const AccountStep write{writer, writeLine(field), row.row};
    std::optional<AccountStep> overwritten;
    for (std::size_t c : writeBack.cells) {
      if (fieldAt(row.cells[c].offset) != field) continue;
      const rt::BufferCellOrigin& carried = row.origins[c].carried;
      const AccountStep copy{carried.copier, copyLine(field), carried.row};
      if (carried.copier != writer) {
        addOnce(threads, carried.copier.thread);
        // The writer's own copy of the field came first, and this one overwrote it.
        if (read) overwritten = AccountStep{writer, copyLine(field), *read};
        if (overwritten) addOnce(order, {*overwritten, copy});
      }
      addOnce(steps, copy);
      addOnce(order, {copy, write});
    }
    if (overwritten) addOnce(steps, *overwritten);
    addOnce(order, {setCurrent, write});
  }
  addOnce(steps, setCurrent);
  for (std::size_t field : fields) addOnce(steps, {writer, writeLine(field), row.row});
}

// Whether a named thread ran a before b: its pairs in turn, each pair's
// lines in the program's order.
bool runsBefore(const AccountStep& a, const AccountStep& b) {
  if (a.by.thread == 0 || a.by.thread != b.by.thread) return false;
  if (a.by.pair != b.by.pair) return a.by.pair < b.by.pair;
  return a.line < b.line;
}

// The steps in an order the code could have run them in: each after every
// step it must follow, and otherwise in the order they were told.
std::vector<AccountStep> inRunOrder(const std::vector<AccountStep>& steps,
                                    const std::vector<Before>& order) {
  const auto mustFollow = [&](const AccountStep& later, const AccountStep& earlier) {
    return runsBefore(earlier, later) ||
           std::find(order.begin(), order.end(), Before{earlier, later}) != order.end();
  };
  std::vector<AccountStep> left = steps, ordered;
  while (!left.empty()) {
    auto ready = std::find_if(left.begin(), left.end(), [&](const AccountStep& step) {
      return std::none_of(left.begin(), left.end(),
                          [&](const AccountStep& other) { return mustFollow(step, other); });
    });
    rt::expects(ready != left.end(), "inRunOrder: steps the record orders without a cycle");
    ordered.push_back(*ready);
    left.erase(ready);
  }
  return ordered;
}

}  // namespace

std::size_t fieldAt(std::size_t offset) {
  std::size_t field = 0;
  while (field + 1 < kFieldStarts.size() && kFieldStarts[field + 1] <= offset) ++field;
  return field;
}

int ownerOfField(std::span<const unsigned char> record, std::size_t field) {
  rt::expects(record.size() == kRecordBytes && field < kFieldStarts.size(),
              "ownerOfField: a field of the program's record");
  const RecordFields fields =
      recordFields(std::span<const unsigned char, kRecordBytes>(record.data(), kRecordBytes));
  std::int64_t candidate = fields.c0;
  if (field > 0) {
    const std::string_view text = field == 1 ? fields.c1 : fields.c2;
    const std::string_view prefix = field == 1 ? kC1Prefix : kC2Prefix;
    if (!text.starts_with(prefix)) return 0;
    const std::string_view digits = text.substr(prefix.size());
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), candidate);
    if (error != std::errc{} || end != digits.data() + digits.size()) return 0;
  }
  if (candidate < 1 || candidate > kQueueRows) return 0;
  const Record own = rowRecord(candidate);
  const std::size_t begin = kFieldStarts[field];
  const std::size_t end = field + 1 < kFieldStarts.size() ? kFieldStarts[field + 1] : kRecordBytes;
  const bool same = std::equal(record.begin() + static_cast<std::ptrdiff_t>(begin),
                               record.begin() + static_cast<std::ptrdiff_t>(end),
                               own.begin() + static_cast<std::ptrdiff_t>(begin));
  return same ? static_cast<int>(candidate) : 0;
}

RowAccount accountOf(rt::RowProvenance provenance) {
  rt::expects(provenance.bytes.size() == kRecordBytes, "accountOf: a row of the program's record");
  RowAccount account;
  account.state =
      rowState(provenance.row, std::span<const unsigned char, kRecordBytes>(provenance.bytes));
  account.fields = rt::fieldOrigins(provenance, kFieldStarts);
  account.limits = limitsOf(provenance);
  if (account.damaged()) {
    std::vector<AccountStep> steps;
    std::vector<Before> order;
    for (const WriteBack& writeBack : damagingWriteBacks(provenance))
      tellWriteBack(provenance, writeBack, steps, order, account.threads);
    account.steps = inRunOrder(steps, order);
  }
  account.provenance = std::move(provenance);
  return account;
}

std::optional<RowAccount> takeAccount(const rt::RecordQueue& queue, int row) {
  std::optional<rt::RowProvenance> provenance = queue.rowProvenance(row);
  if (!provenance) return std::nullopt;
  return accountOf(std::move(*provenance));
}

}  // namespace lumo

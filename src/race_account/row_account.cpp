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

// Whether bytes [begin, end) of a record are those of row's own record.
bool sameAsRowsOwn(std::span<const unsigned char> record, std::int64_t row, std::size_t begin,
                   std::size_t end) {
  const Record own = rowRecord(row);
  return std::equal(record.begin() + static_cast<std::ptrdiff_t>(begin),
                    record.begin() + static_cast<std::ptrdiff_t>(end),
                    own.begin() + static_cast<std::ptrdiff_t>(begin));
}

// Whether a cell of the row holds the bytes of source's own record there.
// Row 0 is bytes set in the buffer, which are no row's and always count.
bool holdsOwnOf(const rt::RowProvenance& row, std::size_t cell, int source) {
  const rt::CellSpan span = row.cells[cell];
  return source < 1 || sameAsRowsOwn(row.bytes, source, span.offset, span.offset + span.bytes);
}

// A copy into the buffer a write-back carried: who made it, from which row.
struct Copy {
  rt::Copier copier;
  int from = 0;
};

// One write-back of damaged cells: by writer into row into, each cell with
// the copy it carried. last: the row's own last write-back of them, whose
// writer's read the row's cells may still tell.
struct WriteBack {
  rt::Copier writer;
  int into = 0;
  bool last = false;
  std::vector<std::pair<std::size_t, Copy>> cells;
};

// One step must come before another: the order the record proves.
using Before = std::pair<AccountStep, AccountStep>;

// The damaged cells' write-backs, what the record cannot tell, and the
// order between write-backs: a hop copies bytes after they arrived.
struct Stories {
  std::vector<WriteBack> writeBacks;
  std::vector<AccountLimit> limits;
  std::vector<Before> order;
};

void addCell(std::vector<WriteBack>& writeBacks, rt::Copier writer, int into, bool last,
             std::size_t cell, Copy copy) {
  auto same = std::find_if(writeBacks.begin(), writeBacks.end(), [&](const WriteBack& w) {
    return w.writer == writer && w.into == into;
  });
  if (same == writeBacks.end())
    same = writeBacks.insert(writeBacks.end(), {.writer = writer, .into = into, .last = last});
  same->cells.emplace_back(cell, copy);
}

Stories storiesOf(const rt::RowProvenance& row, Reach reach) {
  Stories stories;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const std::size_t field = fieldAt(row.cells[c].offset);
    const rt::RowCellOrigin& origin = row.origins[c];
    const int owner = ownerOfField(row.bytes, field);
    if (holdsOwnBytes(row, c)) continue;
    if (!known(origin)) {
      addOnce(stories.limits,
              {.what = Unknowable::NotRecorded, .field = field, .holdsOwnOf = owner});
      continue;
    }
    const rt::BufferCellOrigin& carried = origin.carried;
    if (reach == Reach::LastWriteBack && carried.row != row.row) {
      // Whatever the source row held then: the damage is this copy.
    } else if (const std::optional<rt::Arrival> arrival =
                   reach == Reach::Whole ? hoppedArrival(row, c) : std::nullopt) {
      addCell(stories.writeBacks, arrival->writer, arrival->into, false, c,
              {arrival->copier, arrival->from});
      addOnce(stories.order, {AccountStep{arrival->writer, writeLine(field), arrival->into},
                              AccountStep{carried.copier, copyLine(field), carried.row}});
      if (carried.row != arrival->into)
        addOnce(
            stories.limits,
            {.what = Unknowable::Hops, .field = field, .row = arrival->into, .via = carried.row});
    } else if (carried.row == row.row || !holdsOwnOf(row, c, carried.row)) {
      // Copied from a row that was itself damaged then, and nothing tells
      // how the bytes got there.
      addOnce(stories.limits, {.what = Unknowable::StaleSource,
                               .field = field,
                               .row = carried.row,
                               .holdsOwnOf = owner});
      continue;
    }
    addCell(stories.writeBacks, origin.writer, row.row, true, c, {carried.copier, carried.row});
  }
  return stories;
}

// The row the writer's own read of its pair copied, when any cell of the
// row still carries a copy of that read.
std::optional<int> ownRead(const rt::RowProvenance& row, rt::Copier writer) {
  for (const rt::RowCellOrigin& origin : row.origins)
    if (known(origin) && origin.carried.copier == writer) return origin.carried.row;
  return std::nullopt;
}

// One write-back's story: the writer's own copies of the fields that others
// then overwrote in the buffer, the copies it took into the row, who set
// the current entry to the row, and the write-back itself; with what each
// of them must follow. Only the row's last write-back may know the
// writer's own read.
void tellWriteBack(const rt::RowProvenance& row, const WriteBack& writeBack,
                   std::vector<AccountStep>& steps, std::vector<Before>& order,
                   std::vector<std::uint32_t>& threads) {
  const rt::Copier writer = writeBack.writer;
  const std::optional<int> ownReadRow = writeBack.last ? ownRead(row, writer) : std::nullopt;
  const bool readKnown = ownReadRow.has_value();
  const int read = ownReadRow.value_or(0);
  std::vector<std::size_t> fields;
  for (const auto& [cell, copy] : writeBack.cells) addOnce(fields, fieldAt(row.cells[cell].offset));
  std::sort(fields.begin(), fields.end());

  addOnce(threads, writer.thread);
  // A write-back goes to the current entry, so a read made it that row
  // first. The record keeps no trace of whose, unless the writer's own read
  // was of that row; when it was of another, the read was another thread's.
  const AccountStep setCurrent{readKnown && read == writeBack.into ? writer : rt::Copier{},
                               StepLine::SetCurrent, writeBack.into};
  if (readKnown && read != writeBack.into) addOnce(threads, std::uint32_t{0});
  for (std::size_t field : fields) {
    const AccountStep write{writer, writeLine(field), writeBack.into};
    std::optional<AccountStep> overwritten;
    for (const auto& [cell, carried] : writeBack.cells) {
      if (fieldAt(row.cells[cell].offset) != field) continue;
      const AccountStep copy{carried.copier, copyLine(field), carried.from};
      if (carried.copier != writer) {
        addOnce(threads, carried.copier.thread);
        // The writer's own copy of the field came first, and this one overwrote it.
        if (readKnown) overwritten = AccountStep{writer, copyLine(field), read};
        if (overwritten) addOnce(order, {*overwritten, copy});
      }
      addOnce(steps, copy);
      addOnce(order, {copy, write});
    }
    if (overwritten) addOnce(steps, *overwritten);
    addOnce(order, {setCurrent, write});
  }
  addOnce(steps, setCurrent);
  for (std::size_t field : fields) addOnce(steps, {writer, writeLine(field), writeBack.into});
}

// Whether a named thread ran a before b: its pairs in turn, each pair's
// lines in the program's order.
bool runsBefore(const AccountStep& a, const AccountStep& b) {
  if (a.by.thread == 0 || a.by.thread != b.by.thread) return false;
  if (a.by.pair != b.by.pair) return a.by.pair < b.by.pair;
  return a.line < b.line;
}

// A current entry set by a read the record does not name: all the record
// proves is that it came before the write-back it sent somewhere.
bool unnamedSetCurrent(const AccountStep& step) {
  return step.line == StepLine::SetCurrent && step.by.thread == 0;
}

// The steps in an order the code could have run them in: each after every
// step it must follow, and otherwise in the order they were told, an
// unnamed read's current entry as late as it can come, right before the
// write-back it sent.
std::vector<AccountStep> inRunOrder(const std::vector<AccountStep>& steps,
                                    const std::vector<Before>& order) {
  const auto mustFollow = [&](const AccountStep& later, const AccountStep& earlier) {
    return runsBefore(earlier, later) ||
           std::find(order.begin(), order.end(), Before{earlier, later}) != order.end();
  };
  std::vector<AccountStep> left = steps, ordered;
  while (!left.empty()) {
    const auto isReady = [&](const AccountStep& step) {
      return std::none_of(left.begin(), left.end(),
                          [&](const AccountStep& other) { return mustFollow(step, other); });
    };
    auto ready = std::find_if(left.begin(), left.end(), [&](const AccountStep& step) {
      return isReady(step) && !unnamedSetCurrent(step);
    });
    if (ready == left.end()) ready = std::find_if(left.begin(), left.end(), isReady);
    // A record that contradicts itself (a tag whose check passed by chance)
    // orders nothing: the rest goes as told rather than stop the program.
    if (ready == left.end()) ready = left.begin();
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

bool holdsOwnBytes(const rt::RowProvenance& row, std::size_t cell) {
  return holdsOwnOf(row, cell, row.row);
}

bool holdsOwnBytesOf(const rt::RowProvenance& row, std::size_t cell, int source) {
  return holdsOwnOf(row, cell, source);
}

std::optional<rt::Arrival> hoppedArrival(const rt::RowProvenance& row, std::size_t cell) {
  const rt::RowCellOrigin& origin = row.origins[cell];
  const rt::Arrival& arrival = origin.arrived;
  if (!known(origin) || !arrival.recorded || !holdsOwnOf(row, cell, arrival.from))
    return std::nullopt;
  if (arrival.into == row.row && arrival.writer == origin.writer) return std::nullopt;
  return arrival;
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
  return sameAsRowsOwn(record, candidate, kFieldStarts[field], fieldEnd(field))
             ? static_cast<int>(candidate)
             : 0;
}

std::array<int, kStepFields> fieldSources(const RowAccount& account) {
  std::array<int, kStepFields> sources{};
  for (std::size_t field = 0; field < kStepFields; ++field) {
    if (account.reach == Reach::Whole) {
      sources[field] = ownerOfField(account.provenance.bytes, field);
      continue;
    }
    // The row the cells that are not the row's own bytes were copied from
    // (bytes that two rows share, such as padding, tell nothing).
    const rt::RowProvenance& row = account.provenance;
    std::vector<int> from;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      if (fieldAt(row.cells[c].offset) != field || holdsOwnBytes(row, c)) continue;
      addOnce(from, known(row.origins[c]) ? row.origins[c].carried.row : 0);
    }
    if (from.empty()) sources[field] = row.row;
    if (from.size() == 1) sources[field] = from.front();
  }
  return sources;
}

RowAccount accountOf(rt::RowProvenance provenance, Reach reach) {
  rt::expects(provenance.bytes.size() == kRecordBytes, "accountOf: a row of the program's record");
  RowAccount account;
  account.reach = reach;
  account.state =
      rowState(provenance.row, std::span<const unsigned char, kRecordBytes>(provenance.bytes));
  account.fields = rt::fieldOrigins(provenance, kFieldStarts);
  Stories stories = storiesOf(provenance, reach);
  account.limits = std::move(stories.limits);
  if (account.damaged()) {
    std::vector<AccountStep> steps;
    for (const WriteBack& writeBack : stories.writeBacks)
      tellWriteBack(provenance, writeBack, steps, stories.order, account.threads);
    account.steps = inRunOrder(steps, stories.order);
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

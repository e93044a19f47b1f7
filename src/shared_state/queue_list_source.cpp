/*
 * Fills one list line from a queue entry, read through the queue's view buffer and converted to
 * display fields.
 */
#include "shared_state/queue_list_source.h"

#include <array>
#include <string>
#include <variant>

#include "shared_state/queue_record.h"
#include "shared_state/row_state.h"

namespace lumo {
namespace {

void assignText(rt::ui::FieldValue& value, std::string_view text) {
  // Reusing a string that is already held avoids a new allocation each time a line is redrawn.
  if (auto* held = std::get_if<std::string>(&value)) {
    held->assign(text);  // reuses the string's storage
  } else {
    value.emplace<std::string>(text);
  }
}

}  // namespace

rt::ui::LineMark QueueListSource::line(int n, std::vector<rt::ui::FieldValue>& out) const {
  out.resize(3);
  // An entry that cannot be viewed gives three empty texts and no mark.
  if (!queue_.view(n)) {
    for (auto& value : out) assignText(value, {});
    return {};
  }
  std::array<unsigned char, kRecordBytes> record;
  queue_.getView(0, record);
  const RecordFields fields = recordFields(record);
  out[0] = fields.c0;
  assignText(out[1], fields.c1);
  assignText(out[2], fields.c2);
  return rowMark(rowState(n, record));
}

}  // namespace lumo

#pragma once
// A list's view of a queue of records (queue_record.h): line n is entry n
// as C0 (number), C1 and C2 (texts; C2 without its padding blanks), marked
// when the row is not its own (row_state.h). Reads go through the queue's
// view buffer only.

#include "runtime/queue/record_queue.h"
#include "ui/list_source.h"

namespace lumo {

class QueueListSource : public rt::ui::ListSource {
 public:
  explicit QueueListSource(rt::RecordQueue& queue) : queue_(queue) {}
  int count() const override { return queue_.count(); }
  std::uint64_t changeCount() const override { return queue_.changeCount(); }
  rt::ui::LineMark line(int n, std::vector<rt::ui::FieldValue>& out) const override;

 private:
  rt::RecordQueue& queue_;
};

}  // namespace lumo

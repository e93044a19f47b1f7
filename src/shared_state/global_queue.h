#pragma once
// GlobalQueue, the queue of records (queue_record.h) that every thread of
// the program shares: one record buffer and one current entry for all.

#include "runtime/queue/record_queue.h"
#include "shared_state/queue_record.h"

namespace lumo {

extern rt::RecordQueue GlobalQueue;

}  // namespace lumo

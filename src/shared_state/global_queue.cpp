/*
 * Defines the single GlobalQueue, sized for records of kRecordBytes.
 */
#include "shared_state/global_queue.h"

namespace lumo {

rt::RecordQueue GlobalQueue(kRecordBytes);

}  // namespace lumo

#pragma once
// QueueLock: the critical section that safe writers hold around each
// read/write-back pair of GlobalQueue, and the deadlock lesson's writers
// with its second lock.

#include "runtime/sync/critical_section.h"

namespace lumo {

extern rt::CriticalSection QueueLock;

}  // namespace lumo

#pragma once
// How every step scenario marks a thread's program: the line it runs next,
// and the line at which it waits for QueueLock.

#include "ui/list_source.h"

namespace lumo {

inline const rt::ui::LineMark kNextStepMark{rt::ui::LineTone::Caution, "siguiente paso"};
inline const rt::ui::LineMark kWaitingForQueueLock{rt::ui::LineTone::Alert, "esperando QueueLock"};

}  // namespace lumo

// The capture's readers may not include the shared state: this must not build.
#include "shared_state/global_queue.h"

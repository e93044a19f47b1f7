// Program code may not include the in-memory backend: this must not build.
#include "runtime/headless/headless_layer.h"

// Program code may not include the Qt backend: this must not build.
#include "runtime/qt/qt_window_layer.h"

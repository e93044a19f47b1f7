// The shared state may not include the step race built on it: this must not build.
#include "step_race/step_race.h"

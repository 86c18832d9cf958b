// The Sun.
#include "engine/velmengn.h"

extern "C" int16_t SUN_MINUTES(JULIAN*) { return 0; }

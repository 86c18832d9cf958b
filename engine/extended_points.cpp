// Dignities, dwads, navamsas and decanates of the chart bodies.
#include "engine/velmengn.h"

extern "C" void DO_EXTENDED_MISC_CALC(AS_INF*, AS_INF_EXT*) {}

// The Moon and its mean node.
#include "engine/velmengn.h"

extern "C" int16_t MOON_MINUTES(JULIAN*, int16_t* node) {
  if (node) *node = 0;
  return 0;
}

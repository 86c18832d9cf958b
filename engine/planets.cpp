// Mercury to Pluto from their orbital elements.
#include "engine/velmengn.h"

extern "C" int16_t PLANET_MINUTES(int16_t, JULIAN*, int16_t* retrograde) {
  if (retrograde) *retrograde = 0;
  return 0;
}
extern "C" double GET_HELIO_LONG(void) { return 0; }

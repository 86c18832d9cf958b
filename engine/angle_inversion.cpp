// From a known angle or cusp back to the RAMC and the birth time.
#include "engine/velmengn.h"

extern "C" double MIN_MEDCOELI_TO_RAMC(int16_t) { return 0; }
extern "C" double HOUSE_TO_RAMC(int16_t, int16_t, DEG_MIN*, int16_t) { return 0; }
extern "C" int16_t HS_MIN_TO_TIM(DATES*, TIM*, DEG_MIN*, DEG_MIN*, int16_t, int16_t, int16_t,
                                 int16_t, int16_t) {
  return 0;
}

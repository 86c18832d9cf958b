// Obliquity, sidereal time and the chart angles.
#include "engine/velmengn.h"

extern "C" void SETUP_OBLIQUITY(JULIAN*) {}
extern "C" void SIDEREAL_TIME(DATES*, int16_t, int16_t, DEG_MIN*, TIM*, char) {}
extern "C" void SIDEREAL_2_ANGULAR(TIM*, int16_t*, int16_t*, int16_t*) {}
extern "C" int16_t COMP_MED_COELI(TIM*) { return 0; }
extern "C" int16_t CALC_ASCENDANT(DEG_MIN*) { return 0; }
extern "C" TIM* RIGHT_ASC_RADS_TO_SID_TIME(double, TIM* sidereal) { return sidereal; }

// Calendar and Julian day.
#include "engine/velmengn.h"

extern "C" double BASE_JULIAN_DATE(DATES*) { return 0; }
extern "C" double JULIAN_DATE(DATES*, int16_t, int16_t, int16_t) { return 0; }
extern "C" void JULIAN_CALC(DATES*, int16_t, int16_t, JULIAN*) {}
extern "C" void JULIAN_UPDATE(JULIAN*) {}
extern "C" void JULIAN_TO_DATE_TIM(JULIAN*, DATES*, TIM*) {}
extern "C" int16_t BAD_DATE(DATES*) { return 0; }
extern "C" int16_t BAD_TIME(TIM*, int16_t) { return 0; }
extern "C" int16_t ADJ_DATE(DATES*) { return 0; }
extern "C" int16_t ADJ_TIME(TIM*) { return 0; }
extern "C" int16_t DAYS_TO_MONTH(int16_t, int16_t) { return 0; }
extern "C" int16_t NOON_DATE(DATES*, DATES*, TIM*, TIM*, int16_t, int16_t) { return 0; }

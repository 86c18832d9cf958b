// The seven house systems.
#include "engine/velmengn.h"

extern "C" void EQUAL_HOUSE_TABLE(int16_t*, int16_t*, char) {}
extern "C" void KOCH_HOUSE_TABLE(int16_t*, int16_t*, char) {}
extern "C" void PLACIDUS_HOUSE_TABLE(int16_t*, int16_t*, char) {}
extern "C" void M_HOUSE(int16_t*, int16_t*, char) {}
extern "C" void DO_REGIOMONT_HOUSES(int16_t*, int16_t*, char) {}
extern "C" void DO_MORINUS_HOUSES(int16_t*, int16_t*, char) {}
extern "C" void DO_COMPANUS_HOUSES(int16_t*, int16_t*, int16_t, int16_t, char) {}
extern "C" void GET_HOUSE_CUSPS(int16_t*) {}

// The engine's message boxes, error reports and floating-point support.
#include <cfenv>
#include <cstdarg>

#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"

using velmo::engine::engine_state;

extern "C" int16_t ALERT_BOX(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = velmo::platform::valert_box(caption, format, args);
  va_end(args);
  return static_cast<int16_t>(r);
}

extern "C" int16_t ALERT_BOX_EXT(const char* caption, uint16_t type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = velmo::platform::valert_box_ext(caption, type, format, args);
  va_end(args);
  return static_cast<int16_t>(r);
}

// Records the pending error number as the data fault and reports it. A number of 0 leaves an
// earlier fault in place, and a null text is reported as an empty string.
extern "C" void DO_ERROR(const char* text) {
  int n = engine_state().last_error;
  if (n != 0) engine_state().data_fault = static_cast<int16_t>(n);
  velmo::platform::report_system_error(text ? text : "", n);
  // Written back from the copy taken at entry, so the caller finds the same number whatever the
  // reporting did to it.
  engine_state().last_error = static_cast<int16_t>(n);
}

extern "C" void DO_MEM_ERROR(int16_t fatal) {
  engine_state().data_fault = 12;
  velmo::platform::report_out_of_memory(fatal != 0);
}

// Reading the fault also clears it, so each recorded fault is handed out once and 0 means none has
// been recorded since the last call.
int velmo::engine::take_data_fault() {
  const int fault = engine_state().data_fault;
  engine_state().data_fault = 0;
  return fault;
}

// Clears exception flags left by earlier arithmetic, so that flags seen later were raised after
// this call. The pointer is only stored here.
extern "C" void INITFP(void* recovery_point) {
  engine_state().recovery_point = recovery_point;
  engine_state().fp_active = true;
  std::feclearexcept(FE_ALL_EXCEPT);
}

extern "C" void KILLFP(void) {
  engine_state().recovery_point = nullptr;
  engine_state().fp_active = false;
}

extern "C" void _FPRESET(void) { std::feclearexcept(FE_ALL_EXCEPT); }

extern "C" void SET_QUIT(int16_t value) { engine_state().stop_flag = value; }

extern "C" int16_t _WEP(int16_t) { return 1; }

/* The astronomical engine: exchange records and exported operations of libvelmengn.
 *
 * Angles cross this interface as 16-bit minutes of arc (0..21599 for one circle). The engine
 * keeps state between calls (obliquity, RAMC, the latitude's tangent, the cusp table, the Sun's
 * state, the planets' element sets), so one chart is computed at a time, in the order the chart
 * calculation uses. The engine is not reentrant.
 */
#ifndef VELMO_ENGINE_VELMENGN_H
#define VELMO_ENGINE_VELMENGN_H

#include <stdint.h>

#ifdef __cplusplus
#include <stdexcept>
#include <string>
extern "C" {
#endif

/* A calendar date; years before 1 are negative, there is no year 0. */
typedef struct DATES {
  int16_t month; /* 1..12; 0 and 13 are accepted where the operation normalises */
  int16_t day;
  int16_t year;
} DATES;

/* A time of day, or a sidereal time. */
typedef struct TIM {
  int16_t hour;
  int16_t minute;
  int16_t second;
} TIM;

/* A geographic coordinate; the hemisphere is only in the direction letter. */
typedef struct DEG_MIN {
  int16_t degrees;
  int16_t minutes;
  char direction; /* 'N' / 'S' for a latitude, 'E' / 'W' for a longitude */
} DEG_MIN;

/* The time of a chart in every form the engine uses:
 *  0 JD, 1 d = JD - 2415020, 2 T = d / 36525, 3 T^2, 4 JD / 36525, 5 its square,
 *  6 d89 = JD - 2447800.5, 7 d89 / 36525, 8 its square. */
typedef struct JULIAN {
  long double item[9];
} JULIAN;

struct ASPECT_ENTRY; /* one entry of a body's aspect list, defined by the chart computation */

/* One body of a computed chart (the in-memory form; its file codec lives with the chart
 * records). The engine reads longitude, sign and degree. */
typedef struct AS_INF {
  int16_t longitude; /* minutes of arc 0..21599 */
  int16_t sign;      /* longitude / 1800 */
  int16_t border_sign;
  int16_t degree;
  int16_t minute;
  int16_t house;
  int16_t near_cusp;
  int16_t intercepted;
  int16_t retrograde;
  int16_t misc_flags;
  int16_t aspect_count;
  struct ASPECT_ENTRY* aspects;
  uint8_t reserved[6];
} AS_INF;

/* Extended information of one body. */
typedef struct AS_INF_EXT {
  int16_t dignity_flags;
  int16_t dwad;
  int16_t dwad_ruler;
  int16_t dwad_ruler2;
  int16_t navamsa;
  int16_t navamsa_sign;
  int16_t decanate;
  int16_t decanate_ruler;
  int16_t decanate_ruler2;
} AS_INF_EXT;

/* Units, messages and floating-point support. */
int16_t RADS_2_MINS(double radians);
int16_t DIV_2_MINUTES(double y, double x);
double DEGREES_2_RADS(int16_t degrees, int16_t minutes);
int16_t ALERT_BOX(const char* caption, const char* format, ...);
int16_t ALERT_BOX_EXT(const char* caption, uint16_t type, const char* format, ...);
void DO_ERROR(const char* text);
void DO_MEM_ERROR(int16_t fatal);
void INITFP(void* recovery_point);
void KILLFP(void);
void _FPRESET(void);
void SET_QUIT(int16_t value);
int16_t _WEP(int16_t exit_type);

/* Calendar and Julian day. */
double BASE_JULIAN_DATE(DATES* date);
double JULIAN_DATE(DATES* date, int16_t hours, int16_t minutes, int16_t epoch);
void JULIAN_CALC(DATES* date, int16_t hours, int16_t minutes, JULIAN* julian);
void JULIAN_UPDATE(JULIAN* julian);
void JULIAN_TO_DATE_TIM(JULIAN* julian, DATES* date, TIM* time);
int16_t BAD_DATE(DATES* date);
int16_t BAD_TIME(TIM* time, int16_t twenty_four);
int16_t ADJ_DATE(DATES* date);
int16_t ADJ_TIME(TIM* time);
int16_t DAYS_TO_MONTH(int16_t month, int16_t year);
int16_t NOON_DATE(DATES* local_date, DATES* noon_date, TIM* noon_time, TIM* local_time,
                  int16_t zone_hours, int16_t zone_minutes);

/* Obliquity, sidereal time and chart angles. */
void SETUP_OBLIQUITY(JULIAN* julian);
void SIDEREAL_TIME(DATES* noon_date, int16_t hours, int16_t minutes, DEG_MIN* longitude,
                   TIM* sidereal, char hemisphere);
void SIDEREAL_2_ANGULAR(TIM* sidereal, int16_t* degrees, int16_t* minutes, int16_t* remainder);
int16_t COMP_MED_COELI(TIM* sidereal);
int16_t CALC_ASCENDANT(DEG_MIN* latitude);
TIM* RIGHT_ASC_RADS_TO_SID_TIME(double ra, TIM* sidereal);
/* The local clock time on the local date `date` at which the angle or cusp `angle_index` of
 * `house_system` has the longitude `angle_longitude`; `time` holds the trial time on entry (it
 * chooses between two instants of the same day) and the solved time, to the nearest minute, on
 * return. */
int16_t HS_MIN_TO_TIM(DATES* date, TIM* time, DEG_MIN* longitude, DEG_MIN* latitude,
                      int16_t angle_longitude, int16_t house_system, int16_t angle_index,
                      int16_t zone_hours, int16_t zone_minutes);

/* House systems: 0 Equal House, 1 Koch, 2 Placidus, 3 M House, 4 Campanus, 5 Regiomontanus,
 * 6 Morinus. Each writes the cusp table and flips asc and mc for a southern latitude. */
void EQUAL_HOUSE_TABLE(int16_t* asc, int16_t* mc, char direction);
void KOCH_HOUSE_TABLE(int16_t* asc, int16_t* mc, char direction);
void PLACIDUS_HOUSE_TABLE(int16_t* asc, int16_t* mc, char direction);
void M_HOUSE(int16_t* asc, int16_t* mc, char direction);
void DO_REGIOMONT_HOUSES(int16_t* asc, int16_t* mc, char direction);
void DO_MORINUS_HOUSES(int16_t* asc, int16_t* mc, char direction);
void DO_COMPANUS_HOUSES(int16_t* asc, int16_t* mc, int16_t latitude_degrees,
                        int16_t latitude_minutes, char direction);
void GET_HOUSE_CUSPS(int16_t* cusps13);

/* Sun, Moon and planets. */
int16_t SUN_MINUTES(JULIAN* julian);
int16_t MOON_MINUTES(JULIAN* julian, int16_t* node);
int16_t PLANET_MINUTES(int16_t planet, JULIAN* julian, int16_t* retrograde);
double GET_HELIO_LONG(void);

/* Extended points and angle inversion. */
void DO_EXTENDED_MISC_CALC(AS_INF* bodies, AS_INF_EXT* ext);
double MIN_MEDCOELI_TO_RAMC(int16_t mc);
double HOUSE_TO_RAMC(int16_t angle_index, int16_t longitude, DEG_MIN* latitude,
                     int16_t house_system);

#ifdef __cplusplus
} /* extern "C" */

namespace velmo::engine {

/* Thrown by the engine's math-error handler after its message box: the chart being computed is
 * abandoned. The caller that registered the recovery point with INITFP catches it. */
class MathAbort : public std::runtime_error {
 public:
  MathAbort(std::string caption, std::string text)
      : std::runtime_error(text), caption_(std::move(caption)), text_(std::move(text)) {}
  int code() const { return 3; }
  const std::string& caption() const { return caption_; }
  const std::string& text() const { return text_; }

 private:
  std::string caption_;
  std::string text_;
};

/* The error number of the last data failure the engine reported since the previous call (the
 * orbital-elements file missing, unreadable or damaged: 2, 13, 22 ...; 12 memory), 0 when none.
 * Positions computed after such a failure are zero: the chart calculation abandons the chart. */
int take_data_fault();

}  /* namespace velmo::engine */
#endif

#endif /* VELMO_ENGINE_VELMENGN_H */

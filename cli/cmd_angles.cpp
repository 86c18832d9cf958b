// velmo angles: the engine's view of one birth, step by step: the Greenwich time, the sidereal
// time, the Medium Coeli, the Ascendant and the twelve cusps in each of the seven house systems.
#include <cstdio>
#include <string>

#include "app/chart/house_systems.h"
#include "app/shell/session_data.h"
#include "cli/command.h"
#include "engine/velmengn.h"
#include "platform/paths.h"

namespace velmo::cli {
namespace {

// The record number counts from 1, and the option's range check keeps it within 1 to 3.
struct AnglesArgs {
  std::string session;
  bool sample = false;
  int person = 1;
};

const char* const kSigns[12] = {"ARI", "TAU", "GEM", "CAN", "LEO", "VIR",
                                "LIB", "SCO", "SAG", "CAP", "AQU", "PIS"};

// Writes arc minutes as degrees, sign and minutes. A circle has 21600 and a sign 1800; the double
// remainder also wraps negative values. For example, -30 becomes 21570, which is sign 11 with 1770
// left, written 29PIS30.
std::string position(int minutes) {
  int m = ((minutes % 21600) + 21600) % 21600;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d%s%02d", (m % 1800) / 60, kSigns[m / 1800], m % 60);
  return buf;
}

// Runs one house system on fresh copies of the angles, as the chart calculation does.
bool house_cusps(int system, int16_t asc, int16_t mc, const chart::BIRTH_REC& b, int16_t out[13]) {
  // The angles arrive by value and the engine gets pointers to these copies, so nothing it writes
  // there can reach the next system.
  try {
    chart::run_house_system(system, &asc, &mc, b.latitude);
  } catch (const engine::MathAbort&) {
    // Resets the floating-point state after the aborted calculation, before the next system is
    // computed. The cusps in out are left unwritten in this case.
    _FPRESET();
    return false;  // the engine has shown its message
  }
  GET_HOUSE_CUSPS(out);
  return true;
}

// Follows the engine's own order of calls. CALC_ASCENDANT receives only the latitude, so the
// obliquity and the sidereal time must have gone through the engine before it.
int run(const AnglesArgs& a) {
  const std::string path =
      a.sample ? platform::join_path(platform::main_directory(), "SAMPLE.DAT") : a.session;
  shell::SessionData session;
  if (load_session(session, path) != 0) {
    std::fprintf(stderr, "velmo angles: cannot read the session file %s\n", path.c_str());
    return 1;
  }
  // Works on a copy of the record; person 1 is index 0.
  chart::BIRTH_REC b = session.persons[static_cast<std::size_t>(a.person - 1)];
  DATES noon_date;
  TIM noon_time;
  // Yields the Greenwich noon date the engine counts from and the whole hours after that noon. The
  // minutes are passed on separately from noon_time.
  const int16_t after_noon = NOON_DATE(&b.birth_date, &noon_date, &noon_time, &b.birth_time,
                                       b.zone_hours, b.zone_minutes);
  JULIAN julian;
  JULIAN_CALC(&noon_date, after_noon, noon_time.minute, &julian);
  SETUP_OBLIQUITY(&julian);
  TIM sidereal;
  SIDEREAL_TIME(&noon_date, after_noon, noon_time.minute, &b.longitude, &sidereal,
                b.latitude.direction);
  const int16_t mc = COMP_MED_COELI(&sidereal);
  int16_t asc;
  // Without an Ascendant no house system can run, so this abort ends the command, unlike an abort
  // in a single system below.
  try {
    asc = CALC_ASCENDANT(&b.latitude);
  } catch (const engine::MathAbort&) {
    _FPRESET();
    return 1;
  }
  const bool south = b.latitude.direction == 'S' || b.latitude.direction == 's';
  std::printf("%s\n", b.name.c_str());
  // The zone's sign is printed with the hours, so the minutes are shown without their own.
  std::printf("Local   %04d-%02d-%02d %02d:%02d:%02d  zone %+d:%02d  %d%c%02d %d%c%02d\n",
              b.birth_date.year, b.birth_date.month, b.birth_date.day, b.birth_time.hour,
              b.birth_time.minute, b.birth_time.second, b.zone_hours, std::abs(b.zone_minutes),
              b.latitude.degrees, b.latitude.direction, b.latitude.minutes, b.longitude.degrees,
              b.longitude.direction, b.longitude.minutes);
  // The hour may run past midnight of the noon date, hence the remainder.
  std::printf("Greenwich noon date %04d-%02d-%02d, %d hours after noon (%02d:%02d)\n",
              noon_date.year, noon_date.month, noon_date.day, after_noon, noon_time.hour % 24,
              noon_time.minute);
  std::printf("Julian day %.5Lf, obliquity computed for T = %.8Lf\n", julian.item[0],
              julian.item[2]);
  // The engine works 12 hours on for a southern latitude; a person reads the true time.
  if (south)
    std::printf("Local sidereal time %02d:%02d:%02d (the engine computes the southern angles "
                "from %02d:%02d:%02d, 12 hours on)\n",
                (sidereal.hour + 12) % 24, sidereal.minute, sidereal.second, sidereal.hour,
                sidereal.minute, sidereal.second);
  else
    std::printf("Local sidereal time %02d:%02d:%02d\n", sidereal.hour, sidereal.minute,
                sidereal.second);
  // 10800 arc minutes are 180 degrees, the counterpart of the 12 hours in the sidereal time. Only
  // the two angles are turned here; the cusps below are printed as the engine returns them.
  const int flip = south ? 10800 : 0;
  std::printf("Medium Coeli %s   Ascendant %s\n\n", position(mc + flip).c_str(),
              position(asc + flip).c_str());
  std::printf("%-14s", "House");
  for (int h = 1; h <= 12; ++h) std::printf(" %7d", h);
  std::printf("\n");
  int status = 0;
  for (const chart::HouseSystem& hs : chart::house_systems()) {
    const int system = hs.number;
    // Index 0 is not printed; the houses stand at 1 to 12.
    int16_t cusps[13];
    std::printf("%-14s", hs.common_name);
    // A system that cannot be computed costs only its own row: the others are still printed, and
    // the exit status becomes 1.
    if (!house_cusps(system, asc, mc, b, cusps)) {
      std::printf(" (not defined at this latitude)\n");
      status = 1;
      continue;
    }
    for (int h = 1; h <= 12; ++h) std::printf(" %7s", position(cusps[h]).c_str());
    std::printf("\n");
  }
  return status;
}

// The options write into args while the command line is parsed, and the callback reads it after
// this function has returned, so ownership is shared.
RegisterCommand reg([](CLI::App& app) {
  auto args = std::make_shared<AnglesArgs>();
  auto* cmd = app.add_subcommand(
      "angles", "Sidereal time, Medium Coeli, Ascendant and the cusps of all seven house systems");
  cmd->add_option("--session", args->session, "Session file (*.DAT) holding the birth data");
  cmd->add_flag("--sample", args->sample, "Use the shipped sample session");
  cmd->add_option("--person", args->person, "Which record: 1 first, 2 second, 3 transit event")
      ->check(CLI::Range(1, 3));
  cmd->callback([args] {
    // Status 2 marks a missing argument, 1 a failed calculation. If both options are given, run()
    // takes the sample.
    if (!args->sample && args->session.empty()) {
      std::fprintf(stderr, "velmo angles: give --session FILE or --sample\n");
      exit_status() = 2;
      return;
    }
    exit_status() = run(*args);
  });
});

}  // namespace
}  // namespace velmo::cli

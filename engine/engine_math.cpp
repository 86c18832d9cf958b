// Trigonometry with the engine's argument reduction, and the math-error handler.
#include "engine/engine_math.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/engine_state.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"

namespace velmo::engine {
namespace {

// Beyond this the step-by-pi reduction would take too long; such arguments only come from bad
// data, so they are first brought near zero by whole turns (which leaves the sign flag as is).
constexpr double kReduceLimit = 1.0e6;

// Each step of pi flips the sign of sine and cosine. For x = 4 one step leaves 0.8584 with flip
// set, so the sine is -sin(0.8584), about -0.7568.
template <typename T>
T reduce(T x, bool& flip, T pi) {
  flip = false;
  // The negated test also catches NaN. An infinity must not reach the loops, since subtracting pi
  // would never shrink it; fmod turns it into NaN, which fails both loop conditions.
  if (!(std::fabs(x) <= static_cast<T>(kReduceLimit))) x = std::fmod(x, 2 * pi);
  const T half = pi / 2;
  while (x > half) {
    x -= pi;
    flip = !flip;
  }
  while (x < -half) {
    x += pi;
    flip = !flip;
  }
  return x;
}

// The type must be 1 to 6, which math_error checks before it calls here.
const char* type_name(int type) {
  static const char* const kNames[] = {"Domain", "Singularity", "Overflow", "Underflow",
                                       "Total Loss of Significance",
                                       "Partial Loss of Significance"};
  return kNames[type - 1];
}

bool is_inverse_trig(const char* name) {
  return strcasecmp(name, "acos") == 0 || strcasecmp(name, "asin") == 0 ||
         strcasecmp(name, "acosl") == 0 || strcasecmp(name, "asinl") == 0;
}

// Checks a finished pow for overflow and underflow.
template <typename T>
T checked_pow(T x, T y, const char* name) {
  // A negative base has a real power only for a whole exponent.
  if (x < 0 && std::floor(y) != y)
    return static_cast<T>(math_error(kDomain, name, static_cast<double>(x), static_cast<double>(y), 0));
  T r = std::pow(x, y);
  // Zero to a negative power also lands here, as an infinite result from a finite base.
  if (std::isinf(r) && !std::isinf(x))
    return static_cast<T>(math_error(kOverflow, name, static_cast<double>(x), static_cast<double>(y),
                                     static_cast<double>(r)));
  // An infinite exponent may rightly give zero, as 0.5 to infinity does, so only finite ones count
  // as underflow.
  if (r == 0 && x != 0 && std::isfinite(y))
    return static_cast<T>(math_error(kUnderflow, name, static_cast<double>(x), static_cast<double>(y), 0));
  return r;
}

}  // namespace

// For types 1 to 6 this never returns, so the return statements around its calls yield no value
// then. The alert and last_error = 33 come before the throw, so both are done when the caller's
// handler runs.
double math_error(int type, const char* function, double arg1, double arg2, double retval) {
  if (type < kDomain || type > kPartialLoss) return retval;
  std::string text;
  if (type == kDomain && is_inverse_trig(function)) {
    text = "Too High Latitude for Ascendant, or Too Low Latitude for Vertex!!";
  } else {
    text = platform::format(
        "%s Error in %s--Args are: %lf and %lf, retval = %lf--Call Technical Support with These "
        "Details!!\n",
        type_name(type), function, arg1, arg2, retval);
  }
  // The text goes in as an argument, not as the format, so a percent sign in it is not
  // interpreted.
  ALERT_BOX("MATH ERROR!!", "%s", text.c_str());
  engine_state().last_error = 33;
  _FPRESET();
  throw MathAbort("MATH ERROR!!", text);
}

double eng_sin(double x) {
  bool flip;
  double r = std::sin(reduce(x, flip, kPi));
  return flip ? -r : r;
}

double eng_cos(double x) {
  bool flip;
  double r = std::cos(reduce(x, flip, kPi));
  return flip ? -r : r;
}

// The tangent repeats every pi, so flip is not needed.
double eng_tan(double x) {
  bool flip;
  return std::tan(reduce(x, flip, kPi));
}

// Whole turns are an even number of pi steps, so the flip that reduce_by_pi counts afterwards
// stays right.
long double wrap_huge_argument(long double x) {
  return std::fmod(x, 2 * kPiL);
}

long double eng_tanl(long double x) {
  bool flip;
  return std::tan(reduce(x, flip, kPiL));
}

double eng_asin(double x) {
  // Written as a negated range test so that NaN is reported too. There is no tolerance: an
  // argument a hair above 1 is an error, though the message may show 1.000000.
  if (!(x >= -1.0 && x <= 1.0)) return math_error(kDomain, "asin", x, 0, 0);
  return std::asin(x);
}

double eng_acos(double x) {
  if (!(x >= -1.0 && x <= 1.0)) return math_error(kDomain, "acos", x, 0, 0);
  return std::acos(x);
}

double eng_atan(double x) { return std::atan(x); }
double eng_atan2(double y, double x) { return std::atan2(y, x); }

double eng_sqrt(double x) {
  // Unlike the inverse sine's test, this one lets NaN through, and the root is then NaN without a
  // report.
  if (x < 0) return math_error(kDomain, "sqrt", x, 0, 0);
  return std::sqrt(x);
}

double eng_pow(double x, double y) { return checked_pow(x, y, "pow"); }

long double eng_asinl(long double x) {
  if (!(x >= -1.0L && x <= 1.0L))
    return math_error(kDomain, "asinl", static_cast<double>(x), 0, 0);
  return std::asin(x);
}

long double eng_acosl(long double x) {
  if (!(x >= -1.0L && x <= 1.0L))
    return math_error(kDomain, "acosl", static_cast<double>(x), 0, 0);
  return std::acos(x);
}

long double eng_atanl(long double x) { return std::atan(x); }

long double eng_sqrtl(long double x) {
  if (x < 0) return math_error(kDomain, "sqrtl", static_cast<double>(x), 0, 0);
  return std::sqrt(x);
}

long double eng_powl(long double x, long double y) { return checked_pow(x, y, "powl"); }

}  // namespace velmo::engine

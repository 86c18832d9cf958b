// Natal chart requests and results as JSON.
#include "app/chart/chart_json.h"

#include <array>
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/chart/aspects.h"
#include "app/chart/body_fields.h"
#include "app/chart/house_systems.h"
#include "app/chart/rectification.h"
#include "engine/velmengn.h"
#include "platform/message_sink.h"

namespace velmo::chart {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A field that cannot be used; the message names it.
struct BadField {
  std::string message;
};

// Unwinds to the catch in read_chart_request, which turns the message into its error text. Callers
// rely on it never returning: require() dereferences its pointer right after the null test.
[[noreturn]] void bad(const std::string& path, const char* what) {
  throw BadField{path + " " + what};
}

// ---- Reading a request ----
//
// The request is read from either of two JSON values: nlohmann's, or the plain document below,
// which takes the plain form nearly every line has without building a tree of maps. The reading
// itself is written once, over the few operations both offer.

// One JSON line of the plain form: objects whose members are whole numbers, texts of printable
// ASCII without escapes, or further such objects. Anything else (arrays, fractions, exponents,
// literals, escapes, other bytes, a key given twice, very deep or large lines) is left to the
// full parser, so a line gives the same request, or the same error, either way.
class PlainJson {
 public:
  struct Value;
  // A member names its value by index, not by pointer, because values_ may reallocate while later
  // members are still being read. The key is a view into the parsed line.
  struct Member {
    std::string_view key;
    std::uint32_t value;
  };
  struct Value {
    enum class Kind : std::uint8_t { kObject, kInteger, kText } kind = Kind::kInteger;
    bool negative = false;
    // At most 18 digits, as integer() ensures, so it also fits a signed 64-bit number.
    std::uint64_t magnitude = 0;      // a whole number's digits
    std::string_view text;            // a text's characters
    // The members are the run members_[first] .. members_[first + count - 1]. Numbers and texts
    // keep a count of 0.
    std::uint32_t first = 0, count = 0;  // an object's members
    // Lets the free find() below look up a key from the value alone, as it can with the other JSON
    // type. The document must therefore stay where it is while its values are in use.
    const PlainJson* doc = nullptr;

    bool is_object() const { return kind == Kind::kObject; }
    bool is_number_integer() const { return kind == Kind::kInteger; }
    bool is_number_unsigned() const { return kind == Kind::kInteger && !negative; }
    bool is_string() const { return kind == Kind::kText; }
  };

  // False when the line is not of the plain form (it may still be valid JSON).
  bool parse(std::string_view line) {
    // The values keep views into this line, so its characters must outlive every use of root(),
    // and the next parse() invalidates what an earlier one gave. Clearing the vectors keeps their
    // capacity for the next line.
    at_ = line.data();
    end_ = line.data() + line.size();
    values_.clear();
    members_.clear();
    pending_.clear();
    skip_space();
    // A line that is not an object goes to the full parser as well, so the message about it comes
    // from the same place either way.
    if (at_ == end_ || *at_ != '{') return false;
    if (!object(0)) return false;
    skip_space();
    // Anything left after the closing brace makes the line not plain.
    return at_ == end_;
  }
  const Value& root() const { return values_[0]; }
  // A linear search is enough for the few members of a request. Keys are unique within an object,
  // so the first match is the only one, and a value without members gives null.
  const Value* find(const Value& object, std::string_view key) const {
    for (std::uint32_t i = 0; i < object.count; ++i) {
      const Member& m = members_[object.first + i];
      if (m.key == key) return &values_[m.value];
    }
    return nullptr;
  }

 private:
  // The outermost object has depth 0, so eight further levels may nest inside it; the limit also
  // bounds the recursion between object() and value().
  static constexpr int kMaxDepth = 8;
  // Counts the root too, which leaves room for 255 members in the whole line.
  static constexpr std::size_t kMaxValues = 256;

  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }
  bool text(std::string_view& out) {
    ++at_;  // the opening quote
    const char* start = at_;
    while (at_ != end_ && *at_ != '"') {
      const unsigned char c = static_cast<unsigned char>(*at_);
      // Refusing the backslash is what allows a view instead of a copy: without escapes the
      // characters in the line are already the text. Bytes above 0x7E are left to the full parser,
      // which checks the encoding.
      if (c < 0x20 || c > 0x7E || c == '\\') return false;
      ++at_;
    }
    // The line ended before the closing quote.
    if (at_ == end_) return false;
    out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    ++at_;
    return true;
  }
  // Reads an optional minus and the digits into a zero magnitude. A longer run of digits merely
  // wraps the unsigned product, and the digit count below then rejects it.
  bool integer(Value& v) {
    if (*at_ == '-') {
      v.negative = true;
      ++at_;
    }
    const char* start = at_;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') v.magnitude = v.magnitude * 10 + (*at_++ - '0');
    const std::size_t digits = static_cast<std::size_t>(at_ - start);
    // Refuses a lone minus, more than 18 digits and a leading zero: "0" passes, "07" does not.
    if (digits == 0 || digits > 18 || (digits > 1 && *start == '0')) return false;
    // 12.5 stops at the point with magnitude 12; the character that follows shows that the number
    // is not whole in form, so the full parser takes it.
    return at_ == end_ || (*at_ != '.' && *at_ != 'e' && *at_ != 'E');
  }
  // The value at at_, stored at values_[index].
  bool value(std::uint32_t index, int depth) {
    // The slot at index already exists. Neither text() nor integer() adds values, so the
    // references into values_ passed to them stay valid; object() does add values and gets the
    // index instead.
    if (at_ == end_) return false;
    if (*at_ == '{') return object(depth + 1, index);
    if (*at_ == '"') {
      values_[index].kind = Value::Kind::kText;
      return text(values_[index].text);
    }
    if (*at_ == '-' || (*at_ >= '0' && *at_ <= '9')) return integer(values_[index]);
    return false;
  }
  bool object(int depth, std::uint32_t index = 0) {
    if (depth > kMaxDepth) return false;
    // Creates the root slot; for an inner object the caller has already made one.
    if (values_.empty()) values_.emplace_back();
    values_[index].kind = Value::Kind::kObject;
    values_[index].doc = this;
    ++at_;  // the opening brace
    // pending_ works as a stack shared by all open objects: entries from base on belong to this
    // object, those below it to the objects around it.
    const std::size_t base = pending_.size();
    skip_space();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
    } else {
      for (;;) {
        skip_space();
        if (at_ == end_ || *at_ != '"') return false;
        Member m;
        if (!text(m.key)) return false;
        skip_space();
        if (at_ == end_ || *at_ != ':') return false;
        ++at_;
        skip_space();
        // Checked before the slot is added, so values_ never grows beyond the limit.
        if (values_.size() >= kMaxValues) return false;
        m.value = static_cast<std::uint32_t>(values_.size());
        values_.emplace_back();
        values_.back().doc = this;
        if (!value(m.value, depth)) return false;
        // Only this object's own members are compared, since an inner object has removed its
        // entries by now. "degrees" may therefore stand in both latitude and longitude, but not
        // twice in one of them.
        for (std::size_t i = base; i < pending_.size(); ++i)
          if (pending_[i].key == m.key) return false;
        pending_.push_back(m);
        skip_space();
        if (at_ == end_) return false;
        if (*at_ == '}') {
          ++at_;
          break;
        }
        if (*at_ != ',') return false;
        ++at_;
      }
    }
    // Members of inner objects were finished first; this object's now go in one run.
    values_[index].first = static_cast<std::uint32_t>(members_.size());
    // For {"a":{"b":1,"c":2},"d":3} the inner object stores b and c at members_ 0 and 1, then the
    // root stores a and d at 2 and 3, with first 2 and count 2.
    values_[index].count = static_cast<std::uint32_t>(pending_.size() - base);
    members_.insert(members_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(base),
                    pending_.end());
    // Hands the stack back to the enclosing object, whose base and earlier entries are unchanged.
    pending_.resize(base);
    return true;
  }

  const char* at_ = nullptr;
  const char* end_ = nullptr;
  std::vector<Value> values_;
  std::vector<Member> members_;
  std::vector<Member> pending_;
};

using PlainValue = PlainJson::Value;

const json* find(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}
// Needs a value that parse() produced, because doc is null in one made elsewhere.
const PlainValue* find(const PlainValue& obj, const char* key) {
  return obj.doc->find(obj, key);
}

// These accessors come in pairs with the same names for both JSON types, so the templates below
// pick the right one by argument type. Each expects that the caller has tested the kind first.
std::uint64_t unsigned_value(const json& v) {
  return v.get<std::uint64_t>();
}
std::int64_t signed_value(const json& v) {
  return v.get<std::int64_t>();
}
// The view refers to the string inside the JSON value and is valid only as long as that value is.
std::string_view text_value(const json& v) {
  return v.get_ref<const std::string&>();
}
std::uint64_t unsigned_value(const PlainValue& v) {
  return v.magnitude;
}
std::int64_t signed_value(const PlainValue& v) {
  // The magnitude has at most 18 digits, so neither the cast nor the negation can overflow.
  const auto n = static_cast<std::int64_t>(v.magnitude);
  return v.negative ? -n : n;
}
std::string_view text_value(const PlainValue& v) {
  return v.text;
}

// Where a field sits ("latitude." "degrees"); joined only for a message.
struct FieldPath {
  std::string_view prefix;
  const char* key;
  std::string text() const { return std::string(prefix) + key; }
};

std::string range_text(long lo, long hi) {
  return "must be between " + std::to_string(lo) + " and " + std::to_string(hi);
}

// The reference points into the document being read, so nothing is copied and it must not outlive
// that document. An absent key ends the whole reading through bad().
template <typename Value>
const Value& require(const Value& obj, std::string_view prefix, const char* key) {
  const Value* v = find(obj, key);
  if (!v) bad(FieldPath{prefix, key}.text(), "is missing");
  return *v;
}

template <typename Value>
const Value& require_object(const Value& obj, std::string_view prefix, const char* key) {
  const Value& v = require(obj, prefix, key);
  if (!v.is_object()) bad(FieldPath{prefix, key}.text(), "must be an object");
  return v;
}

template <typename Value>
int whole_number(const Value& v, const FieldPath& path, long lo, long hi) {
  if (!v.is_number_integer()) bad(path.text(), "must be a whole number");
  // Large unsigned values are refused before the signed read: 18446744073709551615 read as signed
  // would become -1 and pass a range such as -59..59.
  if (v.is_number_unsigned() && unsigned_value(v) > static_cast<std::uint64_t>(hi))
    bad(path.text(), range_text(lo, hi).c_str());
  const std::int64_t n = signed_value(v);
  if (n < lo || n > hi) bad(path.text(), range_text(lo, hi).c_str());
  return static_cast<int>(n);
}

template <typename Value>
int field(const Value& obj, std::string_view prefix, const char* key, long lo, long hi) {
  return whole_number(require(obj, prefix, key), FieldPath{prefix, key}, lo, hi);
}

// Only an absent key takes the fallback. A key given as null or as text is still an error, and the
// fallback itself is not checked against the range.
template <typename Value>
int optional_field(const Value& obj, std::string_view prefix, const char* key, long lo, long hi,
                   int fallback) {
  const Value* v = find(obj, key);
  return v ? whole_number(*v, FieldPath{prefix, key}, lo, hi) : fallback;
}

// Narrows without a check, so callers pass values that a range check has already limited to 16
// bits.
std::int16_t i16(int v) {
  return static_cast<std::int16_t>(v);
}

// Reads one of the two coordinates; letters holds its two accepted directions in upper case, and
// prefix is the key with a dot for the messages.
template <typename Value>
DEG_MIN coordinate(const Value& root, const char* key, std::string_view prefix, int max_degrees,
                   const char* letters) {
  const Value& obj = require_object(root, "", key);
  DEG_MIN d;
  d.degrees = i16(field(obj, prefix, "degrees", 0, max_degrees));
  d.minutes = i16(field(obj, prefix, "minutes", 0, 59));
  // The largest degree is valid only as an exact value: with a maximum of 90, 90 degrees 0' passes
  // and 90 degrees 1' is refused, though each field is in range by itself.
  if (d.degrees == max_degrees && d.minutes != 0)
    bad(FieldPath{prefix, "minutes"}.text(),
        ("must be 0 at " + std::to_string(max_degrees) + " degrees").c_str());
  const Value& dir = require(obj, prefix, "direction");
  // Ends in bad(), which throws, so the code after a call to it runs only with a usable direction.
  auto wrong = [&] {
    const std::string message =
        std::string("must be \"") + letters[0] + "\" or \"" + letters[1] + "\"";
    bad(FieldPath{prefix, "direction"}.text(), message.c_str());
  };
  if (!dir.is_string()) wrong();
  const std::string_view s = text_value(dir);
  // Text of any length but one becomes 0 and is refused. A lower-case letter is accepted and
  // stored in upper case, so "n" gives 'N'. The unsigned cast is needed because toupper is
  // undefined for negative characters.
  const char c =
      s.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))) : 0;
  if (c == 0 || (c != letters[0] && c != letters[1])) wrong();
  d.direction = c;
  return d;
}

// Hour and minute are required, the second defaults to 0. It serves both the birth time and the
// rectification time, so the prefix keeps their messages apart.
template <typename Value>
TIM time_of(const Value& obj, std::string_view prefix) {
  TIM t;
  t.hour = i16(field(obj, prefix, "hour", 0, 23));
  t.minute = i16(field(obj, prefix, "minute", 0, 59));
  t.second = i16(optional_field(obj, prefix, "second", 0, 59, 0));
  return t;
}

template <typename Value>
RECT_REC rectification_of(const Value& obj) {
  constexpr std::string_view p = "rectification.";
  RECT_REC r;
  // Every field of this record may be left out. Only the value 0 means an unknown time; any other
  // number counts as known.
  r.time_known = i16(optional_field(obj, p, "time_known", -32768, 32767, 1));
  r.method = i16(optional_field(obj, p, "method", 0, kRectMethodCount - 1, 0));
  if (const Value* t = find(obj, "time")) {
    if (!t->is_object()) bad("rectification.time", "must be an object");
    r.time = time_of(*t, "rectification.time.");
  } else {
    // Noon is also the time calculate_chart falls back to when it gets no rectification record.
    r.time = {12, 0, 0};
  }
  r.pm_flag = i16(optional_field(obj, p, "pm_flag", -32768, 32767, 0));
  r.angle_index = i16(optional_field(obj, p, "angle_index", 0, 16, 0));
  r.angle_sign = i16(optional_field(obj, p, "angle_sign", 0, 11, 0));
  r.angle_degrees = i16(optional_field(obj, p, "angle_degrees", 0, 29, 0));
  r.angle_minutes = i16(optional_field(obj, p, "angle_minutes", 0, 59, 0));
  // Without a longitude of its own the angle is built from its parts: sign 4, 15 degrees, 30
  // minutes give 7200 + 900 + 30 = 8130. The largest parts give 21599, still in range. A given
  // longitude is taken as it stands and not compared with the parts.
  r.angle_longitude =
      i16(optional_field(obj, p, "angle_longitude", 0, 21599,
                         r.angle_sign * 1800 + r.angle_degrees * 60 + r.angle_minutes));
  r.reserved = i16(optional_field(obj, p, "reserved", -32768, 32767, 0));
  // Index 0 passes the range check but names no angle. The calculation would then skip the solving
  // step without a word and use the record's time, so the request is refused here.
  if (r.time_known == 0 && r.method == kUseKnownAngle && known_angle_number(r) == 0)
    bad("rectification.angle_index", "must name an angle (1..16) for \"Use Known Angle\"");
  return r;
}

template <typename Value>
bool read_chart_request(const Value& in, const ChartDefaults& defaults, ChartRequest& request,
                        std::string& error) {
  // The first unusable field ends the reading, so the order of the reads decides which message a
  // request with several errors gets. Only BadField is turned into a message; other exceptions
  // pass to the caller.
  try {
    if (!in.is_object()) bad("the input", "must be a JSON object");
    // Filled apart from the caller's request, which stays untouched unless the whole input is
    // good.
    ChartRequest r;
    const Value& date = require_object(in, "", "birth_date");
    r.birth.birth_date.year = i16(
        field(date, "birth_date.", "year", kRequestYearRange.minimum, kRequestYearRange.maximum));
    r.birth.birth_date.month = i16(field(date, "birth_date.", "month", 1, 12));
    r.birth.birth_date.day = i16(field(date, "birth_date.", "day", 1, 31));
    // The separate ranges would let 31 April through, so the date as a whole goes to the engine's
    // check.
    if (BAD_DATE(&r.birth.birth_date) != 0) bad("birth_date", "is not a date of the calendar");
    r.birth.birth_time = time_of(require_object(in, "", "birth_time"), "birth_time.");
    r.birth.zone_hours = i16(field(in, "", "zone_hours", kRequestZoneHourRange.minimum,
                                   kRequestZoneHourRange.maximum));
    // A zone less than one hour east of Greenwich keeps its sign in the minutes (hours 0).
    r.birth.zone_minutes = i16(optional_field(in, "", "zone_minutes", -59, 59, 0));
    // Hours 0 with minutes -30 pass; hours 3 or -3 with minutes -30 are refused, because there the
    // hours already carry the sign.
    if (r.birth.zone_minutes < 0 && r.birth.zone_hours != 0)
      bad("zone_minutes", "may be negative only when zone_hours is 0");
    r.birth.latitude =
        coordinate(in, "latitude", "latitude.", kRequestLatitudeRange.maximum, "NS");
    r.birth.longitude =
        coordinate(in, "longitude", "longitude.", kRequestLongitudeRange.maximum, "EW");
    r.house_system =
        optional_field(in, "", "house_system", 0, kHouseSystemCount - 1, defaults.house_system);
    // The range covers all 16 bits, so the cast loses nothing and bits unknown here pass through
    // unchanged.
    r.flags = static_cast<std::uint16_t>(optional_field(in, "", "flags", 0, 65535, defaults.flags));
    if (const Value* rect = find(in, "rectification")) {
      if (!rect->is_object()) bad("rectification", "must be an object");
      r.rect = rectification_of(*rect);
    }
    // The flag is only ever added: a request that sets the bit itself keeps it. With it the
    // calculation takes its time from the rectification record instead of birth_time, which must
    // be present all the same.
    if (r.rect.time_known == 0) r.flags |= kOptNoBirthTime;
    request = std::move(r);
    return true;
  } catch (const BadField& e) {
    error = e.message;
    return false;
  }
}

// ".0000" .. ".9833": the decimal places of 0' .. 59', rounded to four.
constexpr char kMinuteFractions[60][6] = {
    ".0000", ".0167", ".0333", ".0500", ".0667", ".0833", ".1000", ".1167", ".1333", ".1500",
    ".1667", ".1833", ".2000", ".2167", ".2333", ".2500", ".2667", ".2833", ".3000", ".3167",
    ".3333", ".3500", ".3667", ".3833", ".4000", ".4167", ".4333", ".4500", ".4667", ".4833",
    ".5000", ".5167", ".5333", ".5500", ".5667", ".5833", ".6000", ".6167", ".6333", ".6500",
    ".6667", ".6833", ".7000", ".7167", ".7333", ".7500", ".7667", ".7833", ".8000", ".8167",
    ".8333", ".8500", ".8667", ".8833", ".9000", ".9167", ".9333", ".9500", ".9667", ".9833"};

// Writes one result line directly: the result is all small integers and a few texts, and
// building it as a JSON tree first would cost more than computing the chart. The layout is
// fixed, so the keys and punctuation go out as literal pieces between the numbers, into one
// buffer that is sized once.
class LineWriter {
 public:
  // One scratch buffer serves every line (a fresh one would be zero-filled for every chart).
  LineWriter() : out_(scratch()) {}

  // Text written as it stands (keys, brackets, commas).
  template <std::size_t N>
  [[gnu::always_inline]] LineWriter& lit(const char (&piece)[N]) {
    // N counts the literal's terminating zero, which must not reach the line.
    fit(N - 1);
    std::memcpy(out_.data() + used_, piece, N - 1);
    used_ += N - 1;
    return *this;
  }
  // Nearly every number has one to five digits; this stays small enough to be inlined.
  [[gnu::always_inline]] LineWriter& num(int v) {
    // Covers the longest int, "-2147483648" with 11 characters. The pointer is taken after fit(),
    // because growing may move the buffer.
    fit(12);
    char* p = out_.data() + used_;
    unsigned u = static_cast<unsigned>(v);
    if (v < 0) {
      *p++ = '-';
      // Negating as unsigned also works for the smallest int, whose positive value does not fit an
      // int.
      u = 0u - u;
    }
    char digits[10];
    int n = 0;
    // The digits come out lowest first, 305 as 5, 0, 3, and the loop below writes them in reverse.
    // Testing at the end makes 0 yield one digit.
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n > 0) *p++ = digits[--n];
    used_ = static_cast<std::size_t>(p - out_.data());
    return *this;
  }
  // Text already in JSON form (a quoted name).
  LineWriter& raw(std::string_view s) {
    fit(s.size());
    std::memcpy(out_.data() + used_, s.data(), s.size());
    used_ += s.size();
    return *this;
  }
  // A name from the core's tables (printable ASCII, no quotes), quoted as it stands.
  LineWriter& name(const char* s) {
    const std::size_t n = std::strlen(s);
    // Two more for the quotes.
    fit(n + 2);
    char* p = out_.data() + used_;
    *p++ = '"';
    std::memcpy(p, s, n);
    p[n] = '"';
    used_ += n + 2;
    return *this;
  }
  // Arc minutes as decimal degrees with four places (12.5000 for 750'); exact to the minute.
  [[gnu::always_inline]] LineWriter& degrees(int minutes) {
    // The minutes must not be negative, as the remainder would then index before the table;
    // callers pass values that went through to_circle(). 1799 gives 29 and ".9833".
    num(minutes / 60);
    fit(5);
    std::memcpy(out_.data() + used_, kMinuteFractions[minutes % 60], 5);
    used_ += 5;
    return *this;
  }
  // A JSON string.
  LineWriter& text(const std::string& s) {
    // The JSON library does the escaping and the quotes here. Invalid UTF-8 is replaced, where the
    // default setting would throw and lose the whole line.
    const std::string quoted = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    fit(quoted.size());
    std::memcpy(out_.data() + used_, quoted.data(), quoted.size());
    used_ += quoted.size();
    return *this;
  }
  // [v,v,...]
  template <typename Array>
  LineWriter& array(const Array& a) {
    lit("[");
    bool first = true;
    for (auto v : a) {
      if (!first) lit(",");
      num(v);
      first = false;
    }
    return lit("]");
  }
  // The line, with room for the caller's line end (a second copy of a long line costs).
  std::string take() {
    // The result has to be a copy because the buffer is shared with the next writer; resetting
    // used_ also leaves this writer ready for another line.
    std::string line;
    line.reserve(used_ + 1);
    line.assign(out_.data(), used_);
    used_ = 0;
    return line;
  }

 private:
  [[gnu::always_inline]] void fit(std::size_t n) {
    // used_ never exceeds the buffer's size, so the subtraction cannot wrap.
    if (out_.size() - used_ < n) grow(n);
  }
  // Doubling keeps repeated growth cheap, and adding n guarantees the room even for a piece longer
  // than the whole buffer. What was written so far is kept.
  [[gnu::noinline]] void grow(std::size_t n) { out_.resize(2 * out_.size() + n); }
  static std::string& scratch() {
    // One buffer per thread, so two writers must not be in use at the same time on one thread:
    // both would write from the start of it. Once grown, it stays large for later lines.
    thread_local std::string buffer(16384, '\0');
    return buffer;
  }
  std::string& out_;
  // The length of the line so far; the string's own size is only the room available.
  std::size_t used_ = 0;
};

// Pieces of a line that hold a name of one of the core's tables, with the keys around it, made
// once: every line repeats them many times, and one copy costs less than four writes.
template <int N>
class NamePieces {
 public:
  // The two texts are kept as pointers, so they must live as long as the object, as literals do.
  // pieces_ is declared last because piece() reads the other members.
  NamePieces(const char* (*name_of)(int), const char* before, const char* after)
      : name_of_(name_of), before_(before), after_(after) {
    for (int i = 0; i < N; ++i) pieces_[static_cast<std::size_t>(i)] = piece(i);
  }
  void write(LineWriter& w, int i) const {
    // An index outside the table is still written, with whatever the name function gives: sign 12
    // yields an empty name, and the line stays valid JSON.
    if (i >= 0 && i < N)
      w.raw(pieces_[static_cast<std::size_t>(i)]);
    else
      w.raw(piece(i));
  }

 private:
  std::string piece(int i) const {
    return std::string(before_) + "\"" + name_of_(i) + "\"" + after_;
  }
  const char* (*name_of_)(int);
  const char* before_;
  const char* after_;
  std::array<std::string, N> pieces_;
};

const NamePieces<kBodyCount>& body_pieces() {  // {"name":"Sun","longitude":
  // Built on the first call and kept. The plus turns the lambda into the plain function pointer
  // the constructor takes; the lambda puts the name into its reader's form once, not for every
  // line.
  static const NamePieces<kBodyCount> pieces(+[](int i) { return reader_name(body_name(i)); }, "{\"name\":", ",\"longitude\":");
  return pieces;
}
const NamePieces<12>& sign_pieces() {  // ,"sign_name":"Aries","degree_in_sign":
  static const NamePieces<12> pieces(sign_name, ",\"sign_name\":", ",\"degree_in_sign\":");
  return pieces;
}
const NamePieces<14>& aspect_pieces() {  // ,"name":"Trine","other_name":
  static const NamePieces<14> pieces(+[](int i) { return reader_name(aspect_name(i)); }, ",\"name\":", ",\"other_name\":");
  return pieces;
}
const NamePieces<30>& point_pieces() {  // "Saturn"}
  // 30 covers the 18 bodies and the 12 cusps. The closing brace ends the aspect entry that
  // write_body opens.
  static const NamePieces<30> pieces(+[](int i) { return reader_name(point_name(i)); }, "", "}");
  return pieces;
}

void write_date(LineWriter& w, const DATES& d) {
  w.lit("{\"year\":").num(d.year).lit(",\"month\":").num(d.month).lit(",\"day\":").num(d.day);
  w.lit("}");
}

void write_time(LineWriter& w, const TIM& t) {
  w.lit("{\"hour\":").num(t.hour).lit(",\"minute\":").num(t.minute);
  w.lit(",\"second\":").num(t.second).lit("}");
}

void write_body(LineWriter& w, const ChartBodies& bodies, int i) {
  const AS_INF& b = bodies[i];
  // The stored longitude is written unchanged, but the decimal forms use the value within the
  // circle, which degrees() requires.
  const int circle = to_circle(b.longitude);
  // This piece opens the object and ends in the longitude key, so the number must follow directly.
  // The sign piece below likewise ends in the key for the degrees in the sign.
  body_pieces().write(w, i);
  w.num(b.longitude).lit(",\"longitude_degrees\":").degrees(circle);
  w.lit(",\"sign\":").num(b.sign);
  sign_pieces().write(w, b.sign);
  // For 8130' the longitude is 135.5000 and the remainder 930' gives 15.5000 in the sign.
  w.degrees(circle % 1800);
  w.lit(",\"border_sign\":").num(b.border_sign).lit(",\"degree\":").num(b.degree);
  w.lit(",\"minute\":").num(b.minute).lit(",\"house\":").num(b.house);
  w.lit(",\"near_cusp\":").num(b.near_cusp).lit(",\"intercepted\":").num(b.intercepted);
  w.lit(",\"retrograde\":").num(b.retrograde).lit(",\"misc_flags\":").num(b.misc_flags);
  w.lit(",\"aspect_count\":").num(b.aspect_count).lit(",\"aspects\":[");
  bool first = true;
  const auto& aspects = aspect_pieces();
  const auto& points = point_pieces();
  for (const ASPECT_ENTRY& e : bodies.aspects(i)) {
    if (!first) w.lit(",");
    w.lit("{\"aspect\":").num(e.aspect).lit(",\"other\":").num(e.other);
    w.lit(",\"orb\":").num(e.orb);
    // The two pieces work as a pair: the first ends in the key "other_name", the second supplies
    // its value and closes the entry.
    aspects.write(w, e.aspect);
    points.write(w, e.other);
    first = false;
  }
  w.lit("]}");
}

void write_ext(LineWriter& w, const AS_INF_EXT& e) {
  w.lit("{\"dignity_flags\":").num(e.dignity_flags).lit(",\"dwad\":").num(e.dwad);
  w.lit(",\"dwad_ruler\":").num(e.dwad_ruler).lit(",\"dwad_ruler2\":").num(e.dwad_ruler2);
  w.lit(",\"navamsa\":").num(e.navamsa).lit(",\"navamsa_sign\":").num(e.navamsa_sign);
  w.lit(",\"decanate\":").num(e.decanate).lit(",\"decanate_ruler\":").num(e.decanate_ruler);
  w.lit(",\"decanate_ruler2\":").num(e.decanate_ruler2).lit("}");
}

void write_summary(LineWriter& w, const CHART_SUMMARY& s) {
  w.lit("{\"hemisphere\":").array(s.hemisphere).lit(",\"polarity\":").array(s.polarity);
  w.lit(",\"elements\":").array(s.elements).lit(",\"qualities\":").array(s.qualities);
  w.lit(",\"house_kinds\":").array(s.house_kinds).lit(",\"house_groups\":").array(s.house_groups);
  w.lit(",\"per_sign\":").array(s.per_sign).lit(",\"per_house\":").array(s.per_house);
  w.lit(",\"oriental_planet\":").num(s.oriental_planet);
  w.lit(",\"per_aspect\":").array(s.per_aspect);
  // Aries, Gemini, ... (fire and air) count second in `polarity`.
  w.lit(",\"positive_signs\":").num(s.polarity[1]).lit(",\"negative_signs\":").num(s.polarity[0]);
  w.lit("}");
}

// Keeps the boxes of one computation instead of showing them.
class CaptureBoxes {
 public:
  // sink_ must be declared before previous_: members are initialized in that order, and the sink
  // has to exist when it is registered here.
  CaptureBoxes() : previous_(platform::set_message_sink(&sink_)) {}
  // Runs on an exception too, so no later box goes to a sink that is gone.
  ~CaptureBoxes() { platform::set_message_sink(previous_); }
  // The platform holds the address of this object's sink, so a copy would restore the previous
  // sink a second time while never being registered itself.
  CaptureBoxes(const CaptureBoxes&) = delete;
  CaptureBoxes& operator=(const CaptureBoxes&) = delete;
  const std::vector<platform::Message>& messages() const { return sink_.messages; }

 private:
  platform::RecordingSink sink_;
  platform::MessageSink* previous_;
};

}  // namespace

bool parse_chart_request(const json& in, const ChartDefaults& defaults, ChartRequest& request,
                         std::string& error) {
  return read_chart_request(in, defaults, request, error);
}

void compute_natal_chart(const ChartRequest& request, ChartResult& result, bool capture) {
  // The calculation writes cusps, extended data and summary only when the flags ask for them, so a
  // reused result would otherwise show those of the chart before.
  result.chart.clear();
  // The calculation writes into the birth and rectification records, so it works on the result's
  // copies and the request stays unchanged.
  result.birth = request.birth;
  result.rect = request.rect;
  result.flags = request.flags;
  result.house_system = request.house_system;
  result.messages.clear();
  ChartBlock job;
  // With only this bit set the sidereal time is always computed anew, from the Greenwich minute of
  // this birth.
  job.block_flags = kBlockNatal;
  // For a known angle the solved time is written back through this pointer and so ends up in the
  // result.
  job.rect = &result.rect;
  if (!capture) {
    result.status = calculate_chart(result.chart, result.chart.bodies, result.birth, result.flags,
                                    result.house_system, job);
    return;
  }
  // Stays alive until the function returns, so the messages can still be read after the
  // calculation.
  CaptureBoxes boxes;
  result.status = calculate_chart(result.chart, result.chart.bodies, result.birth, result.flags,
                                  result.house_system, job);
  // The box that became the status message is left out here, as it is reported with the error; the
  // others keep their caption.
  for (const platform::Message& m : boxes.messages())
    if (m.text != result.status.message) result.messages.push_back(m.caption + ": " + m.text);
  // A data file that could not be read leaves an error number without text, so the last box shown
  // stands in for it. That box then also remains in the list above.
  if (result.status.error != 0 && result.status.message.empty() && !boxes.messages().empty())
    result.status.message = boxes.messages().back().text;
}

json error_json(int code, const std::string& message) {
  return json{{"error", json{{"code", code}, {"message", message}}}};
}

namespace {

void write_coordinate(LineWriter& w, const DEG_MIN& d) {
  // Made into a terminated text so that text() can quote and escape it; a zero direction gives "".
  const char direction[2] = {d.direction, 0};
  w.lit("{\"degrees\":").num(d.degrees).lit(",\"minutes\":").num(d.minutes);
  w.lit(",\"direction\":").text(direction).lit("}");
}

// The request a result was computed from, in the request's own fields.
void write_request(LineWriter& w, const ChartResult& r) {
  // Taken from the result, not from the request, so the rectification time may be the solved one
  // and the flags include the bit added for an unknown birth time.
  const BIRTH_REC& b = r.birth;
  const RECT_REC& x = r.rect;
  // lit() returns the writer and runs while the argument is evaluated, so the key is in the line
  // before write_date adds its value. The same pattern is used further down.
  write_date(w.lit("{\"birth_date\":"), b.birth_date);
  write_time(w.lit(",\"birth_time\":"), b.birth_time);
  w.lit(",\"zone_hours\":").num(b.zone_hours).lit(",\"zone_minutes\":").num(b.zone_minutes);
  write_coordinate(w.lit(",\"latitude\":"), b.latitude);
  write_coordinate(w.lit(",\"longitude\":"), b.longitude);
  w.lit(",\"house_system\":").num(r.house_system).lit(",\"flags\":").num(r.flags);
  w.lit(",\"rectification\":{\"time_known\":").num(x.time_known).lit(",\"method\":").num(x.method);
  write_time(w.lit(",\"time\":"), x.time);
  w.lit(",\"pm_flag\":").num(x.pm_flag).lit(",\"angle_index\":").num(x.angle_index);
  w.lit(",\"angle_sign\":").num(x.angle_sign).lit(",\"angle_degrees\":").num(x.angle_degrees);
  w.lit(",\"angle_minutes\":").num(x.angle_minutes);
  w.lit(",\"angle_longitude\":").num(x.angle_longitude).lit(",\"reserved\":").num(x.reserved);
  w.lit("}}");
}

void write_messages(LineWriter& w, const std::vector<std::string>& messages) {
  // Without messages the key itself is left out, so a reader must not expect it.
  if (messages.empty()) return;
  w.lit(",\"messages\":[");
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i != 0) w.lit(",");
    w.text(messages[i]);
  }
  w.lit("]");
}

void write_cusp(LineWriter& w, int house, int longitude) {
  // A cusp of 21570 gives sign 11 and 29.5000 degrees in it. The sign is derived from the value
  // within the circle, so it is in 0..11 for any stored longitude.
  const int circle = to_circle(longitude);
  w.lit("{\"house\":").num(house).lit(",\"longitude\":").num(longitude);
  w.lit(",\"longitude_degrees\":").degrees(circle).lit(",\"sign\":").num(circle / 1800);
  sign_pieces().write(w, circle / 1800);
  w.degrees(circle % 1800).lit("}");
}

}  // namespace

// Writes one of two layouts: a failed chart starts with an error object and carries the request, a
// computed one carries the positions and ends with a null error.
std::string chart_result_line(const ChartResult& r) {
  LineWriter w;
  if (r.status.error != 0) {
    // An abandoned chart has no positions to give: the error and what was asked.
    w.lit("{\"error\":{\"code\":").num(r.status.error).lit(",\"message\":").text(r.status.message);
    // The first brace closes the error object, so the request becomes its neighbour and not part
    // of it.
    write_request(w.lit("},\"request\":"), r);
    write_messages(w, r.messages);
    w.lit("}");
    return w.take();
  }
  w.lit("{\"bodies\":[");
  for (int i = 0; i < kBodyCount; ++i) {
    if (i != 0) w.lit(",");
    write_body(w, r.chart.bodies, i);
  }
  // All 13 raw entries, with the twelfth cusp repeated at index 0; "house_cusps" below lists the
  // houses 1..12 only.
  w.lit("],\"cusps\":").array(r.chart.cusps);
  w.lit(",\"house_cusps\":[");
  // With the marker in entry 1 there are no houses, and the list stays empty but present.
  if (r.chart.cusps[1] != kNoHousesMarker)
    for (int k = 1; k <= 12; ++k) {
      if (k != 1) w.lit(",");
      write_cusp(w, k, r.chart.cusps[static_cast<std::size_t>(k)]);
    }
  w.lit("],\"house_system_name\":").name(house_system_name(r.house_system));
  w.lit(",\"intercepted\":").array(r.chart.intercepted);
  // Extended data and summary appear only when the flags asked for them; otherwise the zeros in
  // the record would look like results.
  if (r.flags & kOptExtendedInfo) {
    w.lit(",\"ext\":[");
    for (std::size_t i = 0; i < r.chart.ext.size(); ++i) {
      if (i != 0) w.lit(",");
      write_ext(w, r.chart.ext[i]);
    }
    w.lit("]");
  }
  if (r.flags & kOptSummary) write_summary(w.lit(",\"summary\":"), r.chart.summary);
  write_date(w.lit(",\"noon_date\":"), r.birth.noon_date);
  write_time(w.lit(",\"gmt_time\":"), r.birth.gmt_time);
  write_time(w.lit(",\"sidereal_time\":"), r.birth.sidereal_time);
  write_time(w.lit(",\"local_sidereal_time\":"), local_sidereal_time(r.birth));
  w.lit(",\"hours_after_noon\":").num(r.birth.hours_after_noon);
  write_messages(w, r.messages);
  // Both layouts have the key "error", so a reader can tell success from failure by testing it for
  // null.
  w.lit(",\"error\":null}");
  return w.take();
}

nlohmann::ordered_json chart_result_json(const ChartResult& r) {
  // Parsing the finished line keeps this form and the text form the same by construction; the
  // ordered type preserves the order of the keys.
  return ordered_json::parse(chart_result_line(r));
}

namespace {

// The error answer of a line that is not a valid request: the error and the line as it came,
// as JSON when it is JSON, else as its text.
std::string bad_line(const std::string& message, std::string_view line) {
  json answer = error_json(kErrorBadInput, message);
  // The false turns off exceptions, so a line that is not JSON gives a discarded value, tested
  // below, and is then returned as a plain string.
  json request = json::parse(line.begin(), line.end(), nullptr, false);
  answer["request"] = request.is_discarded() ? json(std::string(line)) : std::move(request);
  // The line may hold invalid UTF-8, which a default dump would answer with an exception.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Takes one line through parsing, reading, computing and writing, and answers every outcome with
// one JSON line. Exceptions derived from std::exception do not leave it.
std::string handle_chart_json_line(std::string_view line, const ChartDefaults& defaults) {
  try {
    ChartRequest request;
    std::string error;
    bool ok;
    // Shared by all calls, so calls must not overlap: a second parse would replace the values the
    // first is still reading.
    static PlainJson plain;  // kept for its buffers; the engine runs one chart at a time anyway
    // False only means that the quick reader does not apply; whether the line is valid is then
    // decided by the full parser below.
    if (plain.parse(line)) {
      ok = read_chart_request(plain.root(), defaults, request, error);
    } else {
      json input;
      try {
        input = json::parse(line.begin(), line.end());
      } catch (const json::parse_error& e) {
        return bad_line(std::string("not a JSON object: ") + e.what(), line);
      }
      ok = read_chart_request(input, defaults, request, error);
    }
    if (!ok) return bad_line(error, line);
    ChartResult result;
    // Capturing keeps message boxes from interrupting a run over many lines; their texts come back
    // inside the answer.
    compute_natal_chart(request, result, true);
    return chart_result_line(result);
  } catch (const std::exception& e) {
    // Reached by failures other than a bad field or a parse error. The answer has the error alone,
    // without the line it belongs to.
    return error_json(kErrorBadInput, e.what())
        .dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace velmo::chart

// The shared template contexts and person header steps.
#include "app/reports/report_contexts.h"

#include <cstdio>
#include <cstring>

#include "app/chart/rectification.h"
#include "app/reports/names.h"
#include "platform/byte_codec.h"

namespace velmo::reports {

// Supplies the values that report templates ask for and writes the steps that open a report. Each
// context function returns a callback that receives a one-character code from the template and
// hands the matching value to the expander; a code it doesn't know writes nothing. The callbacks
// capture their data by value, so they stay usable after the arguments are gone. write_template()
// joins a context to the string found for a key, and the two header functions call it in a fixed
// order, stopping at the first step that fails.
TemplateContext title_line_context(const std::string& a, const std::string& b,
                                   const std::string& c) {
  return [a, b, c](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.name(a);
        break;
      case '2':
        w.name(b);
        break;
      case '3':
        w.name(c);
        break;
      case '4':
        w.first_name(a);
        break;
      default:
        break;
    }
  };
}

// The same facts are offered in several forms so that a template can choose: the date as a short
// date or as separate month, day and year, the time through the international format or as fixed
// digits, and the zone offset through two number styles. The whole record is copied into the
// callback.
TemplateContext birth_data_context(const chart::BIRTH_REC& p, const IntlFormats& intl) {
  return [p, intl](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.name(p.name);
        break;
      case '2':
        w.builtin(format_short_date(intl, p.birth_date));
        break;
      case '3':
        w.builtin(format_time(intl, p.birth_time.hour, p.birth_time.minute));
        break;
      case '4':
        w.name(p.country);
        break;
      case '5':
        w.name(p.state);
        break;
      case '6':
        w.name(p.location);
        break;
      case '7':
        w.number_spaced(p.latitude.degrees, 2);
        break;
      case '8':
        w.number_zeroed(p.latitude.minutes, 2, true);
        break;
      case '9':
        w.builtin(std::string(1, p.latitude.direction));
        break;
      case 'A':
        w.choice(p.latitude.direction == 'N');
        break;
      case 'B':
        w.number_spaced(p.longitude.degrees, 2);
        break;
      case 'C':
        w.number_zeroed(p.longitude.minutes, 2, true);
        break;
      case 'D':
        w.builtin(std::string(1, p.longitude.direction));
        break;
      case 'E':
        w.choice(p.longitude.direction == 'W');
        break;
      case 'F':
        w.builtin(time_zone_name(p.zone_index));
        break;
      case 'G':
        w.builtin(special_code_name(p.special_code));
        break;
      case 'H':
        w.number_spaced(p.zone_hours, 2);
        break;
      case 'I':
        w.number_spaced(p.zone_minutes, 2);
        break;
      case 'J':
        w.number_zeroed(p.zone_hours, 2);
        break;
      case 'K':
        w.number_zeroed(p.zone_minutes, 2, true);
        break;
      case 'L': {
        // Three int fields need at most 11 characters each, so with two colons and the terminator
        // even nonsense values take 36 of the 48 bytes.
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.birth_time.hour, p.birth_time.minute,
                      p.birth_time.second);
        w.builtin(buf);
        break;
      }
      case 'M':
        w.number_zeroed(p.birth_time.hour, 2);
        break;
      case 'N':
        w.number_zeroed(p.birth_time.minute, 2, true);
        break;
      case 'O':
        w.number_zeroed(p.birth_time.second, 2, true);
        break;
      case 'P':
        // The record counts months from 1 and month_name() from 0. A month of 0 becomes -1, which
        // ends at the "Error!" entry.
        w.builtin(month_name(p.birth_date.month - 1));
        break;
      case 'Q':
        w.number_zeroed(p.birth_date.month, 2);
        break;
      case 'R':
        w.number_zeroed(p.birth_date.day, 2, true);
        break;
      case 'S':
        w.number_zeroed(p.birth_date.year, 4, true);
        break;
      case 'T':
        w.first_name(p.name);
        break;
      default:
        break;
    }
  };
}

TemplateContext rectification_context(const std::string& name, const chart::RECT_REC& r,
                                      const IntlFormats& intl) {
  return [name, r, intl](char code, TemplateExpander& w) {
    const bool known_angle = r.method == chart::kUseKnownAngle;
    switch (code) {
      case '1':
        w.name(name);
        break;
      case '2':
        w.builtin(rectification_method_name(r.method));
        break;
      case '3':
        w.builtin(format_time(intl, r.time.hour, r.time.minute));
        break;
      // Three codes answer the same question, so a template can vary its wording in several places
      // around the angle's name and position.
      case '4':
      case '6':
      case '8':
        w.choice(known_angle);
        break;
      // The built-in list counts from 0, hence the subtraction: angle number 13 reads index 12,
      // "Ascendant".
      case '5':
        // The record holds the engine's angle number (1..16); anything else names no angle.
        if (known_angle && r.angle_index >= 1 && r.angle_index <= 16)
          w.builtin(known_angle_name(r.angle_index - 1));
        break;
      case '7':
        // With any other method the stored longitude is ignored and the code leaves no text.
        if (known_angle) w.position(r.angle_longitude);
        break;
      case '9':
        w.first_name(name);
        break;
      default:
        break;
    }
  };
}

// A system number outside the list gives an empty name, not an error, so the rest of the template
// is still written.
TemplateContext house_system_context(const std::string& name, unsigned options, int house_system) {
  return [name, options, house_system](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.name(name);
        break;
      case '2':
        w.choice((options & chart::kOptSidereal) != 0);
        break;
      case '3':
        w.builtin(house_system_name(house_system));
        break;
      case '4':
        w.first_name(name);
        break;
      default:
        break;
    }
  };
}

// The twelve bytes are six signed 16-bit words, and the order of the reads is the layout. The last
// word is read into its field too, though the context below has no code for it.
TransitParameters decode_transit_parameters(const std::array<std::uint8_t, 12>& bytes) {
  platform::ByteReader r(bytes.data(), bytes.size());
  TransitParameters p;
  p.count = r.i16();
  p.start_planet = r.i16();
  p.end_planet = r.i16();
  p.months = r.i16();
  p.days = r.i16();
  p.spare = r.i16();
  return p;
}

// The two planet numbers go through point_name(), so GLOBAL can replace their names and a number
// out of range prints as the error entry.
TemplateContext transit_parameters_context(const TransitParameters& p, const std::string& name) {
  return [p, name](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.number_spaced(p.count, 2);
        break;
      case '2':
        w.builtin(point_name(p.start_planet));
        break;
      case '3':
        w.builtin(point_name(p.end_planet));
        break;
      case '4':
        w.number_spaced(p.months, 2);
        break;
      case '5':
        w.number_spaced(p.days, 2);
        break;
      case '6':
        w.name(name);
        break;
      case '7':
        w.first_name(name);
        break;
      default:
        break;
    }
  };
}

// One line shows two neighbouring cusps, so the caller steps i by 2: with i = 5 the codes give
// houses 5 and 6. Houses count from 1, which is why the array has 13 places.
TemplateContext house_cusp_context(int i, const std::array<std::int16_t, 13>& cusps) {
  return [i, cusps](char code, TemplateExpander& w) {
    // Guards both ends of the array: i = 12 would ask for cusp 13, and such a number reads as
    // position 0.
    auto cusp = [&](int n) { return n >= 0 && n < 13 ? cusps[static_cast<std::size_t>(n)] : 0; };
    switch (code) {
      case '1':
        w.number_zeroed(i, 2);
        break;
      case '2':
        w.position(cusp(i), "%-7.7s");
        break;
      case '3':
        w.number_zeroed(i + 1, 2);
        break;
      case '4':
        w.position(cusp(i + 1), "%-7.7s");
        break;
      default:
        break;
    }
  };
}

// The first person's name belongs to the reference body's side through codes 4 and 5, and the
// second name may be empty when only one person is involved, as in the natal report.
TemplateContext aspect_line_context(int body, const AspectItem& e, const std::string& a,
                                    const std::string& b) {
  return [body, e, a, b](char code, TemplateExpander& w) {
    switch (code) {
      case '0':
        w.builtin(point_name(body));
        break;
      case '1':
        w.builtin(aspect_name(e.aspect));
        break;
      case '2':
        w.builtin(point_name(e.other));
        break;
      case '3':
        w.number_spaced(e.inexactness, 2);
        break;
      case '4':
        w.name(a);
        break;
      case '5':
        w.first_name(a);
        break;
      case '6':
        // Grades the orb into three wordings: 0 or less selects the first, 1 to 8 the second and
        // anything larger the third, so an inexactness of 5 passes 1.
        w.choice3(e.inexactness <= 0 ? 0 : e.inexactness <= 8 ? 1 : 2);
        break;
      case '7':
        w.choice(false);
        break;
      case '8':
      case 'B':
        w.name(b);
        break;
      case '9':
        w.first_name(b);
        break;
      default:
        break;
    }
  };
}

StepResult write_template(ReportStream& out, const ReportTables& tables, int key,
                          const TemplateContext& context, bool ansi_text) {
  // The string is fetched before the expander is made, so a missing key leaves the stream
  // untouched.
  const char* tmpl = report_string(tables.report, tables.global, key);
  if (!tmpl) return StepResult::kMissingKey;
  TemplateExpander expander(out, ansi_text);
  // expand() returns nonzero when writing failed, hence the order of the two results.
  return expander.expand(tmpl, context) ? StepResult::kWriteError : StepResult::kOk;
}

// Writes the marker line part that tells later text which words to use for a person. Sex 0 takes
// key 9 and any other value key 8.
StepResult write_person_words(ReportStream& out, const ReportTables& tables, int person,
                              const chart::BIRTH_REC& rec) {
  const StringTableCache& cache = string_tables();
  // Key 9 alone decides which table is used, and the words then come from that table whichever key
  // is needed. A report table that defines key 9 must therefore define key 8 as well, since GLOBAL
  // is no longer consulted. The probe uses find() so that a report table without its own words
  // isn't treated as an error.
  const int handle = cache.find(tables.report, 9) ? tables.report : tables.global;
  const int key = rec.sex != 0 ? 8 : 9;
  const char* words = cache.find(handle, key);
  if (!words) {
    // Neither table has the words: the same box as any missing key.
    report_string(-1, -1, key);
    return StepResult::kMissingKey;
  }
  // The output is a caret, the person's digit and the words with nothing between them, such as
  // "^2" followed by the string. Any person number other than 2 is written as 1.
  out.put('^');
  out.put(person == 2 ? '2' : '1');
  out.write(words, std::strlen(words));
  return out.error() ? StepResult::kWriteError : StepResult::kOk;
}

namespace {

// Writes up to three templates for one person: the title (key 3) when asked for, the birth data
// (key 2) in every case, and the rectification (key 4) under the condition below.
StepResult person_lines(ReportStream& out, const ReportTables& tables, const PersonHeaderArgs& p,
                        const std::string& title_b, const std::string& title_c, bool title,
                        const IntlFormats& intl, bool ansi) {
  StepResult r = StepResult::kOk;
  if (title) {
    r = write_template(out, tables, 3, title_line_context(p.person->name, title_b, title_c), ansi);
    if (r != StepResult::kOk) return r;
  }
  r = write_template(out, tables, 2, birth_data_context(*p.person, intl), ansi);
  if (r != StepResult::kOk) return r;
  // All three parts are needed: the chart was computed without a birth time, a rectification
  // record was supplied, and that record says that the time is unknown. The null test must come
  // before the record is read.
  if ((p.options & chart::kOptNoBirthTime) && p.rect && p.rect->time_known == 0) {
    r = write_template(out, tables, 4, rectification_context(p.person->name, *p.rect, intl), ansi);
    if (r != StepResult::kOk) return r;
  }
  return r;
}

}  // namespace

StepResult write_person_header(ReportStream& out, const ReportTables& tables,
                               const PersonHeaderArgs& p) {
  if (!p.person) return StepResult::kWriteError;
  const bool ansi = ansi_text_setting();
  const IntlFormats intl = read_intl_formats();
  // The words go out before any template, so they are already in the stream when text that depends
  // on them follows.
  StepResult r = write_person_words(out, tables, 1, *p.person);
  if (r != StepResult::kOk) return r;
  // Bit 3 of the block flags decides whether the title is written. The person's own name fills
  // both the first and the second place in it, and the chart's type text the third.
  r = person_lines(out, tables, p, p.person->name, p.second_name, (p.block_flags & (1u << 3)) != 0,
                   intl, ansi);
  if (r != StepResult::kOk) return r;
  // A negative house system leaves the line out; 0 is a real system and is printed.
  if (p.house_system >= 0)
    r = write_template(out, tables, 6,
                       house_system_context(p.person->name, p.options, p.house_system), ansi);
  return r;
}

StepResult write_two_person_header(ReportStream& out, const ReportTables& tables,
                                   const PersonHeaderArgs& first, const PersonHeaderArgs& second) {
  if (!first.person || !second.person) return StepResult::kWriteError;
  const bool ansi = ansi_text_setting();
  const IntlFormats intl = read_intl_formats();
  StepResult r = write_person_words(out, tables, 1, *first.person);
  // Both people's words are written before either one's lines, since the text that follows may
  // speak of both.
  if (r == StepResult::kOk) r = write_person_words(out, tables, 2, *second.person);
  if (r != StepResult::kOk) return r;
  // Each person's title carries the other's name in second place and leaves the third empty. Here
  // the title is always written, whatever the block flags say.
  r = person_lines(out, tables, first, second.person->name, "", true, intl, ansi);
  if (r != StepResult::kOk) return r;
  r = person_lines(out, tables, second, first.person->name, "", true, intl, ansi);
  if (r != StepResult::kOk) return r;
  // The house system is stated once for the pair, from the first person's arguments; the second
  // person's value isn't read.
  if (first.house_system >= 0)
    r = write_template(out, tables, 6,
                       house_system_context(first.person->name, first.options, first.house_system),
                       ansi);
  return r;
}

}  // namespace velmo::reports

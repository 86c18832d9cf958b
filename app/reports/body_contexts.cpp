// The body paragraph contexts of the chart reports.
#include "app/reports/body_contexts.h"

#include "app/chart/body_fields.h"
#include "app/reports/names.h"

namespace velmo::reports {

// Lets set_position_fields derive the border sign from a scratch record, so this answer agrees
// with the one the contexts below get for a cusp. The result is -1 when no other sign is near
// enough to count.
int border_sign_of(int minutes_of_arc) {
  AS_INF b{};
  // A full circle is 21600 minutes, which fits in 16 bits, whereas a larger unreduced value could
  // overflow. The reduction therefore has to come before the cast.
  b.longitude = static_cast<std::int16_t>(chart::to_circle(minutes_of_arc));
  chart::set_position_fields(b);
  return b.border_sign;
}

// Returns a function that the expander calls with each field's code character. It works on a copy
// of `a`, so the caller's struct may go away first. A code not listed writes nothing.
TemplateContext body_in_sign_context(const BodyInSignArgs& a) {
  return [a](char code, TemplateExpander& w) {
    const AS_INF& r = a.record;
    const bool misc = (a.options & chart::kOptMiscInfo) != 0;
    switch (code) {
      case '1':
        w.builtin(point_name(a.body));
        break;
      case '2':
        w.number_spaced(r.degree, 2);
        break;
      case '3':
        w.number_zeroed(r.minute, 2);
        break;
      case '4':
        w.builtin(sign_name(r.sign));
        break;
      case '5':
      case '6':
      case '7':
        // Three codes share the one condition, so a template line can vary its wording in three
        // places around the border sign, whose name code 8 writes.
        w.choice(r.border_sign != -1);
        break;
      case '8':
        // -1 means there is no border sign and is no valid sign number, so the name is looked up
        // only after this test.
        if (r.border_sign != -1) w.builtin(sign_name(r.border_sign));
        break;
      case '9':
        w.position(r.longitude);
        break;
      case 'A':
        w.builtin(motion_name(r.retrograde));
        break;
      case 'B':
        // Passes on 0, 1 or 2 and turns any other value into -1, so a stray value such as 3 can't
        // select an alternative that doesn't exist.
        w.choice3(r.retrograde >= 0 && r.retrograde <= 2 ? r.retrograde : -1);
        break;
      case 'C':
      case 'D':
        w.choice(misc);
        break;
      case 'E':
        // The two lowest bits hold a number from 0 to 3, and the bits 4 and 8 above them are
        // separate flags. With misc_flags 6 the ordinal is that of 2, and F and G choose as for
        // "yes".
        if (misc) w.builtin(house_ordinal_name(r.misc_flags & 3));
        break;
      case 'F':
      case 'G':
        w.choice(misc && (r.misc_flags & 4) != 0);
        break;
      case 'H':
      case 'I':
        w.choice(misc && (r.misc_flags & 8) != 0);
        break;
      case 'J':
        w.name(a.person);
        break;
      case 'K':
        // The date is optional. Without one, the codes K to O write nothing and the rest of the
        // line still expands.
        if (a.date) w.builtin(format_short_date(a.intl, *a.date));
        break;
      case 'L':
        if (a.date) w.number_spaced(a.date->month, 2);
        break;
      case 'M':
        if (a.date) w.number_zeroed(a.date->day, 2);
        break;
      case 'N':
        if (a.date) w.number_zeroed(a.date->year, 4);
        break;
      case 'O':
        // Months count from 1 in the date and from 0 in month_name, so March, month 3, is looked
        // up as 2.
        if (a.date) w.builtin(month_name(a.date->month - 1));
        break;
      case 'P':
        w.name(a.second_name);
        break;
      case 'Q':
        w.first_name(a.person);
        break;
      case 'R':
        w.first_name(a.second_name);
        break;
      default:
        break;
    }
  };
}

// The parameters are references, but the returned function captures copies, so it can outlive the
// caller's record and strings.
TemplateContext body_in_house_context(int body, const AS_INF& r, const std::string& person,
                                      const std::string& second_name) {
  return [body, r, person, second_name](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.builtin(point_name(body));
        break;
      case '2':
        w.number_spaced(r.house, 2);
        break;
      case '3':
        w.builtin(house_ordinal_name(r.house));
        break;
      case '4':
      case '5':
        w.choice(r.near_cusp != 0);
        break;
      case '6':
      case '7':
        w.choice(r.intercepted != 0);
        break;
      case '8':
        w.name(person);
        break;
      case '9':
        w.name(second_name);
        break;
      case 'A':
        // The codes are particular to each context: A is the first name here but the motion in
        // body_in_sign_context. A template line must therefore be expanded with the context it was
        // written for.
        w.first_name(person);
        break;
      default:
        break;
    }
  };
}

TemplateContext extended_info_context(int body, const AS_INF_EXT& e, const std::string& person) {
  return [body, e, person](char code, TemplateExpander& w) {
    // One set of bits drives the codes G to S. Some codes test a single bit, while M to P combine
    // two.
    const int d = e.dignity_flags;
    switch (code) {
      case '1':
        w.number_spaced(e.decanate, 1);
        break;
      case '2':
        w.builtin(house_ordinal_name(e.decanate));
        break;
      case '3':
        w.builtin(point_name(e.decanate_ruler));
        break;
      case '4':
      case '5':
        // A ruler number of -1 means there is no second ruler. D and E apply the same rule to
        // dwad_ruler2, and the codes 6 and F test for it again before looking up a name.
        w.choice(e.decanate_ruler2 != -1);
        break;
      case '6':
        if (e.decanate_ruler2 != -1) w.builtin(point_name(e.decanate_ruler2));
        break;
      case '7':
        w.number_spaced(e.navamsa, 2);
        break;
      case '8':
        w.builtin(house_ordinal_name(e.navamsa));
        break;
      case '9':
        w.builtin(sign_name(e.navamsa_sign));
        break;
      case 'A':
        w.number_spaced(e.dwad, 2);
        break;
      case 'B':
        w.builtin(house_ordinal_name(e.dwad));
        break;
      case 'C':
        w.builtin(point_name(e.dwad_ruler));
        break;
      case 'D':
      case 'E':
        w.choice(e.dwad_ruler2 != -1);
        break;
      case 'F':
        if (e.dwad_ruler2 != -1) w.builtin(point_name(e.dwad_ruler2));
        break;
      case 'G':
      case 'H':
        w.choice((d & 32) != 0);
        break;
      case 'I':
      case 'J':
        w.choice((d & 1) != 0);
        break;
      case 'K':
      case 'L':
        w.choice((d & 2) != 0);
        break;
      case 'M':
      case 'N':
        // Bit 8 only refines bit 4 and counts for nothing alone: flags 12 give 0, flags 4 give 1,
        // and flags 8 or none of the two give 2.
        w.choice3((d & 4) && (d & 8) ? 0 : (d & 4) ? 1 : 2);
        break;
      case 'O':
      case 'P':
        // The same scheme with bit 16 in place of bit 4. Bit 8 is shared, so flags 28 give 0 both
        // here and for M and N.
        w.choice3((d & 16) && (d & 8) ? 0 : (d & 16) ? 1 : 2);
        break;
      case 'Q':
      case 'R':
        w.choice((d & 64) != 0);
        break;
      case 'S':
        // The body is named only when bit 64 is set, in step with the choice made by Q and R.
        if (d & 64) w.builtin(point_name(body));
        break;
      case 'T':
        w.name(person);
        break;
      case 'U':
        w.first_name(person);
        break;
      default:
        break;
    }
  };
}

// The position is worked out once, before the function is returned, and each code then reads the
// finished fields. A cusp of 67 minutes of arc gives degree 1 and minute 7.
TemplateContext sign_on_cusp_context(int house, int cusp, const std::string& person) {
  AS_INF pos{};
  // The cusp is brought into the circle before it is narrowed to 16 bits, as in border_sign_of.
  pos.longitude = static_cast<std::int16_t>(chart::to_circle(cusp));
  chart::set_position_fields(pos);
  return [house, pos, person](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.number_spaced(house, 2);
        break;
      case '2':
        w.number_spaced(pos.degree, 2);
        break;
      case '3':
        w.builtin(sign_name(pos.sign));
        break;
      case '4':
      case '5':
      case '6':
        w.choice(pos.border_sign != -1);
        break;
      case '7':
        if (pos.border_sign != -1) w.builtin(sign_name(pos.border_sign));
        break;
      case '8':
        w.builtin(house_ordinal_name(house));
        break;
      case '9':
        w.name(person);
        break;
      case 'A':
        w.first_name(person);
        break;
      case 'B':
        // The minute of the cusp, so that the line can give the whole position ("1°07'").
        w.number_zeroed(pos.minute, 2, true);
        break;
      default:
        break;
    }
  };
}

// Unlike in body_in_sign_context, the date is required here, so its codes write without a test.
// The date formats are captured by copy along with the rest, since code 2 needs them at the time
// of expansion.
TemplateContext date_line_context(int k, const DATES& date, const std::string& person,
                                  const std::string& type_text, const IntlFormats& intl) {
  return [k, date, person, type_text, intl](char code, TemplateExpander& w) {
    switch (code) {
      case '1':
        w.number_spaced(k, 2);
        break;
      case '2':
        w.builtin(format_short_date(intl, date));
        break;
      case '3':
        w.number_spaced(date.month, 2);
        break;
      case '4':
        w.number_zeroed(date.day, 2);
        break;
      case '5':
        w.number_zeroed(date.year, 4);
        break;
      case '6':
        // month_name counts from 0, so the month must be 1 to 12: December, 12, is looked up as
        // 11.
        w.builtin(month_name(date.month - 1));
        break;
      case '7':
        w.name(person);
        break;
      case '8':
        w.name(type_text);
        break;
      case '9':
        w.first_name(person);
        break;
      case 'A':
        // The type text goes through the same two writers as the person's name, whole for code 8
        // and shortened to a first name for A.
        w.first_name(type_text);
        break;
      default:
        break;
    }
  };
}

}  // namespace velmo::reports

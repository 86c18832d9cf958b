// The template contexts of the chart reports' body paragraphs: a body in its sign, a body in a
// house, a body's extended information, the sign on a house cusp, and a transit chart's date.
#pragma once

#include <cstdint>
#include <string>

#include "app/chart/chart_data.h"
#include "app/chart/chart_option_bits.h"
#include "app/reports/report_settings.h"
#include "app/reports/template_expander.h"

namespace velmo::reports {

struct BodyInSignArgs {
  int body = 0;
  AS_INF record{};
  unsigned options = 0;
  std::string person;           // J, and the first name Q
  std::string second_name;      // P, and the first name R
  const DATES* date = nullptr;  // K .. O: a transit chart's date (none in the natal report)
  IntlFormats intl;
};
// 1 body, 2 degree, 3 minute, 4 sign, 5 6 7 border choices, 8 border sign, 9 position, A motion,
// B three-way motion, C D misc-info choices, E decanate ordinal, F G critical degree, H I 29th
// degree, J person, K..O the date, P second name, Q R first names.
TemplateContext body_in_sign_context(const BodyInSignArgs& args);

// 1 body, 2 house, 3 house ordinal, 4 5 near the cusp, 6 7 intercepted, 8 this person, 9 the
// second name (or the other person), A first name of this person.
TemplateContext body_in_house_context(int body, const AS_INF& record, const std::string& person,
                                      const std::string& second_name);

// The extended information of body `body` (codes 1..9, A..U).
TemplateContext extended_info_context(int body, const AS_INF_EXT& ext, const std::string& person);

// The sign on cusp h at `cusp` (minutes of arc): 1 h, 2 degree, 3 sign, 4 5 6 border choices,
// 7 neighbouring sign, 8 house ordinal, 9 person, A first name, B minute (always 2 digits).
TemplateContext sign_on_cusp_context(int house, int cusp, const std::string& person);

// The neighbouring sign of a position near a sign boundary (as a body's border_sign), or -1.
int border_sign_of(int minutes_of_arc);

// The date line of transit chart k: 1 k, 2 short date, 3 month, 4 day, 5 year, 6 month name,
// 7 the person, 8 type text, 9 A first names of both.
TemplateContext date_line_context(int k, const DATES& date, const std::string& person,
                                  const std::string& type_text, const IntlFormats& intl);

}  // namespace velmo::reports

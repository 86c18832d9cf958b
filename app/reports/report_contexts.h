// The template contexts shared by every report (title line, birth data, rectification, house
// system, transit parameters, house cusp line, aspect line) and the person header steps that use
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_option_bits.h"
#include "app/reports/report_settings.h"
#include "app/reports/report_stream.h"
#include "app/reports/string_table.h"
#include "app/reports/template_expander.h"

namespace velmo::reports {

// Title line: 1 name A, 2 name B, 3 name C, 4 first name of A.
TemplateContext title_line_context(const std::string& a, const std::string& b,
                                   const std::string& c);
// Birth data of one BIRTH_REC (codes 1..9, A..T).
TemplateContext birth_data_context(const chart::BIRTH_REC& person, const IntlFormats& intl);
// Rectification line: 1 name, 2 method, 3 time, 4/6/8 known-angle choices, 5 angle, 7 its
// position, 9 first name.
TemplateContext rectification_context(const std::string& name, const chart::RECT_REC& rect,
                                      const IntlFormats& intl);
// House system line: 1 name, 2 sidereal choice, 3 house system name, 4 first name.
TemplateContext house_system_context(const std::string& name, unsigned options, int house_system);

// The TRANS_DATA record (six 16-bit words).
struct TransitParameters {
  int count = 0;
  int start_planet = 0;
  int end_planet = 0;
  int months = 0;
  int days = 0;
  int spare = 0;
};
TransitParameters decode_transit_parameters(const std::array<std::uint8_t, 12>& bytes);
// Transit parameters line: 1 count, 2 3 planets, 4 5 months and days, 6 name, 7 first name.
TemplateContext transit_parameters_context(const TransitParameters& p, const std::string& name);

// House cusp line for cusp i (1, 3, .. 11) of the 13-entry cusp table.
TemplateContext house_cusp_context(int i, const std::array<std::int16_t, 13>& cusps);

// One aspect of a body's list: aspect number, other point, inexactness in whole degrees.
struct AspectItem {
  int aspect = 0;
  int other = 0;
  int inexactness = 0;
};
// Aspect line: 0 point b, 1 aspect, 2 other point, 3 inexactness, 4 5 name A and first name, 6
// three-way by inexactness, 7 two-way that is always false, 8 (or B) 9 name B and first name.
TemplateContext aspect_line_context(int body, const AspectItem& item, const std::string& a,
                                    const std::string& b);

// Result of a report step: written, a write error, or a key missing from both tables (the
// "REPORT ERROR!" box has been shown).
enum class StepResult { kOk, kWriteError, kMissingKey };

// Expands table key `key` (report table, else GLOBAL) in `context`.
StepResult write_template(ReportStream& out, const ReportTables& tables, int key,
                          const TemplateContext& context, bool ansi_text);

// "^1" or "^2" and the person words of the person's sex (key 8 when `sex` is nonzero, 9 when it
// is zero), both from the report table when it has key 9, else both from GLOBAL.
StepResult write_person_words(ReportStream& out, const ReportTables& tables, int person,
                              const chart::BIRTH_REC& rec);

struct PersonHeaderArgs {
  const chart::BIRTH_REC* person = nullptr;
  const chart::RECT_REC* rect = nullptr;  // may be null
  std::string second_name;                // name C of the title line
  unsigned options = 0;                   // chart option word
  int house_system = -1;                  // -1: no house system line
  std::uint16_t block_flags = 0;
};
// The one-person header: person words; key 3 (with block flags bit 3); key 2; key 4 (with option
// bit 12, skipped when the record's time is known); key 6 (with a house system).
StepResult write_person_header(ReportStream& out, const ReportTables& tables,
                               const PersonHeaderArgs& args);
// The two-person header: both persons' words, then for each key 3 (A = this person, B = the
// other), key 2 and, with bit 12, key 4; then key 6 for the first person.
StepResult write_two_person_header(ReportStream& out, const ReportTables& tables,
                                   const PersonHeaderArgs& first, const PersonHeaderArgs& second);

}  // namespace velmo::reports

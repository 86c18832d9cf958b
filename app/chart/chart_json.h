// Natal charts as JSON: the request (birth data, options, rectification), the computed chart as
// one JSON object, and the handler of one JSON line that the command line's --jsonl mode, the
// tests and the benchmarks share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/chart/birth_rec.h"
#include "app/chart/chart_calc.h"
#include "app/chart/chart_data.h"
#include "app/chart/chart_request.h"

namespace velmo::chart {

// Error number of a request that cannot be computed (bad or missing fields).
inline constexpr int kErrorBadInput = 22;

// Reads a request; false with a message naming the field when a field is missing, mistyped or
// out of range. A rectification record with time_known 0 adds option bit 12.
bool parse_chart_request(const nlohmann::json& input, const ChartDefaults& defaults,
                         ChartRequest& request, std::string& error);

struct ChartResult {
  CHART_DATA chart;
  BIRTH_REC birth;  // with the computed fields
  RECT_REC rect;
  std::uint16_t flags = 0;
  int house_system = 0;
  ChartStatus status;
  std::vector<std::string> messages;  // boxes shown while computing ("caption: text")
};

// Computes the natal chart of a request with the aspect settings in force. Message boxes go to
// the installed sink unless `capture` is set; then they are kept in `result.messages` and the
// error's message, so that batch work never floods the user's screen.
void compute_natal_chart(const ChartRequest& request, ChartResult& result, bool capture);

// The chart as one JSON object (bodies, cusps, intercepted, ext with bit 13, summary with bit 8,
// the computed birth fields, "messages" when boxes were captured, error), as a line without its
// end and as a JSON value.
std::string chart_result_line(const ChartResult& result);
nlohmann::ordered_json chart_result_json(const ChartResult& result);
// {"error": {"code": code, "message": message}}
nlohmann::json error_json(int code, const std::string& message);

// One line in, one line out (without its end): the chart of a JSON request, or the error object
// of a line that is not a valid request. Never throws.
std::string handle_chart_json_line(std::string_view line, const ChartDefaults& defaults);

}  // namespace velmo::chart

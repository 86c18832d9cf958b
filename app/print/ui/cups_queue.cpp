// The system's printers through CUPS.
#include "app/print/ui/cups_queue.h"

#include <cups/cups.h>

namespace velmo::print::ui {

std::vector<CupsQueue> cups_queues() {
  std::vector<CupsQueue> out;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < n; ++i) {
    // An entry with an instance is a saved option set of a queue, not another queue; skipping it
    // keeps one entry per name.
    if (dests[i].instance) continue;
    CupsQueue q;
    q.name = dests[i].name;
    q.is_default = dests[i].is_default != 0;
    if (const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options))
      q.description = info;
    // A queue that does not report this option keeps the default of true; just the exact text
    // "false" marks it as refusing jobs.
    if (const char* acc =
            cupsGetOption("printer-is-accepting-jobs", dests[i].num_options, dests[i].options))
      q.accepting = std::string(acc) != "false";
    out.push_back(std::move(q));
  }
  cupsFreeDests(n, dests);
  return out;
}

std::string cups_default_queue() {
  const auto queues = cups_queues();
  for (const auto& q : queues)
    if (q.is_default) return q.name;
  // With no default marked, the first queue stands in, so the result is empty only when CUPS lists
  // no queue.
  return queues.empty() ? std::string() : queues.front().name;
}

int cups_submit(const std::string& queue, const std::string& pdf_path, const std::string& title,
                const std::vector<std::pair<std::string, std::string>>& options,
                std::string* error) {
  int count = 0;
  cups_option_t* opts = nullptr;
  // cupsAddOption may move the array and returns the new count, so both are fed back on every
  // pass. A repeated name replaces the earlier value.
  for (const auto& [name, value] : options)
    count = cupsAddOption(name.c_str(), value.c_str(), count, &opts);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdf_path.c_str(), title.c_str(),
                                 count, opts);
  cupsFreeOptions(count, opts);
  if (job <= 0 && error) {
    const char* why = cupsLastErrorString();
    *error = "the printer \"" + queue +
             "\" did not take the job: " + (why && *why ? why : "unknown reason");
  }
  return job > 0 ? job : 0;
}

}  // namespace velmo::print::ui

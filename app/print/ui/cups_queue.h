// The system's printers through CUPS: the queues it knows, its default queue, and handing a
// finished PDF to a queue as one job (so that a queue that refuses the job is reported, which
// Qt's own print engine does not do).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmo::print::ui {

struct CupsQueue {
  std::string name;
  std::string description;  // printer-info
  bool is_default = false;
  bool accepting = true;
};

std::vector<CupsQueue> cups_queues();
// The default queue's name; empty when CUPS has none (or no queue at all).
std::string cups_default_queue();

// Sends `pdf_path` to `queue` as job `title` with IPP options (name, value); the job id, or 0
// with `error` set to CUPS's reason.
int cups_submit(const std::string& queue, const std::string& pdf_path, const std::string& title,
                const std::vector<std::pair<std::string, std::string>>& options,
                std::string* error);

}  // namespace velmo::print::ui

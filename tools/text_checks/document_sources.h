// The helper file sources (data/helper) and the help pages (data/help) read as text sources, so
// that the repeats and spelling checks of the interpretation texts cover them as well.
#pragma once

#include <string>
#include <vector>

#include "tools/text_checks/source_entries.h"

namespace velmo::text_checks {

// One folder per helper source file ("helper signs"), its sections as entries.
std::vector<SourceFolder> read_helper_sources(const std::string& folder,
                                              std::vector<std::string>& problems);

// One folder "help pages" with one entry per page: the page's text as the terminal shows it,
// without the underlines of its headings and the link back to the contents.
std::vector<SourceFolder> read_help_pages(const std::string& folder,
                                          std::vector<std::string>& problems);

}  // namespace velmo::text_checks

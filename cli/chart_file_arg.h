// What a person types for a chart file, read one way by every command that takes one (view,
// wheel, print, convert, files): a path, a bare file name of the chart folder (NATAL0.GRA), an
// entry of the chart file list by its file name or slot number, or an entry by the name it is
// listed under ("Sample Person"), when one entry of the asked kind has it.
#pragma once

#include <optional>
#include <string>

namespace velmo::files {
class CHART_FILE_LIST;
}

namespace velmo::cli {

// The slot of the list entry `typed` names among entries of `kind` (files::kKindAll,
// kKindReports, kKindGraphics); nullopt with `error` set ("no chart file NAME in the chart file
// list", or the entries a shared name fits) when none or several do.
std::optional<int> find_chart_entry(files::CHART_FILE_LIST& list, const std::string& typed,
                                    int kind, std::string& error);

// The path of the chart file `typed` names: an existing file as it stands, else the chart
// folder's file of that name, else the file of the list entry it names. nullopt with `error`
// set when it names none.
std::optional<std::string> resolve_chart_file(const std::string& typed, int kind,
                                              std::string& error);

}  // namespace velmo::cli

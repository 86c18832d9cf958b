// The folders the chart files, the chart file list and the report data live in, read from the
// settings file. One small place, so that the start-up code's directory set can take it over.
#pragma once

#include <string>

namespace velmo::files {

struct Folders {
  std::string main;  // the installed data
  std::string data;  // text libraries and string tables ("Directories" "Data", default Main)
  std::string user;  // "NVLMFIL.LST" ("Directories" "User", default the user's data folder)
  std::string temp;  // the chart files: $VLMTMP, else User
};

Folders resolve_folders();

}  // namespace velmo::files

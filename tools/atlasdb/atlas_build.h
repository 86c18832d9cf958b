// Builds the location database of the installation from the atlas rows, with the system's own
// database code: "NLOCATIN.DAT", "NLOCATIN.NDX", "NLOCATIN.LST" and "LPOPLIST.NDX".
#pragma once

#include <string>

#include "tools/atlasdb/atlas_csv.h"

namespace velmo::atlasdb {

struct AtlasBuildReport {
  int places = 0;
  int countries = 0;
  int states = 0;
  int index_height = 0;
};

// Writes the four files into a fresh folder beside `out_dir` and moves them into it when all
// are done, so that a failed build leaves no half-built database. False with a reason.
bool build_atlas(const AtlasSource& source, const std::string& name, const std::string& out_dir,
                 AtlasBuildReport& report, std::string& error);

}  // namespace velmo::atlasdb

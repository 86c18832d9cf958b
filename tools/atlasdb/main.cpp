// velmo_atlasdb: compiles the world atlas (data/atlas/world_atlas.csv) into the installation's
// location database and pick lists. A bad line fails the build with its file, line and reason.
//
//   velmo_atlasdb ATLAS.csv OUTPUT_FOLDER
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/message_sink.h"
#include "tools/atlasdb/atlas_build.h"
#include "tools/atlasdb/atlas_csv.h"

namespace {

// Shows the database's boxes on stderr, but a full pick list only as a count.
class BuildSink : public velmo::platform::MessageSink {
 public:
  int show(const velmo::platform::Message& m) override {
    if (m.caption == "WARNING!!") {
      ++warnings;
      return velmo::platform::kIdOk;
    }
    ++errors;
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    return velmo::platform::default_answer(m.type);
  }
  int warnings = 0;
  int errors = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmo_atlasdb ATLAS.csv OUTPUT_FOLDER\n");
    return 2;
  }
  BuildSink sink;
  velmo::platform::set_message_sink(&sink);
  const auto start = std::chrono::steady_clock::now();
  velmo::atlasdb::AtlasSource source;
  std::string error;
  if (!velmo::atlasdb::read_atlas(argv[1], source, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto parsed = std::chrono::steady_clock::now();
  velmo::atlasdb::AtlasBuildReport report;
  if (!velmo::atlasdb::build_atlas(source, argv[1], argv[2], report, error) || sink.errors > 0) {
    std::fprintf(stderr, "%s\n",
                 error.empty() ? "the location database was not built" : error.c_str());
    return 1;
  }
  const auto done = std::chrono::steady_clock::now();
  const double read_s = std::chrono::duration<double>(parsed - start).count();
  const double total_s = std::chrono::duration<double>(done - start).count();
  std::printf(
      "%s: %d places, %d countries, %d states; %d characters transliterated, %d dropped; "
      "index height %d; read in %.2f s, built in %.2f s\n",
      argv[1], report.places, report.countries, report.states, source.counts.transliterated,
      source.counts.dropped, report.index_height, read_s, total_s);
  if (sink.warnings > 0)
    std::printf("%d names did not fit their pick list (more than 2200 in one list)\n",
                sink.warnings);
  return 0;
}

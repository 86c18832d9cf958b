// libFuzzer entry: an index file and a data file made of the input's bytes, opened and worked
// on as a database is (gets, a walk both ways, add, replace, delete, Rebuild index, a pick-list
// read). Built with clang when VELMO_BUILD_FUZZ is on.
//
// Input: 2 bytes n (little-endian), then n bytes of index file, then the data file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/db/db_io.h"
#include "app/db/keyed_db.h"
#include "app/db/pick_list.h"
#include "platform/message_sink.h"
#include "platform/progress.h"

namespace {

class FuzzDb : public velmo::db::KEYED_DB {
 public:
  explicit FuzzDb(const std::string& dir) : KEYED_DB(dir + "/F.DAT", dir + "/F.NDX", 101) {}

 protected:
  std::optional<std::string> make_key(std::span<const std::uint8_t> r) const override {
    std::string k;
    for (std::size_t i = 4; i < r.size() && r[i]; ++i) k.push_back(static_cast<char>(r[i]));
    return k;
  }
};

class Quiet : public velmo::platform::MessageSink {
 public:
  int show(const velmo::platform::Message&) override { return velmo::platform::kIdOk; }
};

void put(const std::string& path, const std::uint8_t* p, std::size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (n) std::fwrite(p, 1, n, f);
  std::fclose(f);
}

const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/velmo-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Quiet quiet;
  velmo::db::io::set_sync(false);  // a sync proves nothing here and costs the disk
  velmo::platform::set_message_sink(&quiet);
  if (size < 2) return 0;
  std::size_t n = data[0] | (data[1] << 8);
  if (n > size - 2) n = size - 2;
  const std::string& dir = folder();
  put(dir + "/F.NDX", data + 2, n);
  put(dir + "/F.DAT", data + 2 + n, size - 2 - n);
  put(dir + "/F.LST", data + 2, size - 2);
  {
    FuzzDb db(dir);
    if (db.open() == 0) {
      for (const char* k : {"a", "key", "Smith", "zz"}) db.get(k);
      velmo::db::INDEX_ENTRY e;
      if (db.index()->first() == 1)
        for (int i = 0; i < 5000 && db.index()->next(e) == 1; ++i) {
        }
      if (db.index()->last() == 1)
        for (int i = 0; i < 5000 && db.index()->previous(e) == 1; ++i) {
        }
      std::vector<std::uint8_t> rec(40, 0);
      rec[0] = 40;
      rec[4] = 'q';
      db.add(rec, "q");
      db.replace(rec, "key", "q2");
      db.remove("a");
      db.close();
    }
    velmo::platform::NullProgress progress;
    db.rebuild_index("...", progress);
  }
  std::vector<std::string> items;
  velmo::db::read_pick_block(dir + "/F.LST", size > 3 ? data[2] : 0, items);
  return 0;
}

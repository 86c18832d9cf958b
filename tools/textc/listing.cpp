// Listing compiled libraries and tables.
#include "tools/textc/listing.h"

#include <cctype>
#include <vector>

#include "app/files/report_decoder.h"
#include "app/reports/entry_names.h"
#include "app/reports/string_table.h"
#include "app/reports/text_library.h"
#include "platform/byte_codec.h"
#include "platform/code_page.h"
#include "platform/paths.h"

namespace velmo::textc {
namespace {

// Turns a compiled table or library back into readable lines. list_file picks the lister by
// extension: list_table walks a string table's key range through the reports' own cache, while
// list_library decodes the binary index itself, collecting the entries that have text before it
// prints a header and a line for each. Paragraphs pass through preview, which runs the report
// decoder to flatten them to one line. Listings go to the given stream, failures to stderr, and
// the exit status travels back up.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string stem_of(const std::string& path) {
  std::string name = platform::file_name_of(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The extension is tried as given, then in lower case, for file systems that tell the two apart.
// When neither file exists the first form comes back, so the caller's error message has a path to
// show.
std::string sibling(const std::string& path, const char* extension) {
  std::size_t dot = path.rfind('.');
  std::string base = dot == std::string::npos ? path : path.substr(0, dot);
  std::string candidate = base + extension;
  if (platform::file_exists(candidate)) return candidate;
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return platform::file_exists(base + lower) ? base + lower : candidate;
}

// A table string with its control bytes made visible.
std::string shown(const char* s) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p == '\n') {
      out += "\\n";
    } else if (*p == 0x80) {
      // Byte 0x80 is what the source escape \s compiles to, so it is shown as that escape.
      out += "\\s";
    } else if (*p < 0x20 || *p >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", *p);
      out += buf;
    } else {
      out.push_back(static_cast<char>(*p));
    }
  }
  return out;
}

int list_table(const std::string& path, std::FILE* out) {
  // This read only tells an unreadable file from an invalid one; the strings listed below come
  // from the cache.
  auto bytes = platform::read_file(path);
  if (!bytes) {
    std::fprintf(stderr, "textc: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string name = upper(stem_of(path));
  reports::StringTableCache cache(platform::directory_of(path));
  // The cache reads by table name from its folder, with every check of the reports.
  int handle = cache.load(stem_of(path));
  if (handle < 0) {
    std::fprintf(stderr, "textc: %s is not a valid string table\n", path.c_str());
    return 1;
  }
  const reports::STRING_TABLE* t = cache.table(handle);
  int count = 0;
  for (int k = t->first_key; k <= t->last_key; ++k) count += cache.find(handle, k) ? 1 : 0;
  std::fprintf(out, "%s: keys %d to %d, %d with a string, %zu bytes of strings\n",
               platform::file_name_of(path).c_str(), t->first_key, t->last_key, count,
               t->strings.size());
  for (int k = t->first_key; k <= t->last_key; ++k) {
    const char* s = cache.find(handle, k);
    if (!s) continue;
    auto purposes = reports::table_key_purposes(name, k);
    std::string heading = std::to_string(k);
    if (!purposes.empty()) heading += " " + purposes.front();
    std::fprintf(out, "[%s]  \"%s\"\n", heading.c_str(), shown(s).c_str());
  }
  cache.unload(handle);
  return 0;
}

int list_library(const std::string& path, int dimensions, std::FILE* out) {
  const std::string name = upper(stem_of(path));
  const reports::LibraryShape* shape = reports::library_shape(name);
  if (dimensions == 0) dimensions = shape ? shape->dimensions : 2;
  auto ndx = platform::read_file(path);
  const std::string txt_path = sibling(path, ".TXT");
  auto txt = platform::read_file(txt_path);
  if (!ndx || !txt) {
    std::fprintf(stderr, "textc: cannot read %s\n", (!ndx ? path : txt_path).c_str());
    return 1;
  }
  platform::ByteReader r(*ndx);
  const int dim1 = r.i16();
  const int dim2 = r.i16();
  const int dim3 = dimensions == 3 ? r.i16() : 0;
  // Counted in 64 bits, because the product of three 16-bit dimensions can overflow an int.
  const long long count = static_cast<long long>(dim1) * dim2 * (dimensions == 3 ? dim3 : 1);
  // After a header of 2 bytes per dimension, an index entry takes 6 bytes: a 4-byte offset and a
  // 2-byte length. Dimensions of 13 x 18 therefore need at least 4 + 6 * 234 = 1408 bytes.
  // Checking this first keeps the loop's reads inside the index and its divisors above zero.
  if (!r.ok() || dim1 <= 0 || dim2 <= 0 || (dimensions == 3 && dim3 <= 0) ||
      static_cast<long long>(r.position()) + 6 * count > static_cast<long long>(ndx->size())) {
    std::fprintf(stderr, "textc: %s: the dimensions do not fit the file\n", path.c_str());
    return 1;
  }
  struct Row {
    int i, j, k;
    std::uint32_t offset;
    int length;
  };
  std::vector<Row> rows;
  for (long long n = 0; n < count; ++n) {
    const std::uint32_t offset = r.u32();
    const int length = r.i16();
    if (length <= 0) continue;
    // The third index runs fastest, then the first, then the second. With dimensions 3 x 2 x 2,
    // entry 11 gives k = 11 % 2 = 1 and leaves 5, then i = 5 % 3 = 2 and j = 5 / 3 = 1.
    long long rest = n;
    Row row{};
    if (dimensions == 3) {
      row.k = static_cast<int>(rest % dim3);
      rest /= dim3;
    }
    row.i = static_cast<int>(rest % dim1);
    row.j = static_cast<int>(rest / dim1);
    row.offset = offset;
    row.length = length;
    rows.push_back(row);
  }
  std::fprintf(out, "%s: %d dimensions, %d x %d%s, %zu entries with text, %s %zu bytes\n",
               platform::file_name_of(path).c_str(), dimensions, dim1, dim2,
               dimensions == 3 ? (" x " + std::to_string(dim3)).c_str() : "", rows.size(),
               platform::file_name_of(txt_path).c_str(), txt->size());
  int status = 0;
  for (const Row& row : rows) {
    std::string index = std::to_string(row.i) + "," + std::to_string(row.j);
    if (dimensions == 3) index += "," + std::to_string(row.k);
    std::string entry = shape ? reports::entry_name(name, {row.i, row.j, row.k}) : "";
    // Without a known shape or name, an entry is listed by number, in the #i,j form that raw
    // sources use for headings.
    if (entry.empty()) entry = "#" + index;
    // Checked before the iterators are formed, since going past the end of the text would be
    // undefined. A bad entry sets the status to 1, but the remaining ones are still listed.
    if (static_cast<std::size_t>(row.offset) + static_cast<std::size_t>(row.length) > txt->size()) {
      std::fprintf(out, "[%s]  (%s)  at %u, %d bytes: OUTSIDE THE TEXT FILE\n", entry.c_str(),
                   index.c_str(), row.offset, row.length);
      status = 1;
      continue;
    }
    std::string bytes(txt->begin() + row.offset, txt->begin() + row.offset + row.length);
    std::fprintf(out, "[%s]  (%s)  at %u, %d bytes: %s\n", entry.c_str(), index.c_str(), row.offset,
                 row.length, preview(bytes, 60).c_str());
  }
  return status;
}

}  // namespace

// The body is prefixed with definitions of both persons' words, each defined as its own source
// name in braces, so the decoder's normal substitution turns ^3 into {he}. The second person's
// names end in 2, as in {his2}.
std::string preview(const std::string& bytes, std::size_t most) {
  // Person words show as their names, so that a listing reads like the source.
  std::string body;
  for (int person = 1; person <= 2; ++person) {
    body += person == 1 ? "^1," : "^2,";
    for (int w = 0; w < 16; ++w)
      body += std::string("{") + reports::person_word_name(w) + (person == 2 ? "2" : "") + "},";
  }
  body += bytes;
  // The body as one line: characters, style marks kept, "|" for a column, " / " between lines.
  class Flat : public files::ReportSink {
   public:
    void text(std::string_view chars, std::uint8_t) override { out += chars; }
    void style(char c, std::uint8_t, bool, std::uint8_t) override { out += c; }
    void column(int, int position) override { out += position < 0 ? ' ' : '|'; }
    void line_end(bool) override { out += '\n'; }
    std::string out;
  } sink;
  files::decode_report_body(std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(body.data()), body.size()),
                            files::DecodeOptions{}, sink);
  std::string flat;
  const std::string& t = sink.out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\n')
      flat.push_back(t[i]);
    else if (i + 1 < t.size())
      flat += " / ";
  }
  // The cut is made before the conversion to UTF-8, where it could split a multibyte character.
  // The three dots come on top of the limit.
  return platform::ansi_to_utf8(flat.size() > most ? flat.substr(0, most) + "..." : flat);
}

int list_file(const std::string& path, int dimensions, std::FILE* out) {
  // The last four characters are compared in upper case, so .ndx works like .NDX. A shorter path
  // counts as having no extension and ends in status 2.
  std::string ext = path.size() >= 4 ? upper(path.substr(path.size() - 4)) : "";
  if (ext == ".TBL") return list_table(path, out);
  if (ext == ".NDX") return list_library(path, dimensions, out);
  std::fprintf(stderr, "textc: --list takes a .NDX or a .TBL file\n");
  return 2;
}

}  // namespace velmo::textc

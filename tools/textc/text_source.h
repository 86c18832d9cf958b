// The text compiler's reading of the sources under data/text: entry headings, the paragraph
// markup and its encoding into the report text encoding, and the compiled ".NDX"/".TXT" and
// ".TBL" bytes. data/text/README.md describes the format for the people who write in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::textc {

struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
};

class Diagnostics {
 public:
  void error(const std::string& file, int line, std::string message) {
    errors_.push_back({file, line, std::move(message)});
  }
  bool ok() const { return errors_.empty(); }
  const std::vector<Diagnostic>& errors() const { return errors_; }
  // "file:line: message" lines.
  std::string text() const;

 private:
  std::vector<Diagnostic> errors_;
};

// One source file's text, by name (for messages) and content.
struct SourceFile {
  std::string name;
  std::string text;
};

// Every ".txt" file of a folder, in name order.
std::vector<SourceFile> read_source_folder(const std::string& folder, Diagnostics& diagnostics);

struct CompileOptions {
  bool compress = false;  // dictionary and character-plus-space bytes in library text
};

struct CompiledLibrary {
  int dimensions = 2;
  int dim1 = 0, dim2 = 0, dim3 = 0;
  std::vector<std::uint8_t> ndx;
  std::vector<std::uint8_t> txt;
};

struct CompiledTable {
  std::vector<std::uint8_t> tbl;
};

// nullopt when the sources have errors (in `diagnostics`).
std::optional<CompiledLibrary> compile_library(std::string_view name,
                                               const std::vector<SourceFile>& sources,
                                               const CompileOptions& options,
                                               Diagnostics& diagnostics);
std::optional<CompiledTable> compile_table(std::string_view name,
                                           const std::vector<SourceFile>& sources,
                                           Diagnostics& diagnostics);

// A document (a helper file): one source file of sections, each "[Section title]" heading
// followed by paragraphs in the library markup, compiled into one report body. Each heading
// becomes a headline paragraph. nullopt when the source has errors.
std::optional<std::vector<std::uint8_t>> compile_document(const SourceFile& source,
                                                          const CompileOptions& options,
                                                          Diagnostics& diagnostics);

// The inline markup of one line of text in the report text encoding (for tests and tools):
// `table` selects the table rules ("$" codes pass through). Styles must be closed by the end.
std::optional<std::string> encode_markup_line(std::string_view line, bool table,
                                              Diagnostics& diagnostics);

}  // namespace velmo::textc

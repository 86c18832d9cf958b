// The RTF writer.
#include "app/convert/rtf_writer.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "app/files/file_errors.h"

namespace velmo::convert {
namespace {

// The output is nested RTF groups: begin_document() opens the document, a style group and an inner
// text group, between_files() closes the last two and end_document() all three. number_styles()
// must run before build_style_texts(), which writes its font and colour numbers into the markers.
// If copy_defaults() succeeds, the defaults file supplies the opening and both are skipped for
// that call. The font family comes from the upper bits of the pitch value: 34 / 16 is 2, fswiss,
// and values outside the table give fnil.
const char* family_word(int pitch_family) {
  static const char* kWords[] = {"fnil",    "froman", "fswiss", "fmodern",
                                 "fscript", "fdecor", "ftech"};
  const int f = pitch_family / 16;
  return f >= 0 && f <= 6 ? kWords[f] : "fnil";
}

// The writer's style i (normal, head, bold, underscore) and the report style it is made from.
constexpr StyleIndex kSource[4] = {kRegular, kHeadline, kBold, kItalic};

}  // namespace

void RtfWriter::load_markers(const std::array<std::string, 6>&) {
  // build_style_texts() fills the markers later from styles_, so set_styles() has to come before
  // begin_document() to count.
  for (auto& m : markers_) m.clear();
  line_end_ = "\\par\r\n";
  wrap_end_ = " \r\n";
  load_style_file("RTFStyle.STY");
}

void RtfWriter::put_char(std::uint8_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\'%02x", set_conversion(c));
  emit(buf);
}

void RtfWriter::text_run(std::string_view bytes) {
  while (!bytes.empty()) {
    // Backslash and braces are RTF syntax and get a backslash in front: a{b goes out as a\{b.
    const std::size_t special = bytes.find_first_of("\\{}");
    emit(bytes.substr(0, special));
    if (special == std::string_view::npos) return;
    emit_byte('\\');
    emit_byte(static_cast<std::uint8_t>(bytes[special]));
    bytes.remove_prefix(special + 1);
  }
}

void RtfWriter::define_columns(Chunk& chunk) {
  if (columns.empty()) return;
  // RTF restores the earlier paragraph settings at a closing brace, so ending the text group drops
  // the tab stops of the previous layout before the new ones are set.
  std::string s = "}{";
  for (std::size_t i = 0; i < columns.positions.size(); ++i) {
    // \tqr applies to the \tx after it, so it goes first. Column 20 gives 20 * 144 = 2880 twips,
    // two inches.
    if (columns.right[i]) s += "\\tqr";
    s += "\\tx" + std::to_string(columns.positions[i] * 144);
  }
  s += ' ';
  append_literal(chunk, s);
}

void RtfWriter::number_styles(std::string* fonts, std::string* colours) {
  const ConversionStyle& reg = styles_[kRegular];
  int next_font = 1;
  font_.fill(0);
  // Font 1 is the regular face; the others get their own entry only when their face differs.
  std::string table = "{\\fonttbl{\\f0\\froman Tms Rmn;}";
  auto entry = [&](int number, const ConversionStyle& s) {
    table += "{\\f" + std::to_string(number) + "\\" + family_word(s.font.pitch_family) + " " +
             s.font.face + ";}";
  };
  font_[0] = next_font++;
  entry(font_[0], reg);
  for (int w : {2, 1, 3}) {  // bold, head, underscore
    const ConversionStyle& s = styles_[kSource[w]];
    // A style with the regular face keeps number 0, for which build_style_texts() writes no \f, so
    // the surrounding font stays in force.
    if (s.font.face != reg.font.face) {
      font_[static_cast<std::size_t>(w)] = next_font++;
      entry(font_[static_cast<std::size_t>(w)], s);
    }
  }
  table += "}";
  if (fonts) *fonts = table;
  colour_.fill(0);
  std::string ctable;
  int next_colour = 1;
  for (int w : {0, 2, 1, 3}) {  // regular, bold, head, underscore
    const ConversionStyle& s = styles_[kSource[w]];
    if (s.black()) continue;
    colour_[static_cast<std::size_t>(w)] = next_colour++;
    ctable += "\\red" + std::to_string(s.red) + "\\green" + std::to_string(s.green) + "\\blue" +
              std::to_string(s.blue) + ";";
  }
  // The empty entry after \colortbl is colour 0, the reader's default; that is why the styles' own
  // colours count from 1 and black ones keep 0.
  if (colours) *colours = ctable.empty() ? std::string() : "{\\colortbl;" + ctable + "}";
}

void RtfWriter::build_style_texts() {
  const ConversionStyle& reg = styles_[kRegular];
  std::array<std::string, 4> texts;
  for (std::size_t w = 0; w < 4; ++w) {
    const ConversionStyle& s = styles_[kSource[w]];
    // The normal style opens no group, since it must stay in force for the text that follows; the
    // others are closed by their end markers.
    std::string t = w == 0 ? "" : "{";
    if (colour_[w]) t += "\\cf" + std::to_string(colour_[w]);
    if (font_[w]) t += "\\f" + std::to_string(font_[w]);
    if (s.font.italic) t += "\\i";
    if (s.font.underline) t += "\\ul";
    if (s.bold()) t += "\\b";
    if (w == 0) t += setup_.justify ? "\\qj" : "\\ql";
    if (w == 1) t += setup_.center_heads ? "\\qc" : "\\ql";
    // \fs counts half points, so 12 points give \fs24.
    if (w == 0 || s.font.height != reg.font.height)
      t += "\\fs" + std::to_string(2 * s.point_size());
    // The blank ends the last control word; without it, digits at the start of the text would be
    // read as part of its number.
    t += ' ';
    texts[w] = t;
  }
  normal_ = texts[0];
  markers_[kStartHead] = texts[1];
  markers_[kStartBold] = texts[2];
  markers_[kStartScore] = texts[3];
  // The paragraph ends inside the group, while the head's alignment still applies.
  markers_[kEndHead] = "\\par}";
  markers_[kEndBold] = "}";
  markers_[kEndScore] = "}";
}

bool RtfWriter::copy_defaults() {
  const std::string path = find_file("VELMODEF.RTF");
  if (path.empty()) return false;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Reported; the built-in document head still makes a document that readers open.
    files::report_file_error(path);
    return false;
  }
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (in.bad()) {
    files::report_file_error(path);
    return false;
  }
  for (auto& m : markers_) m.clear();
  // The second line, cut to 98 characters, starts a head; the lines after it open the document,
  // and the first goes nowhere.
  if (lines.size() > 1 && !lines[1].empty()) markers_[kStartHead] = lines[1].substr(0, 98) + "\n";
  for (std::size_t i = 2; i < lines.size(); ++i) emit(lines[i] + "\n");
  return true;
}

void RtfWriter::begin_document(int left_margin, int w, int, int file_index) {
  margin_.clear();
  if (file_index == 0 || file_index == -1) {
    if (copy_defaults()) return;
    std::string fonts, colours;
    number_styles(&fonts, &colours);
    emit(dos_ ? "{\\rtf0\\pc" : "{\\rtf0\\ansi");
    emit(fonts);
    emit(colours);
    build_style_texts();
    // Widths are hundredths of an inch on a page of 850: margin 100 and width 600 leave 150,
    // written as 150 * 144 / 10 = 2160 twips. Text too wide for the page gets a right margin of
    // one inch.
    const int r = left_margin + w <= 850 ? 850 - left_margin - w : 100;
    char buf[96];
    // The margins stand at document level, where every reader takes them.
    std::snprintf(buf, sizeof buf, "\\margl%d\\margr%d", left_margin * 144 / 10, r * 144 / 10);
    emit("{\\stylesheet{\\s0" + normal_ + "Normal;}}\r\n" + buf + "\r\n{\\s0" + normal_ + "{");
  } else {
    // The document is already open, so the tables are not written again; only the numbers are
    // worked out for the markers.
    number_styles(nullptr, nullptr);
    build_style_texts();
    emit("{\\s0" + normal_ + "{");
  }
  line_end_ = "\\par\r\n" + normal_;
  wrap_end_ = " \r\n";
}

}  // namespace velmo::convert

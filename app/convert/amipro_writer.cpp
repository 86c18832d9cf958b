// The Ami Pro writer.
#include "app/convert/amipro_writer.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "app/files/file_errors.h"

namespace velmo::convert {
namespace {

// Builds Ami Pro text as strings of codes: a header for the first file, codes that switch fonts
// and attributes, and the code that opens a paragraph. begin_document puts these out and leaves
// the markers, line end and wrap end set for the text that follows. It reads the styles and
// replaces line ends that load_markers sets, so set_styles and load_markers must run before it.
// define_columns later rewrites the paragraph code to carry a ruler. When a defaults file is
// found, its text takes the place of the header and no style codes are built.
std::string attributes(const ConversionStyle& s, char sign) {
  std::string t;
  if (s.font.italic) t += std::string("<") + sign + "\">";
  if (s.font.underline) t += std::string("<") + sign + "#>";
  if (s.bold()) t += std::string("<") + sign + "!>";
  return t;
}

// Lines of a header section: "name", then its values, each on a line of its own.
void section(std::string& h, const char* name, std::initializer_list<std::string> values,
             const char* indent = "\t") {
  h += name;
  h += '\n';
  // An empty value still gives a line holding just the indent, so the values after it keep their
  // place.
  for (const auto& v : values) h += indent + v + "\n";
}

}  // namespace

// The markers passed in are ignored: bold, score and heading codes come from build_style_texts. It
// must run after this method, which clears them.
void AmiProWriter::load_markers(const std::array<std::string, 6>&) {
  for (auto& m : markers_) m.clear();
  line_end_ = setup_.justify ? "\n\n<+C>" : "\n\n<+@>";
  wrap_end_ = " \n";
  load_style_file("AMIStyle.STY");
}

void AmiProWriter::define_columns(Chunk&) {
  // Without columns the current paragraph code and its line ends stay as they are.
  if (columns.empty()) return;
  std::string ruler = "<:R1," + std::to_string(columns.positions.size()) + ",";
  // Positions are in characters of a tenth of an inch, 144 units each at 1440 to the inch.
  // Positions 10 and 25 give "<:R1,2,1,1440,1,3600,>".
  for (int p : columns.positions) ruler += "1," + std::to_string(p * 144) + ",";
  ruler += ">";
  // The ruler is the last part of paragraph_, so cutting from its start to the end removes just
  // the old one. Without this, rulers would pile up with each new layout.
  const std::size_t at = paragraph_.find("<:R1");
  if (at != std::string::npos) paragraph_.erase(at);
  paragraph_ += ruler;
  // Nothing is put into the chunk. The ruler travels in the line end, so the paragraphs that
  // follow repeat it.
  line_end_ = paragraph_;
  wrap_end_ = "\n";
}

// The size is in twentieths of a point, and the family is one character, the pitch and family
// value plus 32. Times New Roman at 12 points with value 0x12 gives 240 and 18 + 32 = 50, the
// digit "2": "<:f240,2Times New Roman,0,0,0>".
std::string AmiProWriter::font_code(const ConversionStyle& s) const {
  const std::string family = s.font.char_set == 2
                                 ? std::string("r")
                                 : std::string(1, static_cast<char>(s.font.pitch_family + 32));
  return "<:f" + std::to_string(s.point_size() * 20) + "," + family + s.font.face + "," +
         std::to_string(s.red) + "," + std::to_string(s.green) + "," + std::to_string(s.blue) + ">";
}

// A start marker switches attributes on and selects the style's font. The matching end marker
// switches the same attributes off and goes back to the regular font, so both must be built from
// the same style.
void AmiProWriter::build_style_texts() {
  const ConversionStyle& reg = styles_[kRegular];
  const ConversionStyle& head = styles_[kHeadline];
  normal_ = attributes(reg, '+') + font_code(reg);
  // A heading opens a paragraph of its own, because the alignment code belongs to a paragraph.
  markers_[kStartHead] = std::string("\n\n") + (setup_.center_heads ? "<+B>" : "<+@>") +
                         attributes(head, '+') + font_code(head);
  markers_[kStartBold] = attributes(styles_[kBold], '+') + font_code(styles_[kBold]);
  markers_[kStartScore] = attributes(styles_[kItalic], '+') + font_code(styles_[kItalic]);
  markers_[kEndHead] = attributes(head, '-') + font_code(reg) + (setup_.center_heads ? "<+@>" : "");
  markers_[kEndBold] = attributes(styles_[kBold], '-') + font_code(reg);
  markers_[kEndScore] = attributes(styles_[kItalic], '-') + font_code(reg);
}

std::string AmiProWriter::header(int left_margin, int width) const {
  // A set creation time makes the header repeatable from run to run; 0 takes the clock.
  const long long now =
      setup_.creation_time ? setup_.creation_time : static_cast<long long>(std::time(nullptr));
  const std::string t = std::to_string(now);
  // The page is 850 hundredths of an inch wide. A left margin of 100 and a width of 600 leave 150
  // on the right; text that does not fit the page gets a right margin of 100 instead.
  const int right = left_margin + width <= 850 ? 850 - left_margin - width : 100;
  // Hundredths of an inch become units of 1440 to the inch: 100 gives 1440. With a width of 600,
  // LW is 1440 + 8640 = 10080, the right edge of the text.
  const std::string L = std::to_string(left_margin * 144 / 10);
  const std::string R = std::to_string(right * 144 / 10);
  const std::string LW = std::to_string(left_margin * 144 / 10 + width * 144 / 10);
  std::string h;
  section(h, "[ver]", {"4"});
  section(h, "[sty]", {""});
  section(h, "[files]", {});
  section(h, "[charset]", {"82", "ANSI (Windows, IBM CP 1252)"});
  section(h, "[revisions]", {"0"});
  section(h, "[toc]", {"TOC 1", "TOC 2", "TOC 3", "", "", "", "63"});
  section(h, "[prn]", {printer});
  section(h, "[lang]", {"1"});
  section(h, "[desc]",
          {"Chart Compiled by VELMO For Windows",
           "",
           "",
           "",
           "",
           t,
           "2",
           t,
           "3",
           "2",
           "0",
           "0",
           "0",
           "0",
           "Astrology ",
           "",
           "",
           "",
           "",
           "",
           "0"});
  section(h, "[fopts]", {"4", "1", "2880", "0"});
  section(h, "[lnopts]", {"0", "Body Text", "1"});
  section(h, "[docopts]", {"5", "2"});
  struct Tag {
    const char *name, *number, *f, *a, *s1, *s2, *x, *n;
  };
  static const Tag kTags[] = {{"TOC 3", "2", "32768", "0", "33", "273", "2", "272"},
                              {"Body Text", "3", "32768", "0", "33", "273", "2", "272"},
                              {"TOC 1", "4", "32768", "0", "33", "273", "2", "272"},
                              {"TOC 2", "5", "32768", "0", "33", "273", "2", "272"},
                              {"Body Text", "6", "49152", "1", "17", "0", "0", "280"}};
  // The nested sections carry their own tab in the name and two tabs before each value, which puts
  // them one level below [tag].
  for (const Tag& g : kTags) {
    section(h, "[tag]", {g.name, g.number});
    section(h, "\t[fnt]", {"Times New Roman", "240", "0", g.f}, "\t\t");
    section(h, "\t[algn]", {g.a, "1", "0", "0", "0"}, "\t\t");
    section(h, "\t[spc]", {g.s1, g.s2, "1", "0", "0", "1", "100"}, "\t\t");
    section(h, "\t[brk]", {"4"}, "\t\t");
    section(h, "\t[line]", {"8", "0", "1", "0", "1", "1", "1", "10", "10", "1"}, "\t\t");
    // Ami Pro's own tag for a style's special settings.
    section(h, "\t[spec]", {"0", "0", "", "0", "1", "1", "0", g.x, "0", "0"}, "\t\t");
    section(h, "\t[nfmt]", {g.n, "1", "2", ".", ",", "$"}, "\t\t");
    // These values belong to the tag itself, so they go back to a single tab after the nested
    // sections.
    for (const char* v : {g.name, "0", "0"}) h += std::string("\t") + v + "\n";
  }
  section(h, "[lay]", {"Standard", "513"});
  h += "\t[rght]\n";
  for (const std::string& v :
       {std::string("15840"), std::string("12240"), std::string("1"), L, std::string("1440"),
        std::string("1"), std::string("1440"), R, std::string("2"), std::string("1"),
        std::string("0"), std::string("1"), std::string("0"), std::string("2"), std::string("1"), L,
        LW, std::string("10")})
    h += "\t\t" + v + "\n";
  // Writes ten pairs, 720 to 7200, which is one for each half inch.
  for (int n = 720; n <= 7200; n += 720) h += "\t\t1\n\t\t" + std::to_string(n) + "\n";
  h += "\t[hrght]\n";
  section(h, "\t[lyfrm]",
          {"1", "11200", "0", "0", "12240", "1440", "0", "1", "3", "1 0 0 0 0 0 0", "0", "0", "1"},
          "\t\t");
  section(
      h, "\t[frmlay]",
      {"1440", "12240", "1", L, "72", "1", "360", R, "0", "1", "0", "1", "1", "0", "1", L, LW, "0"},
      "\t\t");
  h += "\t[txt]\n>\n";
  h += "\t[frght]\n";
  section(
      h, "\t[lyfrm]",
      {"1", "13248", "0", "14400", "12240", "15840", "0", "1", "3", "1 0 0 0 0 0 0", "0", "0", "2"},
      "\t\t");
  section(h, "\t[frmlay]",
          {"15840", "12240", "1", L, "360", "1", "14472", R, "0", "1", "0", "1", "1", "0", "1", L,
           LW, "0"},
          "\t\t");
  h += "\t[txt]\n>\n";
  section(h, "[elay]", {});
  section(h, "[l1]", {"0"});
  section(h, "[edoc]", {});
  return h;
}

// False means that begin_document must write the built-in header. That covers a file that is not
// there, which is no error, and one that cannot be opened or read, which is reported.
bool AmiProWriter::copy_defaults() {
  const std::string path = find_file("VELMODEF.AMI");
  if (path.empty()) return false;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    files::report_file_error(path);
    return false;
  }
  std::string line, text;
  while (std::getline(in, line)) {
    // The file is read in binary, so a CR before the line feed is taken off here; both kinds of
    // line end come out as "\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\n";
  }
  // getline stops in the same way at the end and on a read error. The text is put out after this
  // test, so a half-read file leaves nothing in the output.
  if (in.bad()) {
    files::report_file_error(path);
    return false;
  }
  emit(text);
  for (auto& m : markers_) m.clear();
  return true;
}

void AmiProWriter::begin_document(int left_margin, int w, int, int file_index) {
  margin_.clear();
  // 0 is the first of several files and -1 a single one. Later files continue the same document
  // and get no second header.
  const bool first = file_index == 0 || file_index == -1;
  if (first) {
    if (copy_defaults()) return;
    emit(header(left_margin, w));
  }
  build_style_texts();
  char buf[64];
  // The first number is the point size times 22, a tenth more than the size in twentieths of a
  // point. With 12 points and a width of 600 the code is "<+@><:#264,8640>".
  std::snprintf(buf, sizeof buf, "\n\n<+%c><:#%d,%d>", setup_.justify ? 'C' : '@',
                styles_[kRegular].point_size() * 22, w * 144 / 10);
  paragraph_ = buf;
  line_end_ = paragraph_;
  wrap_end_ = first ? "\n" : " \n";
  emit(paragraph_);
  // The regular font follows the paragraph code, so the text starts in it before any marker has
  // been used.
  emit(normal_);
}

}  // namespace velmo::convert

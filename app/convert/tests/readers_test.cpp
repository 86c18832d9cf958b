// The sample's complete natal report, alone and followed by a small second report, converted by
// `velmo convert` into every format and read back by the independent readers Debian has
// (LibreOffice, pandoc, libwpd, wp2latex, libwps, pdftotext); formats that no reader opens get
// structural checks. A reader that is not installed skips its checks with a message.
#include <gtest/gtest.h>
#include <cstdlib>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/convert/format_list.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/test_support/command_run.h"
#include "platform/test_support/test_environment.h"

namespace velmo::convert {
namespace {

using testing::CommandRun;

bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string read_text(const std::string& path) {
  auto b = platform::read_file(path, 1u << 26);
  return b ? std::string(b->begin(), b->end()) : std::string();
}

// Whitespace runs as one blank, so that readers that wrap or tab differently compare alike.
std::string squeeze(const std::string& s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// The position after the last phrase found in order, and the first phrase missing.
std::string missing_in_order(const std::string& text, const std::vector<std::string>& phrases) {
  const std::string t = squeeze(text);
  std::size_t at = 0;
  for (const auto& p : phrases) {
    const std::size_t f = t.find(squeeze(p), at);
    if (f == std::string::npos) return p;
    at = f + 1;
  }
  return {};
}

class Readers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_directory("readers");
    user_ = platform::join_path(dir_, "user");
    auto defaults =
        platform::read_file(platform::join_path(testing::build_data_directory(), "VELMOW.INI"));
    ASSERT_TRUE(defaults);
    std::string ini(defaults->begin(), defaults->end());
    ini += "\n[Directories]\nUser=" + user_ + "\nDB=" + platform::join_path(dir_, "db") + "\n";
    ASSERT_TRUE(platform::write_file_atomic(platform::settings_file_path(), ini));
    CommandRun r = velmo("compile complete --sample");
    ASSERT_EQ(r.status, 0) << r.err;
    report_ = platform::join_path(user_, "NATAL0.OUT");
    // A second report without a header: OEM é, bold, emphasis, a head and a right column.
    second_ = platform::join_path(dir_, "SECOND.OUT");
    ASSERT_TRUE(platform::write_file_atomic(
        second_, std::string("[A Second File]\n{Strong words} and <leaning words> in a caf~\x82 "
                             "text.\n^@,60,2,20,-40,Left|Middle|Right\n")));
    // The phrases of the report in order, as `velmo view` lays it out on long lines.
    CommandRun view = velmo("view " + report_ + " --width 2000 --plain");
    ASSERT_EQ(view.status, 0);
    std::size_t start = 0;
    while (start < view.out.size()) {
      std::size_t end = view.out.find('\n', start);
      if (end == std::string::npos) end = view.out.size();
      const std::string line = view.out.substr(start, end - start);
      if (line.size() > 40 && line.find("  ") == std::string::npos)
        phrases_.push_back(line.substr(0, 30));
      start = end + 1;
    }
    ASSERT_GT(phrases_.size(), 20u);
  }

  CommandRun velmo(const std::string& args) {
    return testing::run_capturing(std::string(VELMO_PROGRAM) + " " + args, dir_);
  }

  std::string dir_, user_, report_, second_;
  std::vector<std::string> phrases_;
};

TEST_F(Readers, EveryFormatReadsBackTheReport) {
  // Outputs: "<name>" for the report alone, "<name>-two" for the report and the second file.
  std::map<std::string, std::string> out;
  for (const auto& f : format_list()) {
    if (f.index == kFormatPdf) continue;
    for (bool two : {false, true}) {
      const std::string name = std::string(f.cli_name) + (two ? "-two" : "");
      const std::string path = platform::join_path(dir_, name + "." + f.extension);
      CommandRun r = velmo("convert " + report_ + (two ? " " + second_ : "") + " --out " + path +
                           " --format " + f.cli_name);
      ASSERT_EQ(r.status, 0) << name << ": " << r.err;
      ASSERT_TRUE(platform::file_exists(path)) << name;
      out[name] = path;
    }
  }
  const std::vector<std::string> second_phrases = {"A Second File", "Strong words", "leaning words",
                                                   "caf\xC3\xA9 text"};
  auto both = [&](std::vector<std::string> p) {
    p.insert(p.end(), second_phrases.begin(), second_phrases.end());
    return p;
  };

  struct ReaderCase {
    const char* output;   // the key in `out`
    const char* program;  // the reader
    std::string command;  // %s is the file
    bool two;
  };
  // LibreOffice is slow to start: one call converts all its files.
  if (have("soffice")) {
    const std::string lo = platform::join_path(dir_, "lo");
    std::string files;
    for (const char* k : {"rtf-dos", "rtf-windows", "odt", "html", "rtf-dos-two", "rtf-windows-two",
                          "odt-two", "html-two"})
      files += " " + out[k];
    for (const char* target : {"txt:Text", "fodt"}) {
      CommandRun r = testing::run_capturing(
          "cd " + dir_ + " && soffice --headless -env:UserInstallation=file://" + dir_ +
              "/lo-profile --convert-to " + target + " --outdir " + lo + files,
          dir_);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* k : {"rtf-dos", "rtf-windows", "odt", "html", "rtf-dos-two", "rtf-windows-two",
                          "odt-two", "html-two"}) {
      const std::string base = platform::file_name_of(out[k]);
      const std::string stem = base.substr(0, base.rfind('.'));
      const std::string txt = read_text(platform::join_path(lo, stem + ".txt"));
      const bool two = std::string(k).ends_with("-two");
      EXPECT_EQ(missing_in_order(txt, two ? both(phrases_) : phrases_), "") << k;
      EXPECT_NE(txt.find("40\xC2\xB0"
                         "43'"),
                std::string::npos)
          << k;  // the degree sign
      // LibreOffice opens HTML as a web document, which it does not save as flat ODF.
      if (std::string(k).starts_with("html")) continue;
      const std::string fodt = read_text(platform::join_path(lo, stem + ".fodt"));
      EXPECT_NE(fodt.find("fo:text-align=\"center\""), std::string::npos) << k;
      EXPECT_NE(fodt.find("fo:font-weight=\"bold\""), std::string::npos) << k;
      // The page keeps the margins: 1.00 inch on the left, 8.50 - 1.00 - 6.00 on the right.
      EXPECT_NE(fodt.find("fo:margin-left=\"1in\" fo:margin-right=\"1.5in\""), std::string::npos)
          << k;
      if (two) {
        EXPECT_NE(fodt.find("fo:font-style=\"italic\""), std::string::npos) << k;
        EXPECT_NE(fodt.find("style:type=\"right\""), std::string::npos) << k;
      }
    }
  } else {
    std::printf("soffice is not installed: RTF, ODT and HTML are not read back by LibreOffice\n");
  }

  if (have("pandoc")) {
    for (const char* k : {"rtf-dos-two", "rtf-windows-two"}) {
      CommandRun r = testing::run_capturing("pandoc -f rtf -t html --wrap=none " + out[k], dir_);
      ASSERT_EQ(r.status, 0) << k << r.err;
      EXPECT_EQ(missing_in_order(r.out, {"Natal Chart of Marian Holloway", "The Planets"}), "");
      EXPECT_NE(r.out.find("<strong>Strong words</strong>"), std::string::npos) << k << r.out;
      EXPECT_NE(r.out.find("<em>leaning words</em>"), std::string::npos) << k;
      EXPECT_NE(r.out.find("caf\xC3\xA9 text"), std::string::npos) << k;
    }
  } else {
    std::printf("pandoc is not installed: RTF is not read back by pandoc\n");
  }

  // WordPerfect 4.x extended characters are read by libwpd from a table of its own, so the
  // second file's é is looked for in WordPerfect 5.x only.
  const std::vector<std::string> wp4_phrases = {"A Second File", "Strong words", "leaning words"};
  std::vector<std::string> wp4 = phrases_;
  wp4.insert(wp4.end(), wp4_phrases.begin(), wp4_phrases.end());
  if (have("wpd2text")) {
    CommandRun r = testing::run_capturing("wpd2text " + out["wordperfect4-two"], dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(missing_in_order(r.out, wp4), "");
  }
  for (const ReaderCase& c : {ReaderCase{"wordperfect5-two", "wpd2text", "wpd2text %s", true},
                              ReaderCase{"wordperfect5", "wpd2text", "wpd2text %s", false},
                              ReaderCase{"xywrite-two", "wps2text", "wps2text %s", true},
                              ReaderCase{"xywrite-nobreaks", "wps2text", "wps2text %s", false}}) {
    if (!have(c.program)) {
      std::printf("%s is not installed: %s is not read back\n", c.program, c.output);
      continue;
    }
    std::string file = out[c.output];
    if (std::string(c.program) == "wps2text") {
      // libwps wants the end-of-file mark of DOS editors.
      const std::string copy = file + ".1A";
      ASSERT_TRUE(platform::write_file_atomic(copy, read_text(file) + "\x1A"));
      file = copy;
    }
    std::string command = c.command;
    command.replace(command.find("%s"), 2, file);
    CommandRun r = testing::run_capturing(command, dir_);
    ASSERT_EQ(r.status, 0) << c.output << ": " << r.err;
    std::vector<std::string> expected = c.two ? both(phrases_) : phrases_;
    EXPECT_EQ(missing_in_order(r.out, expected), "") << c.output;
  }

  if (have("wpd2raw")) {
    for (const char* k : {"wordperfect5-two", "wordperfect4-two"}) {
      CommandRun r = testing::run_capturing(std::string("wpd2raw ") + out[k], dir_);
      ASSERT_EQ(r.status, 0) << k;
      EXPECT_NE(r.out.find("fo:font-weight: bold"), std::string::npos) << k;
      EXPECT_NE(r.out.find("style:text-underline-type: single"), std::string::npos) << k;
      EXPECT_NE(r.out.find("insertTab()"), std::string::npos) << k;
    }
    CommandRun wp5 = testing::run_capturing("wpd2raw " + out["wordperfect5-two"], dir_);
    EXPECT_NE(wp5.out.find("fo:text-align: center"), std::string::npos);
    EXPECT_NE(wp5.out.find("caf\xC3\xA9 text"), std::string::npos);
    CommandRun r = testing::run_capturing("wpd2raw " + out["wordperfect5-two"], dir_);
    EXPECT_NE(r.out.find("style:tab-stops: ((style:position: 2.0000in), (style:position: 4.0000in, "
                         "style:type: right))"),
              std::string::npos);
  }

  if (have("wp2latex")) {
    for (const char* k : {"wordperfect5-two", "wordperfect4-two"}) {
      const std::string tex = platform::join_path(dir_, std::string(k) + ".tex");
      CommandRun r = testing::run_capturing("wp2latex " + out[k] + " -o " + tex, dir_);
      ASSERT_EQ(r.status, 0) << k << r.err;
      const std::string t = read_text(tex);
      EXPECT_EQ(missing_in_order(
                    t, {"Natal Chart of Marian Holloway", "Ascendant in Taurus", "A Second File",
                        "{\\bfseries Strong words}", "\\uline{leaning words}", "caf\\'{e} text"}),
                "")
          << k;
    }
  } else {
    std::printf("wp2latex is not installed: WordPerfect is not read back by wp2latex\n");
  }

  // WordStar: every line ends in 0D 0A or 8D 0A, the print toggles pair up within each input
  // file, dot commands stand at line starts.
  for (const char* k : {"wordstar3-two", "wordstar4-two"}) {
    const std::string ws = read_text(out[k]);
    int bold = 0, under = 0;
    for (std::size_t i = 0; i < ws.size(); ++i) {
      if (ws[i] == '\n') {
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(ws[i - 1] == '\r' || ws[i - 1] == '\x8D') << k << " at " << i;
      }
      if (ws[i] == '\x02') ++bold;
      if (ws[i] == '\x13') ++under;
      if (ws[i] == '.' && i + 1 < ws.size() && ws[i + 1] == '.' && i > 0)
        EXPECT_TRUE(ws[i - 1] == '\n' || ws[i - 1] == '\x0C' || ws[i - 1] == '.')
            << k << " at " << i;
    }
    EXPECT_EQ(bold % 2, 0) << k;
    EXPECT_EQ(under % 2, 0) << k;
    // Names keep their blanks escaped (1B 20 1C), so the title is looked for by its words.
    EXPECT_EQ(missing_in_order(ws, {"Natal Chart of Marian", "Holloway", "A Second File",
                                    "\x02Strong words\x02", "\x13leaning words\x13"}),
              "")
        << k;
  }

  // Ami Pro: the header's sections in order, every tag closed, the text after the header.
  for (const char* k : {"amipro", "amipro-two"}) {
    const std::string ami = read_text(out[k]);
    EXPECT_EQ(missing_in_order(
                  ami, {"[ver]", "[sty]", "[files]", "[charset]", "[revisions]", "[toc]", "[prn]",
                        "[lang]", "[desc]", "[fopts]", "[lnopts]", "[docopts]", "[tag]", "[lay]",
                        "[elay]", "[l1]", "[edoc]", "Natal Chart of Marian Holloway"}),
              "")
        << k;
    const std::size_t body = ami.find("[edoc]");
    int open = 0;
    for (std::size_t i = body; i < ami.size(); ++i) {
      if (ami[i] == '<') {
        EXPECT_EQ(open, 0) << k << " at " << i;
        open = 1;
      } else if (ami[i] == '>' && open) {
        open = 0;
      }
    }
    EXPECT_EQ(open, 0) << k;
  }

  // The plain, coded and Write formats hold the text as it is; the two-file runs hold a form
  // feed between the files.
  for (const char* k : {"plain-windows-two", "write-two", "plain-windows-nobreaks-two"}) {
    const std::string t = read_text(out[k]);
    EXPECT_EQ(missing_in_order(platform::ansi_to_utf8(t), both(phrases_)), "") << k;
    EXPECT_EQ(std::count(t.begin(), t.end(), '\x0C'), 1) << k;
  }
  const std::string coded = platform::ansi_to_utf8(read_text(out["coded-windows-two"]));
  EXPECT_EQ(missing_in_order(coded, {"[HEAD]Natal Chart of Marian Holloway[X-HEAD]",
                                     "[USCORE]Ascendant Square Jupiter[X-USCORE]",
                                     "[BOLD]Strong words[X-BOLD]", "caf\xC3\xA9"}),
            "");
}

// Every code page 437 character above ASCII reaches WordPerfect 5.x as a character that libwpd
// reads back as the same one (the no-break blank as a blank).
TEST_F(Readers, WordPerfectCharactersReadBackAsCodePage437) {
  if (!have("wpd2text")) {
    std::printf("wpd2text is not installed: the WordPerfect character table is not read back\n");
    return;
  }
  std::string body;
  for (int c = 128; c < 256; ++c) body += "~" + std::string(1, static_cast<char>(c)) + "\n";
  const std::string in = platform::join_path(dir_, "CHARS.OUT");
  const std::string wp = platform::join_path(dir_, "chars.wp5");
  ASSERT_TRUE(platform::write_file_atomic(in, body));
  ASSERT_EQ(velmo("convert " + in + " --out " + wp + " --format wordperfect5").status, 0);
  CommandRun r = testing::run_capturing("wpd2text " + wp, dir_);
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= r.out.size()) {
    const std::size_t end = std::min(r.out.find('\n', start), r.out.size());
    lines.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GE(lines.size(), 128u);
  for (int c = 128; c < 256; ++c) {
    const char32_t u = c == 255 ? U' ' : platform::oem_code_point(static_cast<unsigned char>(c));
    std::string utf8;
    if (u < 0x800) {
      utf8 += static_cast<char>(u < 0x80 ? u : 0xC0 | (u >> 6));
      if (u >= 0x80) utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
    EXPECT_EQ(lines[static_cast<std::size_t>(c - 128)], utf8) << "code " << c;
  }
}

// Format 20 goes through the report print job: the PDF holds the report's words, and a report
// that cannot be read leaves no file under the chosen name.
TEST_F(Readers, PdfGoesThroughThePrintJob) {
  const std::string path = platform::join_path(dir_, "report.pdf");
  CommandRun r = velmo("convert " + report_ + " --out " + path + " --format pdf");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = platform::join_path(dir_, "report.txt");
  ASSERT_EQ(std::system(("pdftotext " + path + " " + text).c_str()), 0);
  auto bytes = platform::read_file(text, 1u << 24);
  ASSERT_TRUE(bytes);
  const std::string words(bytes->begin(), bytes->end());
  for (const char* w : {"Natal Chart of Marian Holloway", "Page: 2"})
    EXPECT_NE(words.find(w), std::string::npos) << w;

  const std::string missing = platform::join_path(dir_, "nothing.pdf");
  CommandRun bad = velmo("convert " + platform::join_path(dir_, "NO_SUCH.OUT") + " --out " +
                         missing + " --format pdf");
  EXPECT_NE(bad.status, 0);
  EXPECT_FALSE(platform::file_exists(missing));
}

}  // namespace
}  // namespace velmo::convert

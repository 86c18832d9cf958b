// The OpenDocument Text and HTML writers.
#include "app/convert/document_writer.h"

#include <cstdio>

#include "app/convert/zip_writer.h"
#include "platform/code_page.h"

namespace velmo::convert {
namespace {

// Literal runs that carry a column layout to the writing stage: 0 "L" and the layout's index.
constexpr char kLayoutMark[] = {'\0', 'L'};

// Used for both output formats. It works on UTF-8 bytes; the unsigned cast below keeps bytes from
// 0x80 up, which would otherwise be dropped as control characters where char is signed.
std::string xml_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters are not allowed in XML.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.push_back(c);
    }
  }
  return out;
}

std::string centimetres(int characters) {
  char buf[32];
  // A character counts as a tenth of an inch, 0.254 cm, so position 25 gives "6.350cm".
  std::snprintf(buf, sizeof buf, "%.3fcm", characters * 0.254);
  return buf;
}

}  // namespace

// Runs of nothing but blanks and tabs do not count either way, so stray blanks outside the heading
// codes do no harm. A paragraph with no other text is not a heading.
bool DocumentModel::Paragraph::heading() const {
  bool any = false;
  for (const auto& r : runs) {
    if (r.text.find_first_not_of(" \t") == std::string::npos) continue;
    if (!r.head) return false;
    any = true;
  }
  return any;
}

bool DocumentModel::Paragraph::has_tab() const {
  for (const auto& r : runs)
    if (r.text.find('\t') != std::string::npos) return true;
  return false;
}

// odt and html read setup_.document directly and need it to exist. begin_document calls this
// method, which makes sure of that even when the setup came without a model.
DocumentModel& DocumentWriter::doc() {
  if (!setup_.document) setup_.document = std::make_shared<DocumentModel>();
  return *setup_.document;
}

// The text before the layout change may still be waiting in the chunk, so the layout is not
// switched here. A mark goes into the chunk at this point and write_chunk acts on it when it gets
// there. The third layout of the document gives the mark 0, "L", "2".
void DocumentWriter::define_columns(Chunk& chunk) {
  auto& d = doc();
  d.layouts.push_back({columns.positions, columns.right});
  const int index = static_cast<int>(d.layouts.size()) - 1;
  // The length is given because the mark starts with a zero byte, which would end a C string at
  // once.
  std::string mark(kLayoutMark, 2);
  mark += std::to_string(index);
  append_literal(chunk, mark);
}

void DocumentWriter::begin_document(int left_margin, int w, int, int file_index) {
  auto& d = doc();
  // The page settings come from the first file; later files add paragraphs to the same model.
  if (file_index == 0 || file_index == -1) {
    d.left_margin = left_margin;
    d.width = w;
    d.center_heads = setup_.center_heads;
  }
}

// Adds to the last paragraph of the model, so there must be at least one. Even an empty string
// creates a run when the attributes differ or there is none yet, and write_chunk relies on that
// for page breaks.
void DocumentWriter::add_text(std::string_view ansi) {
  auto& d = doc();
  auto& p = d.paragraphs.back();
  // A pending page break goes to the paragraph that receives the next text, and just once.
  if (page_break_) {
    p.page_break = true;
    page_break_ = false;
  }
  // A paragraph takes the layout in force when its text begins, unless a mark has already given it
  // one.
  if (p.runs.empty() && p.layout < 0) p.layout = layout_;
  const std::string utf8 = platform::ansi_to_utf8(ansi);
  // Text arrives mostly one character at a time. Joining it to a run with the same attributes
  // keeps words whole and the output free of a tag per character.
  if (!p.runs.empty() && p.runs.back().bold == bold_on_ && p.runs.back().italic == italic_on_ &&
      p.runs.back().head == head_on_) {
    p.runs.back().text += utf8;
  } else {
    p.runs.push_back({utf8, bold_on_, italic_on_, head_on_});
  }
}

// Collects into the model and puts nothing out; end_document does the writing. Attributes and
// layout are members, so they carry over from one chunk to the next.
bool DocumentWriter::write_chunk(const Chunk& chunk) {
  // Reading past the end gives 0, so a code cut off at the end of a chunk cannot read outside it.
  const auto at = [&](std::size_t i) -> std::uint8_t {
    return i < chunk.size() ? static_cast<std::uint8_t>(chunk[i]) : 0;
  };
  auto& d = doc();
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const std::uint8_t b = at(i);
    switch (b) {
      case kCodeEnd:
        return true;
      // Lines wrap at the width only so that columns spread as in the other formats; the
      // paragraph goes on, the wrap point's blank with it.
      case kCodeSoftEnd:
        add_text(" ");
        break;
      case kCodeLineEnd:
        // Gives an empty paragraph its page break. Without this the break would wait and move on
        // to a later line.
        if (page_break_) add_text("");
        d.paragraphs.emplace_back();
        break;
      case kCodeUnderscoreOn:
        italic_on_ = true;
        break;
      case kCodeUnderscoreOff:
        italic_on_ = false;
        break;
      case kCodeBoldOn:
        bold_on_ = true;
        break;
      case kCodeBoldOff:
        bold_on_ = false;
        break;
      case kCodeHeadOn:
        head_on_ = true;
        break;
      case kCodeHeadOff:
        head_on_ = false;
        // The four bytes after this code are not text and are skipped.
        i += 4;
        break;
      case kCodeBlank:
        add_text(" ");
        break;
      case kCodeLiteral: {
        // The byte after the code is the length, and the text follows it. The start is held to the
        // chunk size because substr throws beyond it; a length that is too large is simply cut.
        const std::size_t n = at(i + 1);
        const std::string_view lit =
            std::string_view(chunk).substr(std::min(i + 2, chunk.size()), n);
        if (lit.size() > 2 && lit[0] == '\0' && lit[1] == 'L') {
          layout_ = std::atoi(std::string(lit.substr(2)).c_str());
          auto& p = d.paragraphs.back();
          // If the line already has text, it keeps its old layout and the new one starts with the
          // next paragraph.
          if (p.runs.empty()) p.layout = layout_;
        } else {
          add_text(lit);
        }
        // The loop adds one more, so code, length byte and n bytes are passed over together.
        i += 1 + n;
        break;
      }
      case kCodeEscaped: {
        const char c = static_cast<char>(set_conversion(at(i + 1)));
        add_text(std::string_view(&c, 1));
        ++i;
        break;
      }
      default: {
        const char c = static_cast<char>(b);
        add_text(std::string_view(&c, 1));
      }
    }
  }
  return true;
}

// Called once for a run, after the last file, when the shared model holds the paragraphs of all
// the files.
void DocumentWriter::end_document() {
  emit(kind_ == kOdt ? odt() : html());
}

std::string DocumentWriter::odt() const {
  const DocumentModel& d = *setup_.document;
  std::string styles;
  styles +=
      "<style:style style:name=\"Head\" style:family=\"paragraph\">"
      "<style:paragraph-properties fo:text-align=\"" +
      std::string(d.center_heads ? "center" : "start") +
      "\"/><style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"Break\" style:family=\"paragraph\">"
      "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties "
      "fo:font-style=\"italic\"/></style:style>"
      "<style:style style:name=\"T3\" style:family=\"text\"><style:text-properties "
      "fo:font-weight=\"bold\" fo:font-style=\"italic\"/></style:style>";
  // One paragraph style for each layout, named by its index; the paragraphs below refer to it as
  // "Tabs" and p.layout.
  for (std::size_t i = 0; i < d.layouts.size(); ++i) {
    styles += "<style:style style:name=\"Tabs" + std::to_string(i) +
              "\" style:family=\"paragraph\"><style:paragraph-properties><style:tab-stops>";
    for (std::size_t k = 0; k < d.layouts[i].positions.size(); ++k)
      styles += "<style:tab-stop style:position=\"" + centimetres(d.layouts[i].positions[k]) +
                "\"" + (d.layouts[i].right[k] ? " style:type=\"right\"" : "") + "/>";
    styles += "</style:tab-stops></style:paragraph-properties></style:style>";
  }
  std::string body;
  for (const auto& p : d.paragraphs) {
    // The break is a paragraph of its own, so the text after it can still have a heading or tab
    // style.
    if (p.page_break) body += "<text:p text:style-name=\"Break\"/>";
    const bool heading = p.heading();
    std::string open, close;
    // A heading comes before a tab layout, so a heading line with tabs gets the Head style.
    if (heading) {
      open = "<text:h text:outline-level=\"2\" text:style-name=\"Head\">";
      close = "</text:h>";
    } else if (p.layout >= 0 && p.has_tab()) {
      open = "<text:p text:style-name=\"Tabs" + std::to_string(p.layout) + "\">";
      close = "</text:p>";
    } else {
      open = "<text:p>";
      close = "</text:p>";
    }
    body += open;
    for (const auto& r : p.runs) {
      std::string text;
      // Tabs and runs of blanks are elements of their own in OpenDocument.
      std::size_t blanks = 0;
      auto flush_blanks = [&] {
        if (blanks == 1) text += ' ';
        // Readers of the format fold a row of blanks into one. Four blanks are therefore written
        // as one blank and an element with a count of 3.
        if (blanks > 1) text += " <text:s text:c=\"" + std::to_string(blanks - 1) + "\"/>";
        blanks = 0;
      };
      // Escaping first is harmless to the counting, as the entities hold no blanks or tabs, and
      // the tags added here are not escaped again.
      for (char c : xml_escape(r.text)) {
        if (c == ' ') {
          ++blanks;
          continue;
        }
        flush_blanks();
        if (c == '\t')
          text += "<text:tab/>";
        else
          text += c;
      }
      flush_blanks();
      // Bold counts 1 and italic 2, which gives the names T1, T2 and T3 defined above. Heading
      // text in a mixed paragraph is made bold here, while a true heading gets that from its
      // paragraph style.
      const int t = (r.bold || (r.head && !heading) ? 1 : 0) + (r.italic ? 2 : 0);
      if (t && !text.empty())
        body +=
            "<text:span text:style-name=\"T" + std::to_string(t) + "\">" + text + "</text:span>";
      else
        body += text;
    }
    body += close;
  }
  const std::string ns =
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " office:version=\"1.2\"";
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content" + ns +
      "><office:automatic-styles>" + styles +
      "</office:automatic-styles><office:body><office:text>" + body +
      "</office:text></office:body></office:document-content>\n";
  char margins[256];
  // Hundredths are split into inches and a two-digit rest: 105 gives "1.05in". The right margin is
  // what remains of 8.5 inches, here 150 for a margin of 100 and a width of 600, and 0 when the
  // text is too wide.
  std::snprintf(margins, sizeof margins,
                "<style:page-layout style:name=\"Page\"><style:page-layout-properties "
                "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-left=\"%d.%02din\" "
                "fo:margin-right=\"%d.%02din\"/></style:page-layout>",
                d.left_margin / 100, d.left_margin % 100,
                std::max(0, 850 - d.left_margin - d.width) / 100,
                std::max(0, 850 - d.left_margin - d.width) % 100);
  const std::string styles_xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles" + ns +
      "><office:automatic-styles>" + margins +
      "</office:automatic-styles><office:master-styles><style:master-page "
      "style:name=\"Standard\" style:page-layout-name=\"Page\"/></office:master-styles>"
      "</office:document-styles>\n";
  // The names listed here must be those under which the parts are added to the archive below.
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
      "manifest:version=\"1.2\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>\n";
  ZipWriter zip;
  // OpenDocument expects "mimetype" as the first entry, so that the file type can be recognised
  // from the start of the archive.
  zip.add("mimetype", "application/vnd.oasis.opendocument.text");
  zip.add("content.xml", content);
  zip.add("styles.xml", styles_xml);
  zip.add("META-INF/manifest.xml", manifest);
  return zip.finish();
}

std::string DocumentWriter::html() const {
  const DocumentModel& d = *setup_.document;
  std::string h =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>VELMO report</title>\n"
      "<style>\nbody { font-family: serif; max-width: " +
      std::to_string(d.width / 10) + "em; margin-left: " + std::to_string(d.left_margin / 10) +
      "em; }\nh2 { font-family: sans-serif;" + (d.center_heads ? " text-align: center;" : "") +
      " }\ntd { padding: 0 1em 0 0; vertical-align: top; }\ntd.right { text-align: right; }\n"
      ".page { break-before: page; }\n</style>\n</head>\n<body>\n";
  auto runs = [&](const std::vector<DocumentModel::Run>& rs, bool heading) {
    std::string out;
    for (const auto& r : rs) {
      std::string t = xml_escape(r.text);
      if (t.empty()) continue;
      // The tags are nested in a fixed order, so bold italic text gives "<b><em>x</em></b>".
      if (r.italic) t = "<em>" + t + "</em>";
      if (r.bold || (r.head && !heading)) t = "<b>" + t + "</b>";
      out += t;
    }
    return out;
  };
  bool in_table = false;
  int table_layout = -1;
  for (const auto& p : d.paragraphs) {
    const bool row = p.layout >= 0 && p.has_tab();
    // Rows in sequence share one table. It ends at a paragraph that is not a row, at another
    // layout, or at a page break, since the rule for the break cannot stand inside a table.
    if (in_table && (!row || p.layout != table_layout || p.page_break)) {
      h += "</table>\n";
      in_table = false;
    }
    if (p.page_break) h += "<hr class=\"page\">\n";
    if (row) {
      if (!in_table) {
        h += "<table>\n";
        in_table = true;
        table_layout = p.layout;
      }
      // The cells of the row: the runs split at their tabs.
      std::vector<std::vector<DocumentModel::Run>> cells(1);
      for (const auto& r : p.runs) {
        std::size_t from = 0;
        // Each piece copies the attributes of its run. "A", tab, "B" gives two cells, and a run
        // without a tab goes on in the current cell, so one cell may hold several runs.
        for (;;) {
          const std::size_t tab = r.text.find('\t', from);
          auto piece = r;
          piece.text =
              r.text.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
          cells.back().push_back(piece);
          if (tab == std::string::npos) break;
          cells.emplace_back();
          from = tab + 1;
        }
      }
      // A row has a layout of 0 or more, so the cast is valid; the number comes from a mark made
      // when the layout was stored.
      const auto& layout = d.layouts[static_cast<std::size_t>(p.layout)];
      h += "<tr>";
      for (std::size_t c = 0; c < cells.size(); ++c) {
        // The first cell stands before the first tab stop, so cell c belongs to stop c - 1. The
        // test for c > 0 must come first, as the subtraction would wrap round at 0. Cells beyond
        // the last stop are aligned left.
        const bool right = c > 0 && c - 1 < layout.right.size() && layout.right[c - 1];
        h += right ? "<td class=\"right\">" : "<td>";
        // Passing false makes heading text in a cell bold, since there is no heading tag around
        // it.
        std::string cell = runs(cells[c], false);
        h += cell + "</td>";
      }
      h += "</tr>\n";
      continue;
    }
    const std::string text = runs(p.runs, p.heading());
    // Blank lines are left out, but a page break on such a line has already been written above.
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    h += p.heading() ? "<h2>" + text + "</h2>\n" : "<p>" + text + "</p>\n";
  }
  // Closes the table when the document ends with a row.
  if (in_table) h += "</table>\n";
  h += "</body>\n</html>\n";
  return h;
}

}  // namespace velmo::convert

// Reading the help pages and turning them into terminal text.
#include "app/shell/help_pages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/directories.h"
#include "platform/paths.h"

namespace velmo::shell {
namespace {

// Works byte by byte and keeps the length, so a position found in the lowered copy also fits the
// original text. The cast matters because tolower is undefined for negative char values.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// The value of attribute `name` inside one tag's text.
std::string attribute(std::string_view tag, std::string_view name) {
  // Searches a lowered copy but cuts the value from the original, which keeps its case. Only the
  // form name="value" with double quotes is found, and `name` must be given in lower case;
  // anything else gives an empty string.
  const std::string l = lower(tag);
  const std::string key = std::string(name) + "=\"";
  std::size_t at = l.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  const std::size_t end = tag.find('"', at);
  if (end == std::string::npos) return {};
  return std::string(tag.substr(at, end - at));
}

// Decodes in a single pass, so what an entity produces is not decoded again: "&amp;lt;" becomes
// "&lt;" and not "<".
std::string decode_entities(std::string_view s) {
  static const std::map<std::string, std::string> named = {
      {"amp", "&"},        {"lt", "<"},    {"gt", ">"},       {"quot", "\""},
      {"apos", "'"},       {"nbsp", " "},  {"deg", "\u00b0"}, {"prime", "\u2032"},
      {"Prime", "\u2033"}, {"mdash", "-"}, {"ndash", "-"},    {"times", "x"},
      {"rarr", "->"},      {"larr", "<-"}, {"hellip", "..."}, {"frac12", "1/2"}};
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const std::size_t semi = s.find(';', i);
    // An ampersand with no semicolon within the next ten characters is taken as plain text, so an
    // entity name has at most nine characters.
    if (semi == std::string::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string name(s.substr(i + 1, semi - i - 1));
    if (!name.empty() && name[0] == '#') {
      const long code = name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                            ? std::strtol(name.c_str() + 2, nullptr, 16)
                            : std::strtol(name.c_str() + 1, nullptr, 10);
      // Writes the code as UTF-8 in one to three bytes. For "&#176;" the code is 0xB0, which gives
      // 0xC2 (0xC0 with 176 >> 6 = 2) and then 0xB0 (0x80 with the low six bits 0x30). Codes
      // outside 1..0xFFFF add nothing.
      if (code > 0 && code < 0x80) {
        out += static_cast<char>(code);
      } else if (code >= 0x80 && code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code >= 0x800 && code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else if (auto it = named.find(name); it != named.end()) {
      out += it->second;
    } else {
      // An unknown name stays in the text as written, with its ampersand and semicolon.
      out += s.substr(i, semi - i + 1);
      i = semi;
      continue;
    }
    i = semi;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case, without "/"
  bool closing = false;
  // Keeps the original case and any leading slash; attribute() reads values from it.
  std::string text;  // the whole tag between < and >
};

// Splits HTML into text runs and tags; comments, <head>, <script> and <style> are dropped.
template <typename OnText, typename OnTag>
void scan_html(std::string_view html, OnText on_text, OnTag on_tag) {
  std::size_t i = 0;
  bool skipping = false;
  std::string skip_until;
  while (i < html.size()) {
    // Comments are tested before tags, since a ">" inside a comment would otherwise end it early.
    // An unclosed comment swallows the rest of the page.
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i);
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      // A "<" that is not closed ends the scan, and the text after it is dropped.
      if (end == std::string::npos) break;
      std::string_view t = html.substr(i + 1, end - i - 1);
      Tag tag;
      tag.text = std::string(t);
      tag.closing = !t.empty() && t[0] == '/';
      std::size_t a = tag.closing ? 1 : 0, b = a;
      while (b < t.size() && (std::isalnum(static_cast<unsigned char>(t[b])) || t[b] == '!')) ++b;
      // The name ends at the first other character, so "<br/>" gives "br". Allowing "!" gives
      // "<!DOCTYPE html>" the name "!doctype", which no handler here acts on.
      tag.name = lower(t.substr(a, b - a));
      i = end + 1;
      if (skipping) {
        // Only the closing tag of the element that began the skipping ends it, so a <style> inside
        // <head> does not let the rest of the head through.
        if (tag.closing && tag.name == skip_until) skipping = false;
        continue;
      }
      if (!tag.closing && (tag.name == "head" || tag.name == "script" || tag.name == "style")) {
        skipping = true;
        skip_until = tag.name;
        continue;
      }
      on_tag(tag);
      continue;
    }
    std::size_t end = html.find('<', i);
    if (end == std::string::npos) end = html.size();
    if (!skipping) on_text(html.substr(i, end - i));
    i = end;
  }
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!w.empty()) words.push_back(std::move(w));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(std::move(w));
  return words;
}

// Characters of UTF-8 text (for wrapping by columns).
std::size_t columns_of(std::string_view s) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): the degree sign takes two
  // bytes but counts as one column.
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Fills lines greedily, with the prefixes counted in the width. Text without words gives an empty
// string, not a lone prefix.
std::string wrap(std::string_view text, std::size_t width, const std::string& first_prefix,
                 const std::string& prefix) {
  std::string out, line = first_prefix;
  bool empty_line = true;
  for (const std::string& w : split_words(text)) {
    // The 1 is the joining blank. At width 20, a line of 15 columns takes a word of 4 (15 + 1 + 4
    // = 20), while a word of 5 moves to the next line. A word wider than the line is left whole,
    // because an empty line accepts any word.
    if (!empty_line && columns_of(line) + 1 + columns_of(w) > width) {
      out += line + "\n";
      line = prefix;
      empty_line = true;
    }
    if (!empty_line) line += ' ';
    line += w;
    empty_line = false;
  }
  if (!empty_line) out += line + "\n";
  return out;
}

}  // namespace

// Replaces whatever an earlier load held, so HelpPage pointers obtained before it must not be used
// afterwards.
bool HelpLibrary::load(const std::string& folder, std::string* error) {
  folder_ = folder;
  pages_.clear();
  problems_.clear();
  std::error_code ec;
  std::vector<std::string> files;
  // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
  // an exception; `ec` is tested below.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.path().extension() == ".html") files.push_back(e.path().filename().string());
  }
  // Directory order is unspecified. Sorting makes the page order repeatable, and with it which
  // page wins when two match a lookup.
  std::sort(files.begin(), files.end());
  if (ec || files.empty()) {
    if (error) *error = "No help pages were found in " + folder + ".";
    return false;
  }
  for (const std::string& f : files) {
    HelpPage page;
    page.file = f;
    // Drops the five characters of ".html", which the extension test above guarantees.
    page.topic = f.substr(0, f.size() - 5);
    auto bytes = platform::read_file(platform::join_path(folder, f));
    if (!bytes) {
      problems_.push_back(platform::join_path(folder, f) + ": " + std::strerror(errno));
      continue;
    }
    const std::string html(bytes->begin(), bytes->end());
    // Tags are located in this lowered copy, while titles and attribute values are cut from `html`
    // at the same positions.
    const std::string l = lower(html);
    const std::size_t t0 = l.find("<title>");
    const std::size_t t1 = l.find("</title>");
    if (t0 == std::string::npos || t1 == std::string::npos || t1 < t0) {
      problems_.push_back(platform::join_path(folder, f) + ": the page has no title");
      continue;
    }
    // 7 is the length of "<title>". With the tag at 0 and "</title>" at 18, the title is the 11
    // characters from position 7, as in "Text viewer".
    page.title = trim(decode_entities(std::string_view(html).substr(t0 + 7, t1 - t0 - 7)));
    for (std::size_t at = l.find("<meta"); at != std::string::npos; at = l.find("<meta", at + 1)) {
      const std::size_t end = html.find('>', at);
      if (end == std::string::npos) break;
      const std::string_view tag = std::string_view(html).substr(at, end - at);
      const std::string name = lower(attribute(tag, "name"));
      const std::string content = attribute(tag, "content");
      if (name == "velmo-contexts") {
        for (const std::string& w : split_words(content)) {
          // Numbers are separated by blanks. atoi gives 0 for a word that is not a number, and the
          // test below drops it.
          const int n = std::atoi(w.c_str());
          if (n > 0) page.contexts.push_back(n);
        }
      } else if (name == "keywords") {
        std::size_t s = 0;
        // The last piece has no comma: `c` becomes the size, `s` goes one past it and the loop
        // ends. Empty pieces, as between two commas, are left out.
        while (s <= content.size()) {
          std::size_t c = content.find(',', s);
          if (c == std::string::npos) c = content.size();
          std::string k = trim(decode_entities(std::string_view(content).substr(s, c - s)));
          if (!k.empty()) page.keywords.push_back(k);
          s = c + 1;
        }
      }
    }
    pages_.push_back(std::move(page));
  }
  // Files were found but none was usable; problems() then holds the reason for each.
  if (pages_.empty()) {
    if (error) *error = "No help page in " + folder + " could be read.";
    return false;
  }
  return true;
}

// If several pages name the context, the first in file name order answers. The pointer leads into
// pages_ and lasts until the next load.
const HelpPage* HelpLibrary::by_context(int context) const {
  for (const HelpPage& p : pages_)
    if (std::find(p.contexts.begin(), p.contexts.end(), context) != p.contexts.end()) return &p;
  return nullptr;
}

const HelpPage* HelpLibrary::by_topic(std::string_view topic) const {
  const std::string t = lower(topic);
  // All three names are tried on one page before the next, so an earlier page's title wins over a
  // later page's topic.
  for (const HelpPage& p : pages_)
    if (lower(p.topic) == t || lower(p.file) == t || lower(p.title) == t) return &p;
  return nullptr;
}

std::string HelpLibrary::path_of(const HelpPage& page) const {
  return platform::join_path(folder_, page.file);
}

std::optional<std::string> HelpLibrary::read_html(const HelpPage& page, std::string* error) const {
  // Cleared so that an error left by an earlier call is not reported as the cause when the read
  // fails without setting errno.
  errno = 0;
  auto bytes = platform::read_file(path_of(page));
  if (!bytes) {
    if (error)
      *error = "The help page " + path_of(page) +
               " cannot be read: " + (errno ? std::strerror(errno) : "it is empty or too large") +
               ".";
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

// Gives an empty list when the contents page was not loaded or can no longer be read.
std::vector<ContentsItem> HelpLibrary::contents() const {
  std::vector<ContentsItem> items;
  const HelpPage* page = by_topic(kHelpContentsPage);
  if (!page) return items;
  auto html = read_html(*page, nullptr);
  if (!html) return items;
  // -1 means outside any list, so the first <ul> or <ol> brings links to depth 0 and one nested in
  // it to depth 1.
  int depth = -1;
  std::string href, text;
  bool in_link = false;
  scan_html(
      *html,
      [&](std::string_view t) {
        if (in_link) text += t;
      },
      [&](const Tag& tag) {
        if (tag.name == "ul" || tag.name == "ol") depth += tag.closing ? -1 : 1;
        if (tag.name != "a") return;
        if (!tag.closing) {
          href = attribute(tag.text, "href");
          // Text is gathered from here to the closing tag, so a link's title may run across inner
          // tags such as <b>.
          text.clear();
          in_link = true;
          return;
        }
        in_link = false;
        // Reduces "text-viewer.html#find" to the topic "text-viewer"; without a "#" the whole href
        // is kept.
        std::string target = href.substr(0, href.find('#'));
        if (target.size() > 5 && target.compare(target.size() - 5, 5, ".html") == 0)
          target.resize(target.size() - 5);
        // Links of the introduction, outside the lists, are not contents items.
        if (depth < 0) return;
        // Links to pages that are not loaded are skipped. The item's title is the link's own text,
        // not the page's title.
        if (const HelpPage* p = by_topic(target))
          items.push_back({depth, p->topic, trim(decode_entities(text))});
      });
  return items;
}

// Reads every page's file again on each call; pages that can't be read are passed over. Words
// match as substrings, so "house" also counts inside "houses".
std::vector<const HelpPage*> HelpLibrary::search(std::string_view words) const {
  std::vector<std::string> wanted;
  for (const std::string& w : split_words(lower(words))) wanted.push_back(w);
  std::vector<std::pair<std::size_t, const HelpPage*>> hits;
  // Without this, a search for nothing would match every readable page, since `all` would stay
  // true.
  if (wanted.empty()) return {};
  for (const HelpPage& p : pages_) {
    auto html = read_html(p, nullptr);
    if (!html) continue;
    // The title is added by hand because html_to_text leaves out the head that holds it.
    const std::string text = lower(p.title + " " + html_to_text(*html, 100000, false));
    std::size_t mentions = 0;
    bool all = true;
    for (const std::string& w : wanted) {
      std::size_t n = 0;
      for (std::size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1)) ++n;
      if (n == 0) all = false;
      mentions += n;
    }
    if (all) hits.push_back({mentions, &p});
  }
  // The stable sort keeps pages with equal counts in file name order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const HelpPage*> out;
  for (const auto& h : hits) out.push_back(h.second);
  return out;
}

std::string help_folder() {
  const platform::DirectorySet& dirs = platform::directories();
  const std::string in_help = platform::join_path(dirs.help, "help");
  if (platform::directory_exists(in_help)) return in_help;
  // The fallback is returned without a check; load() reports a folder that is missing or holds no
  // pages.
  return platform::join_path(dirs.main, "help");
}

// Text gathers in `block` until a tag calls flush, which lays it out by the current `heading`,
// `in_item` and `list_depth`. Handlers therefore flush first and change the state afterwards; the
// other way round, text would take the style of what follows it.
std::string html_to_text(std::string_view html, int width, bool attributes) {
  // Raises small widths to 20 before the cast, as a negative width would turn into a huge unsigned
  // one.
  const std::size_t w = static_cast<std::size_t>(std::max(width, 20));
  std::string out, block;
  int heading = 0;
  int list_depth = 0;
  bool in_item = false, in_pre = false, in_cell = false;
  std::vector<std::string> cells;
  // Makes the output end in one blank line, adding only the newlines that are lacking; at the very
  // start it adds none.
  auto ensure_blank_line = [&] {
    if (out.empty()) return;
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0) return;
    out += out.back() == '\n' ? "\n" : "\n\n";
  };
  auto flush = [&] {
    const std::string text = trim(block);
    // Cleared before the empty test, so blanks between tags do not carry over into the next block.
    block.clear();
    if (text.empty()) return;
    if (heading) {
      ensure_blank_line();
      std::string line;
      for (const std::string& word : split_words(text)) line += (line.empty() ? "" : " ") + word;
      if (attributes) {
        out += "\x1b[1m" + line + "\x1b[0m\n";
      } else {
        out += line + "\n";
        // The underline is measured in columns, not bytes, so it matches headings with non-ASCII
        // characters.
        out += std::string(columns_of(line), heading == 1 ? '=' : '-') + "\n";
      }
      out += "\n";
      return;
    }
    if (in_item) {
      // The outermost list has no indent and each deeper level adds two blanks: at depth 2 an item
      // starts with "  - " and its further lines with four blanks.
      const std::string indent(static_cast<std::size_t>(2 * std::max(list_depth - 1, 0)), ' ');
      out += wrap(text, w, indent + "- ", indent + "  ");
      return;
    }
    ensure_blank_line();
    out += wrap(text, w, "", "");
  };
  scan_html(
      html,
      [&](std::string_view t) {
        const std::string text = decode_entities(t);
        // Cell text is held back until its row closes, and preformatted text goes out at once with
        // its line breaks; the rest waits for flush.
        if (in_cell) {
          if (!cells.empty()) cells.back() += text;
        } else if (in_pre) {
          out += text;
        } else {
          block += text;
        }
      },
      [&](const Tag& tag) {
        const std::string& n = tag.name;
        if (n == "h1" || n == "h2" || n == "h3" || n == "h4") {
          flush();
          // "h2" gives 2. A closing tag sets 0 only after flush has written the text as a heading.
          heading = tag.closing ? 0 : n[1] - '0';
        } else if (n == "p" || n == "div" || n == "dd" || n == "dt" || n == "blockquote") {
          flush();
        } else if (n == "br") {
          flush();
        } else if (n == "ul" || n == "ol") {
          flush();
          // Only an outermost list is set off by a blank line; a nested one follows its parent
          // item directly.
          if (!tag.closing && list_depth == 0) ensure_blank_line();
          list_depth += tag.closing ? -1 : 1;
          // A stray closing tag must not leave the depth negative, or the next list would be
          // treated wrongly.
          if (list_depth < 0) list_depth = 0;
          if (tag.closing && list_depth == 0) out += "\n";
        } else if (n == "li") {
          flush();
          in_item = !tag.closing;
        } else if (n == "pre") {
          flush();
          if (!tag.closing) ensure_blank_line();
          in_pre = !tag.closing;
          if (tag.closing) out += "\n";
        } else if (n == "table") {
          flush();
          if (!tag.closing) ensure_blank_line();
        } else if (n == "tr") {
          if (!tag.closing) {
            flush();
            cells.clear();
          } else {
            // Joins the cells in one line, as in "Key | Action", after reducing the blanks within
            // each cell to single ones. A row that wraps continues with four blanks of indent.
            std::string row;
            for (std::string& c : cells) {
              std::string cell;
              for (const std::string& word : split_words(c))
                cell += (cell.empty() ? "" : " ") + word;
              if (!row.empty()) row += " | ";
              row += cell;
            }
            if (!row.empty()) out += wrap(row, w, "", "    ");
            cells.clear();
          }
        } else if (n == "td" || n == "th") {
          in_cell = !tag.closing;
          if (!tag.closing) cells.emplace_back();
        }
      });
  // Writes text that no later tag has flushed.
  flush();
  while (!out.empty() && out.back() == '\n' && out.size() >= 2 && out[out.size() - 2] == '\n')
    out.pop_back();
  return out;
}

std::size_t help_word_count(std::string_view html) {
  // Bold headings instead of underlined ones, so that underlines are not counted as words.
  std::string text = html_to_text(html, 100000, true);
  // The codes contain a digit and a letter, so a heading made only of marks would pass the word
  // test below if they stayed.
  for (const char* code : {"\x1b[1m", "\x1b[0m"})
    for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at))
      text.replace(at, std::strlen(code), " ");
  std::size_t n = 0;
  // Needs a letter or digit, which leaves out list hyphens and the bars between cells.
  for (const std::string& w : split_words(text))
    if (std::any_of(w.begin(), w.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      ++n;
  return n;
}

}  // namespace velmo::shell

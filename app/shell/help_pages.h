// The help pages: HTML files in the help folder ("help" below the Help directory), one page per
// topic. Each page names in its head the help contexts it answers and its index keywords:
//
//   <title>Text viewer</title>
//   <meta name="velmo-contexts" content="1301">
//   <meta name="keywords" content="viewer keys, scrolling, find">
//
// "contents.html" is the contents page; its links, nested in lists, give the contents tree. The
// library serves the desktop help window and `velmo help` alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::shell {

inline constexpr const char* kHelpContentsPage = "contents.html";

struct HelpPage {
  std::string file;   // "text-viewer.html"
  std::string topic;  // the file name without ".html"
  std::string title;
  std::vector<int> contexts;
  std::vector<std::string> keywords;
};

struct ContentsItem {
  int depth = 0;  // 0 for the top level
  std::string topic;
  std::string title;
};

class HelpLibrary {
 public:
  // Reads the head of every page in `folder`. False, with `error` naming the folder, when it
  // holds no page at all; a page that cannot be read or has no title is left out and listed
  // in problems().
  bool load(const std::string& folder, std::string* error);

  const std::string& folder() const { return folder_; }
  const std::vector<HelpPage>& pages() const { return pages_; }
  const std::vector<std::string>& problems() const { return problems_; }

  const HelpPage* by_context(int context) const;
  // By topic ("text-viewer"), file name ("text-viewer.html") or title, any case.
  const HelpPage* by_topic(std::string_view topic) const;
  std::string path_of(const HelpPage& page) const;

  // The page's HTML; nullopt with `error` naming the file when it cannot be read.
  std::optional<std::string> read_html(const HelpPage& page, std::string* error) const;
  // The contents page's links in order, with their nesting.
  std::vector<ContentsItem> contents() const;
  // Pages whose text holds every word of `words` (any case), the most mentions first.
  std::vector<const HelpPage*> search(std::string_view words) const;

 private:
  std::string folder_;
  std::vector<HelpPage> pages_;
  std::vector<std::string> problems_;
};

// The help folder of this installation: "help" in the Help directory, else in the Main one.
std::string help_folder();

// A page as terminal text wrapped to `width`: headings underlined (or bold with `attributes`),
// paragraphs and list items wrapped, table rows with their cells side by side.
std::string html_to_text(std::string_view html, int width, bool attributes);
// The words of a page's body text.
std::size_t help_word_count(std::string_view html);

}  // namespace velmo::shell

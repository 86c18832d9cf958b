// The text report viewer: a report file expanded into the paragraph store, laid out in the four
// report styles and wrapped to the window's width, scrolled by line and page. It takes the File
// menu's Export and Print for the viewed file while active, finds words (Ctrl+F, F3) and copies
// a selection as plain text.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/files/file_list_entry.h"
#include "app/files/paragraph_store.h"
#include "app/files/report_styles.h"
#include "app/files/text_layout.h"
#include "app/shell/ui/command_table.h"
#include "platform/progress.h"

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::files::ui {

class TextViewer : public QAbstractScrollArea, public shell::ui::CommandTarget {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1301;

  explicit TextViewer(QWidget* parent = nullptr);

  // Expands the file (progress "Decompressing File..."). A file that cannot be read or whose
  // header is damaged leaves the viewer empty (false); a damaged body shows as far as it goes.
  bool open(const std::string& path, const FILE_LIST_ENTRY* entry, platform::Progress& progress);
  // A store already expanded (tests).
  void show_store(ParagraphStore store, const FILE_LIST_ENTRY& entry);

  // "View Text: " name ", " type text.
  QString caption() const;
  const std::string& path() const { return path_; }
  const ParagraphStore& store() const { return store_; }

  void set_styles(const REPORT_STYLES& styles);
  const REPORT_STYLES& styles() const { return styles_; }
  const QFont& style_font(int index) const { return fonts_[static_cast<std::size_t>(index)]; }
  int column_unit() const { return column_unit_; }
  int line_height() const { return line_height_; }

  // The laid-out lines: their paragraph and runs.
  struct ViewLine {
    std::size_t paragraph = 0;
    LayoutLine line;
  };
  const std::vector<ViewLine>& lines() const { return lines_; }
  // A line's characters without markup, as Unicode.
  QString line_text(int line) const;
  int top_line() const;
  int visible_lines() const;

  // Scrolling: false (and a beep) past either end.
  bool scroll_lines(int delta);
  bool scroll_pages(int delta);
  void scroll_home();
  void scroll_end();

  // Finds `word` (case-insensitive) after the current selection, wrapping to the top once;
  // selects it and scrolls it into view. False when it does not occur.
  bool find_next(const QString& word);
  void select_all();
  // The selected characters as plain text, lines joined with line feeds.
  QString selected_text() const;
  void copy_selection() const;

  bool handle_command(int id) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct TextPos {
    int line = 0;
    int column = 0;  // characters into the line's plain text
    bool operator<(const TextPos& o) const {
      return line < o.line || (line == o.line && column < o.column);
    }
    bool operator==(const TextPos&) const = default;
  };
  void reflow();
  void update_scroll_bar();
  int char_width(std::uint8_t state, unsigned char c) const;
  TextPos position_at(const QPoint& point) const;
  int x_of(int line, int column) const;
  void ask_find();

  std::string path_;
  FILE_LIST_ENTRY entry_;
  ParagraphStore store_;
  REPORT_STYLES styles_;
  std::array<QFont, 4> fonts_;
  std::array<std::array<int, 256>, 4> widths_{};
  int line_height_ = 16;
  int top_pad_ = 2;  // above the first line, for styles taller than the regular one
  int column_unit_ = 9;
  int layout_width_ = 0;
  std::vector<ViewLine> lines_;
  TextPos anchor_, caret_;
  QString last_find_;
};

// The viewer's styles as the settings hold them: screen defaults with colours, then
// "ViewerData".
REPORT_STYLES viewer_styles();

// "View a file": without a path the "File to View" dialog; opens the viewer as an MDI child of
// the frame ("TextMax" of "Windows" maximises it). nullptr when no file was chosen.
TextViewer* view_text_file(shell::ui::MainFrame& frame, std::string path,
                           const FILE_LIST_ENTRY* entry);

// Binds "&Viewer Setup..." and the frame's view_text hook.
void bind_text_viewer_commands(shell::ui::MainFrame& frame);

}  // namespace velmo::files::ui

// The graphics viewer: one graphic chart file's wheel in an MDI child with the "GRAPH" menu,
// its keys, zoom, fit to window, scrolling, transit steps, shift and inner houses. It paints
// through the same view and QPainter surface as the picture files and the printer, and copies
// the wheel to the clipboard as SVG, PNG and a screen bitmap.
#pragma once

#include <QAbstractScrollArea>
#include <QSize>
#include <QWidget>

#include <map>
#include <string>

#include "app/files/file_list_entry.h"
#include "app/graphics/graphics_view.h"
#include "app/shell/ui/command_table.h"

class QAction;
class QMenuBar;
class QMimeData;

namespace velmo::shell::ui {
class MainFrame;
}

namespace velmo::graphics::ui {

class GraphicsCanvas;

class GraphicsViewer : public QWidget, public shell::ui::CommandTarget {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1302;

  explicit GraphicsViewer(QWidget* parent = nullptr);

  // Reads the file; one that cannot be read leaves an empty viewer (false).
  bool open(const std::string& path, const files::FILE_LIST_ENTRY* entry);

  GraphicsView& view() { return view_; }
  const GraphicsView& view() const { return view_; }
  const std::string& path() const { return path_; }
  QString caption() const;
  QMenuBar* menu_bar() const { return menu_bar_; }
  QAction* menu_action(int command) const;
  GraphicsCanvas* canvas() const { return canvas_; }

  // Runs a view command, then lays out, updates scroll bars, check marks and repaints.
  bool run(int command);
  // The wheel as the clipboard takes it: SVG, PNG and a 600 by 400 bitmap.
  QMimeData* clipboard_data();
  void copy_to_clipboard();

  bool handle_command(int id) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_menu();
  void update_menu();

  GraphicsView view_;
  std::string path_;
  files::FILE_LIST_ENTRY entry_;
  bool have_entry_ = false;
  QMenuBar* menu_bar_ = nullptr;
  GraphicsCanvas* canvas_ = nullptr;
  std::map<int, QAction*> actions_;
};

// The drawing area: paints the view, keeps the scroll bars on the view's ranges.
class GraphicsCanvas : public QAbstractScrollArea {
  Q_OBJECT
 public:
  GraphicsCanvas(GraphicsView& view, QWidget* parent);
  void refresh();  // lay out for the current size, update the scroll bars, repaint
  // Milliseconds the last paint took (layout and drawing).
  double last_paint_ms() const { return last_paint_ms_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  GraphicsView& view_;
  bool syncing_ = false;
  double last_paint_ms_ = 0;
  QSize laid_out_size_;
};

// "Open graphics viewer": without a path the "Graphics Wheel to View" dialog (cancel: no window);
// "GraphMax" of "Windows" maximises the window.
GraphicsViewer* view_graphic_file(shell::ui::MainFrame& frame, std::string path,
                                  const files::FILE_LIST_ENTRY* entry);

}  // namespace velmo::graphics::ui

// The help window: the help pages in a QTextBrowser with the contents, the keyword index and a
// full-text search beside them, back and forward, and links between the pages. The frame's
// `help` hook opens it on the page of a help context.
#pragma once

#include <QString>
#include <QWidget>

#include <string>

#include "app/shell/help_pages.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;

namespace velmo::shell::ui {

class MainFrame;

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // Reads the pages of `folder` (the installation's help folder when empty).
  explicit HelpWindow(const std::string& folder = {}, QWidget* parent = nullptr);

  // Each shows the window, raised, on the page asked for; a context or topic without a page, and
  // a page that cannot be read, show a page that says so and name the file or folder.
  void show_context(int context);
  void show_topic(const QString& topic);
  void show_contents();
  void show_search();
  void search(const QString& words);

  const HelpLibrary& library() const { return library_; }
  // The topic of the page shown; empty while a message page is shown.
  QString current_topic() const { return current_; }
  QTextBrowser* browser() const { return browser_; }
  QTreeWidget* contents_tree() const { return contents_; }
  QListWidget* index_list() const { return index_; }
  QListWidget* search_results() const { return results_; }

 private:
  void open_page(const HelpPage& page, const QString& anchor = {});
  void show_message(const QString& title, const QString& text);
  void follow_link(const class QUrl& url);
  void fill_contents();
  void fill_index();
  void filter_index(const QString& text);
  void present();

  HelpLibrary library_;
  QString load_error_;
  QString current_;
  QTextBrowser* browser_;
  QTabWidget* tabs_;
  QTreeWidget* contents_;
  QLineEdit* index_filter_;
  QListWidget* index_;
  QLineEdit* search_edit_;
  QListWidget* results_;
  QToolButton* back_;
  QToolButton* forward_;
};

// Binds Help Contents, Search, How to Use Help and Astrology Help, and the frame's `help` hook.
void bind_help_commands(MainFrame& frame);

}  // namespace velmo::shell::ui

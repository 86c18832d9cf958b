// The help window and the Help menu's commands.
#include "app/shell/ui/help_window.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "app/files/helper_catalogue.h"
#include "app/files/ui/helper_files_window.h"
#include "app/shell/help_contexts.h"
#include "app/shell/ui/main_frame.h"
#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::shell::ui {
namespace {

// Shows the help pages in a browser beside a contents tree, a filtered keyword index and a search
// list. Entries of the three lists carry their topic name under kTopicRole, and picking one goes
// through show_topic() to open_page(), which loads the file into the browser. Links are caught by
// follow_link(), so they take the same path, and whatever cannot be opened ends in show_message().
// bind_help_commands() connects the frame's help hook and menu commands to one window that is
// created on first use.
constexpr int kTopicRole = Qt::UserRole;
constexpr const char* kUsingHelpTopic = "using-help";

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Turns a page's file address into its topic name: ".../houses.html" gives "houses". The ending is
// compared in lower case only, and another ending stays part of the name.
QString topic_of(const QUrl& url) {
  QString name = url.fileName();
  if (name.endsWith(QStringLiteral(".html"))) name.chop(5);
  return name;
}

}  // namespace

HelpWindow::HelpWindow(const std::string& folder, QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("VELMO Help"));
  resize(960, 680);
  std::string error;
  // A failed load does not stop the window from being built. The text is kept, and show_context()
  // and show_topic() display it in place of a page.
  if (!library_.load(folder.empty() ? help_folder() : folder, &error)) load_error_ = q(error);

  back_ = new QToolButton;
  back_->setText(QStringLiteral("< &Back"));
  forward_ = new QToolButton;
  forward_->setText(QStringLiteral("&Forward >"));
  auto* contents_button = new QToolButton;
  contents_button->setText(QStringLiteral("&Contents"));
  auto* top = new QHBoxLayout;
  top->addWidget(contents_button);
  top->addWidget(back_);
  top->addWidget(forward_);
  top->addStretch(1);

  browser_ = new QTextBrowser;
  // The browser must not follow links by itself: anchorClicked then brings them to follow_link(),
  // which can check the topic and send web addresses elsewhere.
  browser_->setOpenLinks(false);
  // Relative names inside the pages, such as those of pictures, are looked up in the help folder.
  browser_->setSearchPaths({q(library_.folder())});

  tabs_ = new QTabWidget;
  contents_ = new QTreeWidget;
  contents_->setHeaderHidden(true);
  tabs_->addTab(contents_, QStringLiteral("Contents"));

  auto* index_page = new QWidget;
  auto* index_layout = new QVBoxLayout(index_page);
  index_filter_ = new QLineEdit;
  index_filter_->setPlaceholderText(QStringLiteral("Type a keyword"));
  index_ = new QListWidget;
  index_layout->addWidget(index_filter_);
  index_layout->addWidget(index_);
  tabs_->addTab(index_page, QStringLiteral("Index"));

  auto* search_page = new QWidget;
  auto* search_layout = new QVBoxLayout(search_page);
  auto* search_row = new QHBoxLayout;
  search_edit_ = new QLineEdit;
  search_edit_->setPlaceholderText(QStringLiteral("Words to find"));
  auto* search_button = new QPushButton(QStringLiteral("&Search"));
  search_row->addWidget(search_edit_);
  search_row->addWidget(search_button);
  results_ = new QListWidget;
  search_layout->addLayout(search_row);
  search_layout->addWidget(results_);
  tabs_->addTab(search_page, QStringLiteral("Search"));

  auto* split = new QSplitter;
  split->addWidget(tabs_);
  split->addWidget(browser_);
  split->setStretchFactor(1, 3);
  split->setSizes({320, 640});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);

  // The browser has no history yet; from here on its backwardAvailable and forwardAvailable
  // signals switch the two buttons.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  new QShortcut(QKeySequence::Back, this, [this] { browser_->backward(); });
  new QShortcut(QKeySequence::Forward, this, [this] { browser_->forward(); });
  // Back and Forward change the page without passing through open_page(), so the current topic is
  // also kept up to date from this signal.
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this](const QUrl& url) { current_ = url.isLocalFile() ? topic_of(url) : QString(); });
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow_link);
  connect(contents_button, &QToolButton::clicked, this, &HelpWindow::show_contents);
  // Activation covers the keyboard and clicked covers a single mouse click; both lead to the same
  // topic. The index and the result list are wired the same way.
  connect(contents_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { show_topic(item->data(0, kTopicRole).toString()); });
  connect(contents_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { show_topic(item->data(0, kTopicRole).toString()); });
  connect(index_filter_, &QLineEdit::textChanged, this, &HelpWindow::filter_index);
  // Enter in the filter opens the first entry that is still visible, and does nothing when the
  // filter has hidden them all.
  connect(index_filter_, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < index_->count(); ++i)
      if (!index_->item(i)->isHidden())
        return show_topic(index_->item(i)->data(kTopicRole).toString());
  });
  connect(index_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { show_topic(item->data(kTopicRole).toString()); });
  connect(index_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { show_topic(item->data(kTopicRole).toString()); });
  connect(search_button, &QPushButton::clicked, this, [this] { search(search_edit_->text()); });
  connect(search_edit_, &QLineEdit::returnPressed, this, [this] { search(search_edit_->text()); });
  connect(results_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { show_topic(item->data(kTopicRole).toString()); });
  connect(results_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { show_topic(item->data(kTopicRole).toString()); });
  fill_contents();
  fill_index();
}

void HelpWindow::fill_contents() {
  // Holds the path from a top-level item down to the item added last, so its size is the depth the
  // next child would have.
  std::vector<QTreeWidgetItem*> parents;
  for (const ContentsItem& c : library_.contents()) {
    auto* item = new QTreeWidgetItem({q(c.title)});
    item->setData(0, kTopicRole, q(c.topic));
    const std::size_t depth = static_cast<std::size_t>(c.depth);
    if (depth == 0 || parents.empty()) {
      contents_->addTopLevelItem(item);
      parents.assign(1, item);
    } else {
      // Cuts the path back to the new item's parent. With depths 0, 1, 2, 1 the path holds three
      // items when the fourth arrives; it shrinks to one, and the item goes under the first. An
      // item that skips a level (0, then 3) is hung under the last item, because the size is never
      // raised.
      parents.resize(std::min(depth, parents.size()));
      parents.back()->addChild(item);
      parents.push_back(item);
    }
  }
  contents_->expandAll();
}

void HelpWindow::fill_index() {
  // The map sorts the entries by keyword without regard to case, and being a multimap it keeps a
  // keyword that several pages share, one entry for each page.
  std::multimap<QString, std::pair<QString, QString>> entries;  // folded keyword -> shown, topic
  for (const HelpPage& p : library_.pages())
    for (const std::string& k : p.keywords)
      entries.insert(
          {q(k).toCaseFolded(), {q(k) + QStringLiteral(" (") + q(p.title) + ')', q(p.topic)}});
  for (const auto& [key, shown] : entries) {
    auto* item = new QListWidgetItem(shown.first);
    item->setData(kTopicRole, shown.second);
    index_->addItem(item);
  }
}

void HelpWindow::filter_index(const QString& text) {
  // The text is folded the same way as the items, so case does not matter. An empty filter matches
  // every item, because every text starts with the empty string.
  const QString t = text.trimmed().toCaseFolded();
  bool first = true;
  for (int i = 0; i < index_->count(); ++i) {
    QListWidgetItem* item = index_->item(i);
    // Up to two characters match only at the start of an entry; from three on they match anywhere.
    // As the item text is "keyword (title)", a longer filter also finds words of the page title.
    const bool match = item->text().toCaseFolded().startsWith(t) ||
                       (t.size() > 2 && item->text().toCaseFolded().contains(t));
    item->setHidden(!match);
    // The first match becomes the current item, the same one that Enter in the filter opens.
    if (match && first) {
      index_->setCurrentItem(item);
      first = false;
    }
  }
}

void HelpWindow::present() {
  show();
  // show() alone leaves a minimised window minimised.
  if (isMinimized()) showNormal();
  // The offscreen platform of the tests can neither raise nor activate.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return;
  raise();
  activateWindow();
}

void HelpWindow::show_message(const QString& title, const QString& text) {
  // A message is not a page, so it has no topic; current_topic() is empty until a page opens
  // again.
  current_.clear();
  // Title and text can hold file names and error texts, so they are escaped to keep "<" or "&"
  // from being read as markup. Both go into one arg() call, so a "%2" inside the title is not
  // replaced. The link at the end is handled by follow_link() like that of any page.
  browser_->setHtml(QStringLiteral("<h1>%1</h1><p>%2</p><p><a href=\"contents.html\">Help "
                                   "contents</a></p>")
                        .arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
  present();
}

void HelpWindow::open_page(const HelpPage& page, const QString& anchor) {
  std::string error;
  // The page is read once beforehand, because this call gives an error text that can be shown,
  // while setSource() reports nothing back.
  if (!library_.read_html(page, &error)) {
    show_message(QStringLiteral("Help page missing"), q(error));
    return;
  }
  QUrl url = QUrl::fromLocalFile(q(library_.path_of(page)));
  // The anchor travels as the fragment of the address, so the browser scrolls to it after loading.
  if (!anchor.isEmpty()) url.setFragment(anchor);
  browser_->setSource(url);
  // Taken from the page itself, since a message shown before may have cleared it.
  current_ = q(page.topic);
  present();
}

void HelpWindow::show_context(int context) {
  // The load error comes first; without it an unreadable help folder would look like a missing
  // page.
  if (!load_error_.isEmpty()) return show_message(QStringLiteral("No help pages"), load_error_);
  if (const HelpPage* p = library_.by_context(context)) return open_page(*p);
  show_message(QStringLiteral("No page for this item"),
               QStringLiteral("No help page in %1 answers help context %2.")
                   .arg(q(library_.folder()))
                   .arg(context));
}

void HelpWindow::show_topic(const QString& topic) {
  if (!load_error_.isEmpty()) return show_message(QStringLiteral("No help pages"), load_error_);
  if (const HelpPage* p = library_.by_topic(topic.toStdString())) return open_page(*p);
  show_message(QStringLiteral("Help page missing"),
               QStringLiteral("The help page %1 is not in %2.")
                   .arg(topic + QStringLiteral(".html"), q(library_.folder())));
}

void HelpWindow::show_contents() {
  tabs_->setCurrentIndex(0);
  // chopped(5) takes the ".html" off the page's file name, because show_topic() expects the bare
  // topic.
  show_topic(QString::fromUtf8(kHelpContentsPage).chopped(5));
}

void HelpWindow::show_search() {
  // This selects the first tab, so the search tab must be chosen after it. The numbers follow the
  // order in which the constructor adds the tabs: 0 contents, 1 index, 2 search.
  show_contents();
  tabs_->setCurrentIndex(2);
  search_edit_->setFocus();
  search_edit_->selectAll();
}

void HelpWindow::search(const QString& words) {
  // Puts the words in the field too, so it matches the results when search() is called from
  // outside the window.
  search_edit_->setText(words);
  results_->clear();
  for (const HelpPage* p : library_.search(words.toStdString())) {
    auto* item = new QListWidgetItem(q(p->title));
    item->setData(kTopicRole, q(p->topic));
    results_->addItem(item);
  }
  if (results_->count() == 0) results_->addItem(QStringLiteral("(no page holds these words)"));
}

void HelpWindow::follow_link(const QUrl& link) {
  // A relative link takes scheme and folder from the page shown. If no page has been opened yet it
  // stays relative and has no scheme, which the next test also treats as a help page.
  const QUrl url = browser_->source().resolved(link);
  // Anything with a scheme other than a local file, such as a web address, goes to the desktop's
  // own program.
  if (!url.isLocalFile() && !url.scheme().isEmpty()) {
    QDesktopServices::openUrl(url);
    return;
  }
  // A link that is only "#cusps" has no path and means the current page: on "houses.html" the name
  // becomes "houses.html", and the page is opened again at that anchor.
  QString name = link.path().isEmpty() ? browser_->source().fileName() : link.fileName();
  // No page has a name here, for instance when a message is shown before any page was opened, so
  // the browser just scrolls within the text it has.
  if (name.isEmpty() && !link.fragment().isEmpty()) {
    browser_->scrollToAnchor(link.fragment());
    return;
  }
  if (name.endsWith(QStringLiteral(".html"))) name.chop(5);
  if (const HelpPage* p = library_.by_topic(name.toStdString()))
    return open_page(*p, link.fragment());
  show_message(QStringLiteral("Help page missing"),
               QStringLiteral("The link leads to %1, which is not in %2.")
                   .arg(name + QStringLiteral(".html"), q(library_.folder())));
}

void bind_help_commands(MainFrame& frame) {
  // All the handlers below share this one pointer. The QPointer turns null when the window is
  // deleted, and the next help command then creates a new one. The frame is the parent, so the
  // window does not outlive it.
  auto window = std::make_shared<QPointer<HelpWindow>>();
  auto help = [window, &frame]() -> HelpWindow& {
    if (!*window) *window = new HelpWindow({}, &frame);
    return **window;
  };
  frame.help = [help](int context) { help().show_context(context); };
  frame.commands().bind(kCmdHelpContents, [help] { help().show_contents(); });
  frame.commands().bind(kCmdHelpSearch, [help] { help().show_search(); });
  frame.commands().bind(kCmdHelpOnHelp,
                        [help] { help().show_topic(QString::fromUtf8(kUsingHelpTopic)); });
  frame.commands().bind(kCmdAstrologyHelp, [&frame] {
    files::ui::HelperFileActions actions;
    // The frame's hooks are read when a button is pressed: they may be bound after the window
    // opened.
    actions.view = [&frame](const std::string& path, const files::FILE_LIST_ENTRY* e) {
      if (frame.file_actions().view_text) frame.file_actions().view_text(path, e);
    };
    actions.can_view = [&frame] { return bool(frame.file_actions().view_text); };
    actions.print = [&frame](const std::string& path, const files::FILE_LIST_ENTRY* e) {
      if (frame.file_actions().print_text) frame.file_actions().print_text(path, e);
    };
    actions.can_print = [&frame] { return bool(frame.file_actions().print_text); };
    actions.convert = [&frame](const std::string& path, const files::FILE_LIST_ENTRY* e) {
      if (frame.file_actions().convert_text) frame.file_actions().convert_text(path, e);
    };
    actions.can_convert = [&frame] { return bool(frame.file_actions().convert_text); };
    // Goes through show_help() and not a copy of the hook, so a hook bound later is used and a
    // missing one gets its message.
    actions.help = [&frame](int context) { frame.show_help(context); };
    auto* w = files::ui::HelperFilesWindow::open(platform::directories().help, actions);
    if (w) frame.add_child(w, QStringLiteral("VELMO-Helper Files"));
  });
}

}  // namespace velmo::shell::ui

// The helper files window.
#include "app/files/ui/helper_files_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::files::ui {

// Opens a list of helper files read from a catalogue and hands the chosen ones to callbacks
// supplied by the caller. open() builds the window only when the catalogue has at least one entry.
// The constructor adds one list row per entry in the same order, so a row number is also an index
// into entries_. The view, print and convert handlers check the rows and the availability of their
// callback, turn each row into a path and a FILE_LIST_ENTRY, and pass both on.
HelperFilesWindow* HelperFilesWindow::open(const std::string& help_directory,
                                           HelperFileActions actions, QWidget* parent) {
  auto entries = read_helper_catalogue(help_directory);
  // Returns without a box of its own, relying on the reader to have reported the failure; a
  // catalogue that was read but holds no entries gets its message below.
  if (!entries) return nullptr;
  if (entries->empty()) {
    platform::alert_box_ext("Error!", platform::kIconExclamation, "%s lists no helper files.",
                            platform::join_path(help_directory, kHelperCatalogueName).c_str());
    return nullptr;
  }
  // The caller gets a plain pointer and owns the window, unless a parent was given, which then
  // deletes it.
  return new HelperFilesWindow(help_directory, std::move(*entries), std::move(actions), parent);
}

HelperFilesWindow::HelperFilesWindow(const std::string& help_directory,
                                     std::vector<HelperEntry> entries, HelperFileActions actions,
                                     QWidget* parent)
    : QWidget(parent),
      directory_(help_directory),
      entries_(std::move(entries)),
      actions_(std::move(actions)) {
  setWindowTitle(QStringLiteral("VELMO-Helper Files"));
  auto* label = new QLabel(QStringLiteral("Select &Files."));
  list_ = new QListWidget;
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The mnemonic in the label, Alt+F, moves the focus to the list through this buddy link.
  label->setBuddy(list_);
  for (const HelperEntry& e : entries_) list_->addItem(QString::fromStdString(e.title));
  // Viewing works on the current row while printing and converting work on the selection, so both
  // are cleared at the start.
  list_->setCurrentRow(-1);
  list_->clearSelection();

  auto* view = new QPushButton(QStringLiteral("View File"));
  auto* print = new QPushButton(QStringLiteral("Print Files"));
  auto* convert = new QPushButton(QStringLiteral("Convert Files."));
  auto* help = new QPushButton(QStringLiteral("Help"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setDefault(true);
  // The tests look the buttons up by these names, so renaming one breaks them.
  view->setObjectName(QStringLiteral("view"));
  print->setObjectName(QStringLiteral("print"));
  convert->setObjectName(QStringLiteral("convert"));
  help->setObjectName(QStringLiteral("help"));
  cancel->setObjectName(QStringLiteral("cancel"));

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {view, print, convert, help, cancel}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(list_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  connect(view, &QPushButton::clicked, this, &HelperFilesWindow::view_current);
  connect(print, &QPushButton::clicked, this, &HelperFilesWindow::print_selected);
  connect(convert, &QPushButton::clicked, this, &HelperFilesWindow::convert_selected);
  connect(help, &QPushButton::clicked, this, [this] {
    // The help callback is optional; without it the button does nothing.
    if (actions_.help) actions_.help(kHelperFilesHelpContext);
  });
  // The window lives in an MDI child: closing the child closes it.
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (QWidget* w = parentWidget())
      w->close();
    else
      close();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The item only guards the call: view_current() reads the list's current row, which the mouse
    // press has already moved to that item.
    if (item && list_->row(item) >= 0) view_current();
  });
}

// The index is not checked here, so callers pass a row of the list, never the -1 that stands for
// no current row.
std::string HelperFilesWindow::path_of(int index) const {
  return platform::join_path(directory_, entries_[static_cast<std::size_t>(index)].file_name);
}

FILE_LIST_ENTRY HelperFilesWindow::entry_for(int index) const {
  const HelperEntry& h = entries_[static_cast<std::size_t>(index)];
  FILE_LIST_ENTRY e;
  // substr counts bytes and takes a shorter title whole, so only text beyond the entry's limit is
  // lost.
  e.name = h.title.substr(0, kEntryTextLimit);
  e.comments = kHelperFileComment;
  e.file_name = h.file_name.substr(0, kEntryFileNameLimit);
  e.chart_type = -1;  // shown as "Help" in page headers
  return e;
}

std::vector<int> HelperFilesWindow::selected_rows() const {
  std::vector<int> rows;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) rows.push_back(i);
  return rows;  // list order, whatever order they were selected in
}

// An empty `can` counts the same as one that returns false. It is tested first because calling an
// empty std::function throws. On false the box has been shown and the caller simply returns.
bool HelperFilesWindow::available(const std::function<bool()>& can, const char* what) {
  if (can && can()) return true;
  platform::alert_box_ext("VELMO-Helper Files", platform::kIconInformation,
                          "%s is not available yet.", what);
  return false;
}

void HelperFilesWindow::view_current() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(entries_.size())) {
    platform::alert("", "No Files Selected!", platform::kBoxOk | platform::kIconInformation);
    return;
  }
  // A row can lack a file name, for example when the catalogue's count is larger than its list.
  // Row 2 is then reported as Item 3, since the message counts from 1.
  if (entries_[static_cast<std::size_t>(row)].file_name.empty()) {
    platform::alert_box_ext("Error!", platform::kIconExclamation,
                            "Item %d of %s names no helper file.", row + 1,
                            platform::join_path(directory_, kHelperCatalogueName).c_str());
    return;
  }
  if (!available(actions_.can_view, "Viewing a helper file (the text viewer)")) return;
  const FILE_LIST_ENTRY e = entry_for(row);
  // The callback gets a pointer to a local, valid only until the call returns; one that needs the
  // entry for longer must copy it.
  actions_.view(path_of(row), &e);
}

void HelperFilesWindow::print_selected() {
  if (!available(actions_.can_print, "Printing helper files")) return;
  std::vector<int> rows = selected_rows();
  // Rows without a file name are dropped silently. With rows 0 and 2 selected and row 2 unnamed,
  // only row 0 is printed; with row 2 alone, the message is the same as for no selection.
  std::erase_if(rows,
                [this](int r) { return entries_[static_cast<std::size_t>(r)].file_name.empty(); });
  if (rows.empty()) {
    platform::alert("", "No Files Selected!", platform::kBoxOk | platform::kIconInformation);
    return;
  }
  for (int r : rows) {
    const FILE_LIST_ENTRY e = entry_for(r);
    actions_.print(path_of(r), &e);
  }
}

// Takes the same steps as print_selected() with the convert callbacks, so a change to the row
// filter belongs in both.
void HelperFilesWindow::convert_selected() {
  if (!available(actions_.can_convert, "Converting helper files")) return;
  std::vector<int> rows = selected_rows();
  std::erase_if(rows,
                [this](int r) { return entries_[static_cast<std::size_t>(r)].file_name.empty(); });
  if (rows.empty()) {
    platform::alert("", "No Files Selected!", platform::kBoxOk | platform::kIconInformation);
    return;
  }
  for (int r : rows) {
    const FILE_LIST_ENTRY e = entry_for(r);
    actions_.convert(path_of(r), &e);
  }
}

}  // namespace velmo::files::ui

// The chart file list's dialogs.
#include "app/files/ui/chart_file_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/code_page.h"

namespace velmo::files::ui {
namespace {

// Help contexts of the dialogs.
constexpr int kHelpFileName = 1201;
// These numbers are handed to the function held by QtChartFileDialogs::help(), so a change here
// must be matched by whatever that function opens for each context.
constexpr int kHelpFileKill = 1202;
constexpr int kHelpFileEdit = 1203;
constexpr int kHelpQuit = 1204;

// List entries hold their text in the ANSI code page while Qt works in Unicode, so text passes
// through UTF-8 on its way to the screen; to_ansi() takes the same route back.
QString ansi(const std::string& s) {
  return QString::fromStdString(platform::ansi_to_utf8(s));
}

std::string to_ansi(const QString& s) {
  return platform::utf8_to_ansi(s.toStdString());
}

// Used for values the user may select and copy but not edit.
QLabel* value_label(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// The handler is looked up at the click, not when the dialog is built, so it may be installed or
// replaced later. An empty std::function would throw when called, hence the test; without a
// handler the button does nothing. Help emits helpRequested only, so the dialog stays open.
void add_help(QDialogButtonBox* buttons, int context) {
  buttons->addButton(QDialogButtonBox::Help);
  QObject::connect(buttons, &QDialogButtonBox::helpRequested, [context] {
    if (QtChartFileDialogs::help()) QtChartFileDialogs::help()(context);
  });
}

// FILE_NAME and FILE_EDIT share their form: name, comments, type (and the file name when edited).
std::optional<NameAnswer> name_dialog(QWidget* parent, const QString& caption,
                                      const std::string& name, const std::string& comments,
                                      const std::string& type_name, const std::string* file_name,
                                      int help_context) {
  // The dialog lives on the stack and owns its widgets, so the line edits can still be read after
  // exec() returns and are destroyed with it on every return path.
  QDialog d(parent);
  d.setWindowTitle(caption);
  auto* form = new QFormLayout;
  auto* name_edit = new QLineEdit(ansi(name), &d);
  name_edit->setObjectName(QStringLiteral("name"));
  // This limits characters while typing; the limit on the stored bytes is applied after the
  // conversion below.
  name_edit->setMaxLength(static_cast<int>(kEntryTextLimit));
  auto* comments_edit = new QLineEdit(ansi(comments), &d);
  comments_edit->setObjectName(QStringLiteral("comments"));
  comments_edit->setMaxLength(static_cast<int>(kEntryTextLimit));
  name_edit->setMinimumWidth(name_edit->fontMetrics().averageCharWidth() * 44);
  form->addRow(QStringLiteral("&Name:"), name_edit);
  form->addRow(QStringLiteral("&Comments:"), comments_edit);
  form->addRow(QStringLiteral("Chart Type:"), value_label(ansi(type_name), &d));
  // A null file_name means the chart is only now being named, and the row is left out.
  if (file_name) form->addRow(QStringLiteral("File Name:"), value_label(ansi(*file_name), &d));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  add_help(buttons, help_context);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // With the whole name selected, typing replaces the suggestion at once.
  name_edit->selectAll();
  // Cancel, Escape and closing the window all end here, and the caller gets no answer rather than
  // empty texts.
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  NameAnswer a;
  a.name = to_ansi(name_edit->text());
  a.comments = to_ansi(comments_edit->text());
  // The entry's limit counts ANSI bytes, so it is enforced again on the converted text, whatever
  // length the conversion gave.
  if (a.name.size() > kEntryTextLimit) a.name.resize(kEntryTextLimit);
  if (a.comments.size() > kEntryTextLimit) a.comments.resize(kEntryTextLimit);
  return a;
}

}  // namespace

// Returning a reference to one static function lets the program install the handler by assignment,
// and every dialog object shares it.
std::function<void(int)>& QtChartFileDialogs::help() {
  static std::function<void(int)> h;
  return h;
}

std::optional<NameAnswer> QtChartFileDialogs::name_chart(const std::string& default_name,
                                                         const std::string& default_comments,
                                                         const std::string& type_name) {
  return name_dialog(parent_, QStringLiteral("Name For Chart in File List"), default_name,
                     default_comments, type_name, nullptr, kHelpFileName);
}

std::optional<NameAnswer> QtChartFileDialogs::edit_entry(const FILE_LIST_ENTRY& entry) {
  return name_dialog(parent_, QStringLiteral("Edit Name For Chart in File List."), entry.name,
                     entry.comments, chart_type_name(entry.chart_type), &entry.file_name,
                     kHelpFileEdit);
}

// The answer is kept in a local variable, not taken from the result of exec(), because two buttons
// accept the dialog and mean different things. The check box state is returned with any answer,
// Cancel included.
KillAnswer QtChartFileDialogs::confirm_kill(const FILE_LIST_ENTRY& entry, bool continue_to_ask) {
  QDialog d(parent_);
  d.setWindowTitle(QStringLiteral("OK To Delete File?"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Name:"), value_label(ansi(entry.name), &d));
  form->addRow(QStringLiteral("Comments:"), value_label(ansi(entry.comments), &d));
  form->addRow(QStringLiteral("Chart Type:"),
               value_label(QString::fromLatin1(chart_type_name(entry.chart_type)), &d));
  form->addRow(QStringLiteral("File Name:"), value_label(ansi(entry.file_name), &d));
  auto* ask = new QCheckBox(QStringLiteral("Continue To &Ask?"), &d);
  ask->setChecked(continue_to_ask);
  auto* buttons = new QDialogButtonBox(&d);
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK--Delete"), QDialogButtonBox::AcceptRole);
  QPushButton* no = buttons->addButton(QStringLiteral("&No--Don't"), QDialogButtonBox::NoRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  add_help(buttons, kHelpFileKill);
  // Starting at cancel covers the ways out that run neither lambda: the Cancel button, Escape and
  // closing the window.
  int button = kButtonCancel;
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    button = kButtonOk;
    d.accept();
  });
  // NoRole makes the button box emit rejected() as well, so reject() also runs on this click. The
  // answer still comes out as kButtonNo, since reject() does not touch the variable.
  QObject::connect(no, &QPushButton::clicked, &d, [&] {
    button = kButtonNo;
    d.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addWidget(ask);
  layout->addWidget(buttons);
  d.exec();
  return KillAnswer{button, ask->isChecked()};
}

// Works like confirm_kill(): the local variable carries the answer, and Yes is reported as
// kButtonOk. Callers must tell kButtonNo from kButtonCancel, because the text announces deletion
// for No alone.
int QtChartFileDialogs::quit_question() {
  QDialog d(parent_);
  d.setWindowTitle(QStringLiteral("Do You Want To Save File List?"));
  auto* layout = new QVBoxLayout(&d);
  auto* title = new QLabel(QStringLiteral("Do You Want To Save File List?"), &d);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  layout->addWidget(title);
  layout->addWidget(new QLabel(
      QStringLiteral("If You Choose No, All Files In File List \nWill Be Deleted!"), &d));
  auto* buttons = new QDialogButtonBox(&d);
  QPushButton* yes = buttons->addButton(QDialogButtonBox::Yes);
  QPushButton* no = buttons->addButton(QDialogButtonBox::No);
  buttons->addButton(QDialogButtonBox::Cancel);
  add_help(buttons, kHelpQuit);
  int button = kButtonCancel;
  QObject::connect(yes, &QPushButton::clicked, &d, [&] {
    button = kButtonOk;
    d.accept();
  });
  QObject::connect(no, &QPushButton::clicked, &d, [&] {
    button = kButtonNo;
    d.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  // Yes is both default and focused, so Enter or Space pressed at once chooses saving.
  yes->setDefault(true);
  yes->setFocus();
  layout->addWidget(buttons);
  d.exec();
  return button;
}

}  // namespace velmo::files::ui

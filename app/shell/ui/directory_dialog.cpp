// The Directory Setup dialog.
#include "app/shell/ui/directory_dialog.h"

#include <QDialog>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>

#include "platform/ini_file.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace velmo::shell::ui {

namespace {
// Lets the user edit the five program folders and applies the change at once. The dialog works on
// a copy of the directory set, and each row of a small table ties a label to one string of that
// copy and to its edit field. Only after OK are the fields copied back, written to the settings
// file and then used to set the directories up again.
constexpr int kFieldLimit = 145;
}

bool run_directory_dialog(QWidget* parent) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("DIRECTORIES"));
  d.setWindowTitle(QStringLiteral("Directory Setup"));
  // A copy, so Cancel leaves the directories in use untouched; the table below points into it.
  platform::DirectorySet dirs = platform::directories();
  auto* form = new QFormLayout;
  struct Field {
    const char* label;
    std::string* value;
    QLineEdit* edit = nullptr;
  } fields[] = {{"&Main Directory:", &dirs.main},
                {"&Help Directory:", &dirs.help},
                {"Data&base Directory:", &dirs.db},
                {"&Data Directory:", &dirs.data},
                {"&User Directory:", &dirs.user}};
  for (Field& f : fields) {
    auto* row = new QHBoxLayout;
    f.edit = new QLineEdit(QString::fromStdString(*f.value), &d);
    f.edit->setMaxLength(kFieldLimit);
    f.edit->setMinimumWidth(f.edit->fontMetrics().averageCharWidth() * 50);
    auto* browse = new QToolButton(&d);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QObject::tr("Choose the folder"));
    // The button's handler runs later, inside exec(), so it takes the edit pointer by value and
    // not the loop's reference.
    QLineEdit* edit = f.edit;
    QObject::connect(browse, &QToolButton::clicked, &d, [edit, &d] {
      const QString chosen = QFileDialog::getExistingDirectory(&d, QString(), edit->text());
      // A cancelled folder chooser returns an empty string, which must not wipe the typed path.
      if (!chosen.isEmpty()) edit->setText(chosen);
    });
    row->addWidget(f.edit, 1);
    row->addWidget(browse);
    auto* label = new QLabel(QString::fromLatin1(f.label), &d);
    // The buddy makes the label's Alt letter move the focus to its edit field.
    label->setBuddy(f.edit);
    form->addRow(label, row);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (d.exec() != QDialog::Accepted) return false;
  for (Field& f : fields) *f.value = f.edit->text().trimmed().toStdString();
  platform::IniFile settings(platform::settings_file_path());
  if (!platform::write_directories(settings, dirs)) {
    // A report with error 0 would show nothing, so a non-zero code stands in when errno is not
    // set.
    int error = errno ? errno : 13;
    platform::report_system_error(settings.path(), error);
    return false;
  }
  // Must follow the successful write: the set-up takes the folders from the same settings object.
  platform::set_up_directories(settings);
  return true;
}

}  // namespace velmo::shell::ui

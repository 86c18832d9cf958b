// The Utilities and Chart menu commands in the frame on the offscreen platform: the pick list
// made and the index rebuilt with the progress box, and a chart compiled from the menu whose new
// report is selected in the text list window; Cancel in the progress box stops the compile and
// leaves a list whose every entry has its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "app/compile/ui/compile_commands.h"
#include "app/db/birth_db.h"
#include "app/db/db_folder.h"
#include "app/db/db_utilities.h"
#include "app/db/location_rec.h"
#include "app/db/pick_list.h"
#include "app/db/ui/utility_commands.h"
#include "app/files/ui/file_list_model.h"
#include "app/files/ui/file_list_window.h"
#include "app/shell/startup.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/progress_box.h"
#include "app/shell/ui/tests/qt_test_app.h"
#include "platform/directories.h"
#include "platform/paths.h"
#include "platform/test_support/test_environment.h"

namespace velmo {
namespace {

chart::BIRTH_REC person(const char* name) {
  chart::BIRTH_REC r = db::cleared_birth_rec();
  r.name = name;
  r.birth_date = {3, 14, 1970};
  r.birth_time = {10, 30, 0};
  r.latitude = {51, 30, 'N'};
  r.longitude = {0, 7, 'W'};
  r.zone_index = 7;
  return r;
}

class DesktopCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ui::test_app();
    shell::start_up();
    velmo::testing::recorded_messages().clear();
    frame_ = std::make_unique<shell::ui::MainFrame>();
    frame_->open_file_list();
  }
  void TearDown() override { frame_.reset(); }

  // Accepts the next modal dialog (the naming dialog) once it is open.
  void accept_next_dialog() {
    auto* timer = new QTimer(frame_.get());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (d && d->isVisible() && !qobject_cast<shell::ui::ProgressBox*>(d)) {
          d->accept();
          timer->deleteLater();
          return;
        }
      }
    });
    timer->start(50);
  }

  std::unique_ptr<shell::ui::MainFrame> frame_;
};

TEST_F(DesktopCommands, MakingTheBirthPopupListsThePersonsAndReindexingKeepsThem) {
  const std::string dir = platform::directories().db;
  {
    db::BIRTH_DB birth(dir);
    ASSERT_EQ(birth.open(), 0);
    ASSERT_EQ(birth.add(person("Zed Last"), nullptr), 0);
    ASSERT_EQ(birth.add(person("Ann First"), nullptr), 0);
    birth.close();
  }
  EXPECT_EQ(db::ui::run_utility(*frame_, db::kPopupBirth), 0);
  std::vector<std::string> names;
  ASSERT_EQ(db::read_pick_block(platform::join_path(dir, db::kBirthPickList), 0, names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Ann First", "Zed Last"}));

  EXPECT_EQ(db::ui::run_utility(*frame_, db::kReindexBirth), 0);
  db::BIRTH_DB birth(dir);
  ASSERT_EQ(birth.open(), 0);
  chart::BIRTH_REC got;
  EXPECT_EQ(birth.get("Zed Last", got, nullptr), 0);
  birth.close();
}

TEST_F(DesktopCommands, ACompiledChartAppearsWithItsReportSelected) {
  shell::session().persons[0] = person("Menu Person");
  accept_next_dialog();
  ASSERT_TRUE(compile::ui::compile_from_menu(*frame_, shell::ui::kCmdNatalComplete));
  files::ui::FileListWindow* text = frame_->text_list();
  ASSERT_NE(text, nullptr);
  ASSERT_GE(text->current_slot(), 0);
  const files::FILE_LIST_ENTRY* e = frame_->file_list().list().entry(text->current_slot());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "Menu Person");
  EXPECT_NE(e->file_name.find(".OUT"), std::string::npos);
  EXPECT_TRUE(platform::file_exists(frame_->file_list().list().chart_path(*e)));
  ASSERT_NE(frame_->graphic_list(), nullptr);
  EXPECT_EQ(frame_->graphic_list()->rows(), 1);
}

TEST_F(DesktopCommands, CancelInTheProgressBoxStopsTheCompileAndKeepsTheListTrue) {
  shell::session().persons[0] = person("Stopped Person");
  accept_next_dialog();
  // Cancel once the naming is done and the compile is under way.
  QTimer::singleShot(250, [] { shell::ui::cancel_flag() = true; });
  EXPECT_FALSE(compile::ui::compile_from_menu(*frame_, shell::ui::kCmdNatalComplete));
  files::CHART_FILE_LIST& list = frame_->file_list().list();
  for (int slot = 0; slot < list.slot_count(); ++slot) {
    const files::FILE_LIST_ENTRY* e = list.entry(slot);
    if (e && e->used()) EXPECT_TRUE(platform::file_exists(list.chart_path(*e))) << e->file_name;
  }
}

}  // namespace
}  // namespace velmo

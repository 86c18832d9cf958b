/*
 * Connects the frame's data entry and chart option commands to modal dialogs. A person or
 * rectification edit starts from the session's records, and its result goes back there just when
 * the dialog is accepted, so a cancel leaves the session as it was. The option dialogs work on
 * their own records, so nothing is copied back for them here. The same call points the dialogs'
 * help hook at the frame.
 */
#include "app/chart/ui/data_entry_commands.h"

#include "app/chart/ui/birth_dialog.h"
#include "app/chart/ui/dialog_help.h"
#include "app/chart/ui/options_dialog.h"
#include "app/chart/ui/rect_dialog.h"
#include "app/chart/ui/trans_data_dialog.h"
#include "app/shell/startup.h"
#include "app/shell/ui/main_frame.h"

namespace velmo::chart::ui {

namespace {

// The dialog works on copies; only OK puts them back into the session.
void edit_person(shell::ui::MainFrame& frame, BirthDialog::Person who, int index) {
  shell::SessionData& session = shell::session();
  BirthDialog dialog(who, session.persons[static_cast<std::size_t>(index)],
                     session.rect[static_cast<std::size_t>(index)], &frame);
  if (dialog.exec() != QDialog::Accepted) return;
  session.persons[static_cast<std::size_t>(index)] = dialog.record();
  // The event dialog brings back no rectification, so that record is left alone.
  if (who != BirthDialog::Person::kEvent)
    session.rect[static_cast<std::size_t>(index)] = dialog.rect();
  // The three dialogs share this single location, so the place of the last one accepted replaces
  // the one before.
  const auto place = db::encode_location_rec(dialog.place());
  std::copy(place.begin(), place.end(), session.location.begin());
}

void edit_rectification(shell::ui::MainFrame& frame, int index) {
  shell::SessionData& session = shell::session();
  RECT_REC rect = session.rect[static_cast<std::size_t>(index)];
  if (run_rect_dialog(rect, session.persons[static_cast<std::size_t>(index)].birth_time, &frame))
    session.rect[static_cast<std::size_t>(index)] = rect;
}

}  // namespace

void bind_data_entry_commands(shell::ui::MainFrame& frame) {
  using namespace shell::ui;
  // The hook and the bindings below hold the frame by reference, so the frame must outlive them.
  help_handler() = [&frame](int context) { frame.show_help(context); };
  CommandTable& c = frame.commands();
  c.bind(kCmdBirthInfo, [&frame] { edit_person(frame, BirthDialog::Person::kFirst, 0); });
  c.bind(kCmdCompatInfo, [&frame] { edit_person(frame, BirthDialog::Person::kSecond, 1); });
  c.bind(kCmdTransitInfo, [&frame] { edit_person(frame, BirthDialog::Person::kEvent, 2); });
  c.bind(kCmdTransitData, [&frame] {
    TRANS_DATA rec = shell::session().transit;
    if (run_trans_data_dialog(rec, &frame)) shell::session().transit = rec;
  });
  c.bind(kCmdBirthRect, [&frame] { edit_rectification(frame, 0); });
  c.bind(kCmdCompatRect, [&frame] { edit_rectification(frame, 1); });
  // The command number is captured by value, because the loop variable is gone when the command
  // runs.
  for (int command :
       {kCmdNatalOptions, kCmdCompatOptions, kCmdTransitOptions, kCmdProgressionOptions,
        kCmdCompositeOptions, kCmdRelocationOptions, kCmdNumericOptions})
    c.bind(command, [&frame, command] { run_options_dialog(command, &frame); });
}

}  // namespace velmo::chart::ui

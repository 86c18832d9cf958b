/*
 * Builds the entry dialog for a person or an event and moves its data between the widgets and two
 * working records: rec_ for the name, sex, date and time, and place_ for the location, coordinates
 * and zone. The show methods write the records to the widgets while showing_ is set, which makes
 * the change handlers return at once. read_fields goes the other way: it checks the entries, then
 * copies place_ back into rec_. Choosing a location fetches it from the database and proposes a
 * time zone for the typed date. The database menus work on the same records, so the widgets are
 * read before the items that need them.
 */
#include "app/chart/ui/birth_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/chart/birth_checks.h"
#include "app/chart/ui/dialog_help.h"
#include "app/chart/ui/rect_dialog.h"
#include "app/db/birth_db.h"
#include "app/db/db_folder.h"
#include "app/db/db_menus.h"
#include "app/db/key_compare.h"
#include "app/db/location_db.h"
#include "app/db/location_lists.h"
#include "app/db/pick_list.h"
#include "app/db/time_zones.h"
#include "app/timezone/place_zones.h"
#include "app/timezone/zone_check.h"
#include "app/timezone/zone_proposal.h"
#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/progress.h"

namespace velmo::chart::ui {

namespace {

// The records and the database hold ANSI text, while Qt holds Unicode, so both directions pass
// through UTF-8; utf8_to_ansi is the way back.
QString from_ansi(const std::string& text) {
  return QString::fromStdString(platform::ansi_to_utf8(text));
}

// The order of the items matters: the callers read index 1 as Female, PM, East or South and index
// 0 as the opposite.
QComboBox* list_combo(const std::initializer_list<const char*>& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const char* item : items) combo->addItem(QString::fromLatin1(item));
  return combo;
}

// An editable combo whose list completes what is typed: "New Y" offers "New York".
QComboBox* editable_combo(int max_length, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // Must come first: a combo has no line edit until it is editable, and the calls below use
  // lineEdit().
  combo->setEditable(true);
  // Without this, Enter would add the typed text to the list as a new item.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->lineEdit()->setMaxLength(max_length);
  // The completer keeps its own copy of the names: the combo then maps a chosen completion to
  // its item by the text.
  auto* completer = new QCompleter(new QStringListModel(combo), combo);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  // On the field itself, so that the combo does not also map the choice to one of its items.
  combo->lineEdit()->setCompleter(completer);
  // The width is taken from 24 characters, not from the longest item, so a refilled list does not
  // stretch the dialog.
  combo->setMinimumContentsLength(24);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return combo;
}

void fill_combo(QComboBox* combo, const std::vector<std::string>& items) {
  QStringList names;
  for (const std::string& item : items) names << from_ansi(item);
  // The same list is left alone: refilling it would reset an open completion under the user
  // (Enter in the popup first ends the editing, which refreshes the lists, then completes).
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  if (shown == names) return;
  // The typed text is saved because clear() empties the field, and adding items to an empty combo
  // selects the first one, which would put a name there that nobody chose.
  const QString text = combo->currentText();
  combo->clear();
  combo->addItems(names);
  // The completer works on its own model, so it has to get the new names too; otherwise it would
  // go on offering the old list.
  if (auto* m = qobject_cast<QStringListModel*>(combo->lineEdit()->completer()->model()))
    m->setStringList(names);
  combo->setEditText(text);
}

// Selects the first item that begins with the text, or puts the text into the edit field.
void select_text(QComboBox* combo, const std::string& ansi) {
  const QString text = from_ansi(ansi);
  int found = -1;
  // An empty text is skipped because every string starts with it, and the first item would be
  // selected.
  if (!text.isEmpty())
    for (int i = 0; i < combo->count(); ++i)
      if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
        found = i;
        break;
      }
  if (found >= 0) {
    combo->setCurrentIndex(found);
  } else {
    // The index is cleared before the text is set: on an editable combo, index -1 also empties the
    // field.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
  }
}

}  // namespace

QString BirthDialog::caption_of(Person person) {
  switch (person) {
    case Person::kFirst:
      return QStringLiteral("Birth Information.");
    case Person::kSecond:
      return QStringLiteral("Compatibility Birth Information.");
    case Person::kEvent:
      return QStringLiteral("Transits Information.");
  }
  return {};
}

BirthDialog::BirthDialog(Person person, const BIRTH_REC& rec, const RECT_REC& rect, QWidget* parent)
    : QDialog(parent), person_(person), rec_(rec), rect_(rect) {
  setWindowTitle(caption_of(person));
  const platform::DirectorySet& dirs = platform::directories();
  // For an event, birth_db_ and birth_menu_model_ stay null; the methods that use them test for
  // that.
  if (person_ != Person::kEvent) {
    birth_db_ = std::make_unique<db::BIRTH_DB>(dirs.db);
    birth_db_->open();  // a database that cannot be opened has said why; the menu items fail
    birth_menu_model_ = std::make_unique<db::BirthDbMenu>(*birth_db_);
  }
  location_db_ = std::make_unique<db::LOCATION_DB>(dirs.db);
  location_db_->open(true);
  location_menu_model_ = std::make_unique<db::LocationDbMenu>(*location_db_);
  zones_ = std::make_unique<timezone::PlaceZones>();
  // Kept until the end of the constructor, because the label that shows it does not exist before
  // build().
  std::string zone_error;
  zones_->load(dirs.db, dirs.main, zone_error);

  // A record without directions gets North and West here, before location_of copies the place out
  // of it, so that rec_ and place_ start out equal.
  if (rec_.latitude.direction == 0) rec_.latitude.direction = 'N';
  if (rec_.longitude.direction == 0) rec_.longitude.direction = 'W';
  place_ = db::location_of(rec_);
  build();
  fill_names();
  // An empty record opens on today's date.
  const BirthEntryValues values = birth_entry_values(rec_, today());
  // Writes the opening values back, so that rec_ already holds what the fields show, even if the
  // user changes nothing.
  apply_birth_fields(values, rec_);
  show_record();
  if (!zone_error.empty()) zone_text_->setText(QString::fromStdString(zone_error));
}

BirthDialog::~BirthDialog() {
  if (birth_db_) birth_db_->close();
  if (location_db_) location_db_->close();
}

// The pointer is null until build() has created the field; an index outside the table makes at()
// throw.
QLineEdit* BirthDialog::field(int birth_field) const {
  return fields_.at(static_cast<std::size_t>(birth_field));
}

void BirthDialog::build() {
  auto* layout = new QVBoxLayout(this);
  // Creates a number field and enters it in fields_ under its field index. The layout code below
  // depends on that: number() has to run before field() is called for the same index.
  const auto number = [this](int f, int width, const char* name) {
    auto* edit = new QLineEdit(this);
    const FieldRange& r = birth_field_range(f);
    // The validator only keeps letters out; the range is checked on OK with its message.
    edit->setValidator(new QIntValidator(r.minimum < 0 ? -9999 : 0, 99999, edit));
    // Five characters hold both ends of the validator's range, -9999 and 99999.
    edit->setMaxLength(5);
    // The width counts digits: a field of width 2 gets the room of two zeros plus 16 pixels for
    // frame and margins.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * width + 16);
    edit->setObjectName(QLatin1String(name));
    fields_[static_cast<std::size_t>(f)] = edit;
    return edit;
  };
  const auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    // The buddy makes the label's underlined letter move the focus to the field.
    l->setBuddy(buddy);
    return l;
  };

  // The person.
  auto* who = new QGroupBox(person_ == Person::kEvent ? tr("Event") : tr("Person"), this);
  auto* wg = new QGridLayout(who);
  name_ = editable_combo(static_cast<int>(db::kNameChars), this);
  name_->setObjectName(QStringLiteral("name"));
  wg->addWidget(label(person_ == Person::kEvent ? "&Event of Interest:" : "&Name:", name_), 0, 0);
  wg->addWidget(name_, 0, 1, 1, 3);
  // sex_ stays null for an event, so each later use of it is guarded.
  if (person_ != Person::kEvent) {
    sex_ = list_combo({"Male", "Female"}, this);
    sex_->setObjectName(QStringLiteral("sex"));
    wg->addWidget(label("Se&x:", sex_), 0, 4);
    wg->addWidget(sex_, 0, 5);
  }
  layout->addWidget(who);

  // Date and time.
  auto* when = new QGroupBox(tr("Date and time (local clock)"), this);
  auto* tg = new QHBoxLayout(when);
  // The label's argument creates the field, and the next line places it; the two statements cannot
  // be swapped.
  tg->addWidget(label("&Month:", number(kFieldMonth, 2, "month")));
  tg->addWidget(field(kFieldMonth));
  tg->addWidget(label("&Day:", number(kFieldDay, 2, "day")));
  tg->addWidget(field(kFieldDay));
  tg->addWidget(label("&Year:", number(kFieldYear, 5, "year")));
  tg->addWidget(field(kFieldYear));
  tg->addSpacing(16);
  tg->addWidget(label("Ho&ur:", number(kFieldHour, 2, "hour")));
  tg->addWidget(field(kFieldHour));
  tg->addWidget(label("M&inute:", number(kFieldMinute, 2, "minute")));
  tg->addWidget(field(kFieldMinute));
  ampm_ = list_combo({"AM", "PM"}, this);
  ampm_->setObjectName(QStringLiteral("ampm"));
  ampm_->setAccessibleName(QStringLiteral("AM or PM"));
  tg->addWidget(ampm_);
  tg->addStretch(1);
  layout->addWidget(when);

  // The place.
  auto* where = new QGroupBox(tr("Place"), this);
  auto* pg = new QGridLayout(where);
  country_ = editable_combo(static_cast<int>(db::kCountryChars), this);
  country_->setObjectName(QStringLiteral("country"));
  state_ = editable_combo(static_cast<int>(db::kStateChars), this);
  state_->setObjectName(QStringLiteral("state"));
  location_ = editable_combo(static_cast<int>(db::kLocationChars), this);
  location_->setObjectName(QStringLiteral("location"));
  pg->addWidget(label("&Country:", country_), 0, 0);
  pg->addWidget(country_, 0, 1, 1, 4);
  pg->addWidget(label("S&tate:", state_), 1, 0);
  pg->addWidget(state_, 1, 1, 1, 4);
  pg->addWidget(label("&Location:", location_), 2, 0);
  pg->addWidget(location_, 2, 1, 1, 4);
  pg->addWidget(label("Lon&gitude:", number(kFieldLongitudeDegrees, 3, "lon_deg")), 3, 0);
  pg->addWidget(field(kFieldLongitudeDegrees), 3, 1);
  pg->addWidget(number(kFieldLongitudeMinutes, 2, "lon_min"), 3, 2);
  // The degrees and minutes share one visible label, so each gets a name of its own for screen
  // readers.
  field(kFieldLongitudeDegrees)->setAccessibleName(QStringLiteral("Longitude degrees"));
  field(kFieldLongitudeMinutes)->setAccessibleName(QStringLiteral("Longitude minutes"));
  east_west_ = list_combo({"West", "East"}, this);
  east_west_->setObjectName(QStringLiteral("east_west"));
  pg->addWidget(east_west_, 3, 3);
  pg->addWidget(label("L&atitude:", number(kFieldLatitudeDegrees, 3, "lat_deg")), 4, 0);
  pg->addWidget(field(kFieldLatitudeDegrees), 4, 1);
  pg->addWidget(number(kFieldLatitudeMinutes, 2, "lat_min"), 4, 2);
  field(kFieldLatitudeDegrees)->setAccessibleName(QStringLiteral("Latitude degrees"));
  field(kFieldLatitudeMinutes)->setAccessibleName(QStringLiteral("Latitude minutes"));
  north_south_ = list_combo({"North", "South"}, this);
  north_south_->setObjectName(QStringLiteral("north_south"));
  pg->addWidget(north_south_, 4, 3);
  pg->setColumnStretch(4, 1);
  layout->addWidget(where);

  // The time zone.
  auto* zone_box = new QGroupBox(tr("Time zone"), this);
  auto* zg = new QGridLayout(zone_box);
  // Items are added in index order, so the combo's current index is the zone_index of the place
  // and needs no translation. The same holds for the special codes below.
  zone_ = new QComboBox(this);
  for (int i = 0; i < db::kTimeZoneCount; ++i)
    zone_->addItem(QString::fromLatin1(db::time_zone_name(i)));
  zone_->setObjectName(QStringLiteral("zone"));
  special_ = new QComboBox(this);
  for (int i = 0; i < db::kSpecialCodeCount; ++i)
    special_->addItem(QString::fromLatin1(db::special_code_name(i)));
  special_->setObjectName(QStringLiteral("special"));
  zg->addWidget(label("Time &Zone:", zone_), 0, 0);
  zg->addWidget(zone_, 0, 1);
  zg->addWidget(label("S&pecial Code:", special_), 0, 2);
  zg->addWidget(special_, 0, 3);
  zg->addWidget(label("GMT O&ffset:", number(kFieldOffsetHours, 3, "offset_hours")), 1, 0);
  // Created without a parent: addLayout() below hands it to the grid, which then owns it.
  auto* offset = new QHBoxLayout;
  offset->addWidget(field(kFieldOffsetHours));
  offset->addWidget(new QLabel(tr("hours"), this));
  offset->addWidget(number(kFieldOffsetMinutes, 2, "offset_minutes"));
  offset->addWidget(new QLabel(tr("minutes (added to local time)"), this));
  offset->addStretch(1);
  zg->addLayout(offset, 1, 1, 1, 3);
  zone_text_ = new QLabel(this);
  zone_text_->setObjectName(QStringLiteral("zone_text"));
  zone_text_->setWordWrap(true);
  zone_text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  zone_text_->setMinimumWidth(520);
  // Room for the explanation of a proposed zone, so that the fields above keep their height.
  zone_text_->setMinimumHeight(zone_text_->fontMetrics().lineSpacing() * 4);
  zone_text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  zg->addWidget(zone_text_, 2, 0, 1, 4);
  layout->addWidget(zone_box);

  // Buttons.
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  if (person_ != Person::kEvent) {
    birth_button_ = buttons->addButton(tr("&Birth DB Menu"), QDialogButtonBox::ActionRole);
    birth_button_->setObjectName(QStringLiteral("birth_db_menu"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would press the
    // focused one. With this off, Enter stays with OK.
    birth_button_->setAutoDefault(false);
    rect_button_ = buttons->addButton(tr("Birth &Rectification"), QDialogButtonBox::ActionRole);
    rect_button_->setObjectName(QStringLiteral("rectification"));
    rect_button_->setAutoDefault(false);
    // The menu is built again on each click, so its enabled items match what the fields show at
    // that moment.
    connect(birth_button_, &QPushButton::clicked, this,
            [this] { birth_menu()->exec(mapToGlobal(QPoint(width() / 3, height() / 3))); });
    connect(rect_button_, &QPushButton::clicked, this, [this] { open_rectification(); });
  }
  location_button_ = buttons->addButton(tr("Location D&B Menu"), QDialogButtonBox::ActionRole);
  // The shortcut letter depends on the kind of dialog: B belongs to the Birth DB button when there
  // is one, and E to the "Event of Interest" label when there is none.
  if (person_ != Person::kEvent) location_button_->setText(tr("Location DB M&enu"));
  location_button_->setObjectName(QStringLiteral("location_db_menu"));
  location_button_->setAutoDefault(false);
  connect(location_button_, &QPushButton::clicked, this,
          [this] { location_menu()->exec(mapToGlobal(QPoint(width() / 3, height() / 3))); });
  // Enter, Escape and F1 are the keys of these three; no letters that the fields' labels use.
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  buttons->button(QDialogButtonBox::Help)->setText(tr("Help"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &BirthDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &BirthDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { help(); });
  layout->addWidget(buttons);

  // Enter that picks a completion must not also confirm the dialog: the completer hands the
  // key on to the field after choosing.
  for (QComboBox* c : {name_, country_, state_, location_}) {
    // Both popups are watched, the completer's and the combo's own drop-down list, since Enter can
    // pick an item in either.
    c->lineEdit()->completer()->popup()->installEventFilter(this);
    c->view()->installEventFilter(this);
  }

  // Reactions.
  // A completion picked from the popup is a choice from the list.
  const auto on_completion = [this](QComboBox* combo, auto handler) {
    connect(combo->lineEdit()->completer(), qOverload<const QString&>(&QCompleter::activated), this,
            [this, combo, handler](const QString& text) {
              // The completer belongs to the line edit, so the combo does not learn of the choice
              // by itself. The index is set before the handler runs, because the handlers read the
              // combo's current text.
              const int i = combo->findText(text);
              if (i >= 0) combo->setCurrentIndex(i);
              (this->*handler)(text);
            });
  };
  on_completion(name_, &BirthDialog::name_chosen);
  on_completion(country_, &BirthDialog::country_chosen);
  on_completion(state_, &BirthDialog::state_chosen);
  on_completion(location_, &BirthDialog::location_chosen);
  // textActivated comes from user choices only, not from setCurrentIndex() in code. The name has
  // no editingFinished handler, so a name that is merely typed does not fetch a record and replace
  // the entries.
  connect(name_, &QComboBox::textActivated, this, [this](const QString& t) { name_chosen(t); });
  connect(country_, &QComboBox::textActivated, this, [this](const QString&) { country_left(); });
  // editingFinished fires on Enter and on leaving the field, also when nothing was changed;
  // country_left compares the text with place_ to ignore those calls.
  connect(country_->lineEdit(), &QLineEdit::editingFinished, this, [this] { country_left(); });
  connect(state_, &QComboBox::textActivated, this, [this](const QString&) { state_left(); });
  connect(state_->lineEdit(), &QLineEdit::editingFinished, this, [this] { state_left(); });
  connect(location_, &QComboBox::textActivated, this,
          [this](const QString& t) { location_chosen(t); });
  connect(location_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { location_chosen(location_->currentText()); });
  // activated is a user signal as well, so the index changes made by show_place do not start
  // another recalculation.
  connect(zone_, &QComboBox::activated, this, [this](int) { recompute_offset(); });
  connect(special_, &QComboBox::activated, this, [this](int) { recompute_offset(); });

  // Tab order: down the dialog, the way it reads.
  QWidget* order[] = {name_,
                      sex_,
                      field(kFieldMonth),
                      field(kFieldDay),
                      field(kFieldYear),
                      field(kFieldHour),
                      field(kFieldMinute),
                      ampm_,
                      country_,
                      state_,
                      location_,
                      field(kFieldLongitudeDegrees),
                      field(kFieldLongitudeMinutes),
                      east_west_,
                      field(kFieldLatitudeDegrees),
                      field(kFieldLatitudeMinutes),
                      north_south_,
                      zone_,
                      special_,
                      field(kFieldOffsetHours),
                      field(kFieldOffsetMinutes)};
  QWidget* previous = nullptr;
  for (QWidget* w : order) {
    // The sex list is null for an event; the chain then runs from the name straight to the month.
    if (!w) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  name_->setFocus();
}

// Loads the names from block 0 of the pick list file. Without that file the list becomes empty,
// while the text in the field stays.
void BirthDialog::fill_names() {
  if (person_ == Person::kEvent || !birth_db_) return;
  std::vector<std::string> names;
  const std::string path = platform::join_path(birth_db_->directory(), db::kBirthPickList);
  if (platform::file_exists(path)) db::read_pick_block(path, 0, names);
  fill_combo(name_, names);
}

void BirthDialog::show_record() {
  // Set while the widgets are filled, so that handlers set off by these changes do not take
  // half-shown values for user input.
  showing_ = true;
  select_text(name_, rec_.name);
  // An exact name is shown as typed even when a longer one begins with it.
  name_->setEditText(from_ansi(rec_.name));
  // Any stored value other than 1 is shown as Male.
  if (sex_) sex_->setCurrentIndex(rec_.sex == 1 ? 1 : 0);
  const BirthEntryValues v = birth_entry_values(rec_, today());
  for (int f = 0; f < kBirthFieldCount; ++f)
    field(f)->setText(QString::number(v.fields[static_cast<std::size_t>(f)]));
  ampm_->setCurrentIndex(v.pm ? 1 : 0);
  // Cleared before the call below, because the flag is not counted: show_place sets and clears it
  // again by itself. That call also has the last word on the coordinates and offset, which it
  // takes from place_.
  showing_ = false;
  show_place(true);
}

// With `lists` true the country, state and location lists are read again as well; false is enough
// when only coordinates or the zone have changed, and leaves the three names as they are on
// screen.
void BirthDialog::show_place(bool lists) {
  showing_ = true;
  north_south_->setCurrentIndex(place_.latitude.direction == 'S' ? 1 : 0);
  east_west_->setCurrentIndex(place_.longitude.direction == 'E' ? 1 : 0);
  // A code outside the list, for example -1, is shown as item 0, and the next read_place_choices
  // stores that 0. The zone below is treated the same way.
  special_->setCurrentIndex(place_.special_code >= 0 && place_.special_code < db::kSpecialCodeCount
                                ? place_.special_code
                                : 0);
  zone_->setCurrentIndex(
      place_.zone_index >= 0 && place_.zone_index < db::kTimeZoneCount ? place_.zone_index : 0);
  field(kFieldLongitudeDegrees)->setText(QString::number(place_.longitude.degrees));
  field(kFieldLongitudeMinutes)->setText(QString::number(place_.longitude.minutes));
  field(kFieldLatitudeDegrees)->setText(QString::number(place_.latitude.degrees));
  field(kFieldLatitudeMinutes)->setText(QString::number(place_.latitude.minutes));
  field(kFieldOffsetHours)->setText(QString::number(place_.zone_hours));
  field(kFieldOffsetMinutes)->setText(QString::number(place_.zone_minutes));
  // The lists are filled from the top down, since the states depend on the country and the
  // locations on both. When a list has no block, or the database is not open, the combo keeps its
  // former items.
  if (lists) {
    std::vector<std::string> items;
    if (location_db_ && location_db_->is_open()) {
      if (db::fill_countries(*location_db_, items) != db::ListFill::kNoBlock)
        fill_combo(country_, items);
    }
    select_text(country_, place_.country);
    items.clear();
    if (location_db_ && location_db_->is_open() &&
        db::fill_states(*location_db_, place_.country, items) != db::ListFill::kNoBlock)
      fill_combo(state_, items);
    select_text(state_, place_.state);
    items.clear();
    if (location_db_ && location_db_->is_open() &&
        db::fill_locations(*location_db_, place_.country, place_.state, items) !=
            db::ListFill::kNoBlock)
      fill_combo(location_, items);
    if (place_.location.empty())
      location_->setEditText(QString());
    else
      select_text(location_, place_.location);
  }
  showing_ = false;
  update_offset_state();
}

// The offset can be typed only for the zone kZoneOther. In the other zones the fields are locked
// but still hold the offset, and read_fields reads them all the same.
void BirthDialog::update_offset_state() {
  const bool other = zone_->currentIndex() == db::kZoneOther;
  field(kFieldOffsetHours)->setEnabled(other);
  field(kFieldOffsetMinutes)->setEnabled(other);
}

bool BirthDialog::read_texts() {
  struct Text {
    QComboBox* combo;
    const char* what;
  };
  const Text texts[] = {{name_, person_ == Person::kEvent ? "event's name" : "name"},
                        {country_, "country"},
                        {state_, "state"},
                        {location_, "location"}};
  // All four texts are checked before any is stored, so a refused character leaves rec_ and place_
  // unchanged. The first offending field gets the focus with its text selected.
  for (const Text& t : texts) {
    const std::string utf8 = t.combo->currentText().toStdString();
    if (const auto bad = first_non_ansi_character(utf8)) {
      platform::alert_box_ext("Error!", platform::kBoxOk | platform::kIconExclamation, "%s",
                              non_ansi_message(t.what, *bad).c_str());
      t.combo->setFocus();
      t.combo->lineEdit()->selectAll();
      return false;
    }
  }
  rec_.name = platform::utf8_to_ansi(name_->currentText().toStdString());
  // An event has no sex list and keeps the value already in the record.
  if (sex_) rec_.sex = static_cast<std::int16_t>(sex_->currentIndex() == 1 ? 1 : 0);
  place_.country = platform::utf8_to_ansi(country_->currentText().toStdString());
  place_.state = platform::utf8_to_ansi(state_->currentText().toStdString());
  place_.location = platform::utf8_to_ansi(location_->currentText().toStdString());
  return true;
}

void BirthDialog::read_place_choices() {
  place_.latitude.direction = north_south_->currentIndex() == 1 ? 'S' : 'N';
  place_.longitude.direction = east_west_->currentIndex() == 1 ? 'E' : 'W';
  // A combo without a selection reports -1, which is stored as 0.
  place_.zone_index = static_cast<std::int16_t>(std::max(0, zone_->currentIndex()));
  place_.special_code = static_cast<std::int16_t>(std::max(0, special_->currentIndex()));
}

// Takes the whole dialog into rec_ and place_, or returns false with the focus on the field at
// fault. The numbers are checked first and the texts second; nothing is stored before both have
// passed.
bool BirthDialog::read_fields() {
  BirthEntryValues v;
  // An empty field, or a lone minus sign, reads as 0 and is then checked like a typed 0.
  for (int f = 0; f < kBirthFieldCount; ++f)
    v.fields[static_cast<std::size_t>(f)] = field(f)->text().toLong();
  v.pm = ampm_->currentIndex() == 1;
  const int bad = check_birth_fields(v);
  if (bad >= 0) {
    field(bad)->setFocus();
    field(bad)->selectAll();
    return false;
  }
  if (!read_texts()) return false;
  read_place_choices();
  // The copy is made after read_texts, so it carries the new name and sex; made earlier, the
  // assignment below would bring back the old ones.
  BIRTH_REC rec = rec_;
  apply_birth_fields(v, rec);
  rec_ = rec;
  // The numbers go to place_ by way of the record, so both hold the values that apply_birth_fields
  // stored.
  place_.longitude.degrees = rec.longitude.degrees;
  place_.longitude.minutes = rec.longitude.minutes;
  place_.latitude.degrees = rec.latitude.degrees;
  place_.latitude.minutes = rec.latitude.minutes;
  place_.zone_hours = rec.zone_hours;
  place_.zone_minutes = rec.zone_minutes;
  // Comes last, when place_ has its names, directions, zone and numbers together; from here on
  // rec_ and place_ describe the same place.
  db::set_location(rec_, place_);
  return true;
}

void BirthDialog::accept() {
  // The Enter that picked a completion reaches the default button too: not a confirmation.
  if (popup_hidden_.isValid() && popup_hidden_.elapsed() < 250) return;
  // Has to run before the zone check, which looks at rec_ and not at the widgets. On failure the
  // dialog stays open.
  if (!read_fields()) return;
  // The date checks look at the 24-hour time the record will hold.
  if (timezone::check_birth_entry(rec_, *zones_) == kDayFieldControl) {
    // Only this result keeps the dialog open; with any other the entry is accepted.
    field(kFieldDay)->setFocus();
    field(kFieldDay)->selectAll();
    return;
  }
  QDialog::accept();
}

// Runs after a new zone or special code has been chosen. The offset on screen goes into place_
// first, then apply_gmt_offset works on the place, and the result is shown without reading the
// lists again.
void BirthDialog::recompute_offset() {
  if (showing_) return;
  read_place_choices();
  place_.zone_hours = static_cast<std::int16_t>(field(kFieldOffsetHours)->text().toInt());
  place_.zone_minutes = static_cast<std::int16_t>(field(kFieldOffsetMinutes)->text().toInt());
  db::apply_gmt_offset(place_);
  show_place(false);
}

// The text is tested only for being empty; the name to fetch is read from the combo by read_texts
// inside run_birth_item.
void BirthDialog::name_chosen(const QString& text) {
  if (showing_ || !birth_db_ || text.isEmpty()) return;
  run_birth_item(db::kBirthGet);
}

// This and state_chosen exist to give on_completion handlers of one signature; the text is not
// needed, since the combo already shows it.
void BirthDialog::country_chosen(const QString&) {
  country_left();
}
void BirthDialog::state_chosen(const QString&) {
  state_left();
}

void BirthDialog::country_left() {
  if (showing_) return;
  const std::string country = platform::utf8_to_ansi(country_->currentText().toStdString());
  // Nothing is done for an unchanged country, so tabbing through the field does not read the lists
  // again.
  if (country == place_.country) return;
  // Stored before show_place, which looks up the states by place_.country.
  place_.country = country;
  show_place(true);
}

void BirthDialog::state_left() {
  if (showing_) return;
  const std::string state = platform::utf8_to_ansi(state_->currentText().toStdString());
  if (state == place_.state) return;
  // As with the country, the new state must be in place_ before the locations are looked up.
  place_.state = state;
  show_place(true);
}

void BirthDialog::location_chosen(const QString& text) {
  if (showing_ || text.isEmpty()) return;
  const std::string location = platform::utf8_to_ansi(text.toStdString());
  // A location that is unchanged and still the one fetched is not fetched again. Merely leaving
  // the field also leads here, and another fetch would overwrite a zone or coordinates the user
  // has changed since.
  if (location == place_.location && !place_.location.empty() &&
      location_db_->fetched_state() == db::kFetchedLocation)
    return;
  place_.country = platform::utf8_to_ansi(country_->currentText().toStdString());
  place_.state = platform::utf8_to_ansi(state_->currentText().toStdString());
  place_.location = location;
  // Fetched into a separate record, so a place that is not in the database leaves place_ with the
  // typed names and its present coordinates and zone.
  db::LOCATION_REC found;
  if (location_db_->is_open() &&
      location_db_->get(place_.country, place_.state, place_.location, found) == 0) {
    place_ = found;
    // The fetched record replaces the whole place, so its offset is worked out and shown before a
    // zone is proposed. If the proposal fails, this offset remains.
    db::apply_gmt_offset(place_);
    show_place(false);
    propose_zone();
  }
}

void BirthDialog::propose_zone() {
  // The date and time as typed so far; the zone for them, which the user may still change.
  BirthEntryValues v;
  for (int f = 0; f < kBirthFieldCount; ++f)
    v.fields[static_cast<std::size_t>(f)] = field(f)->text().toLong();
  v.pm = ampm_->currentIndex() == 1;
  // The typed date and time may still be incomplete or out of range, so they go into a copy and
  // rec_ keeps its values until read_fields has checked them.
  BIRTH_REC probe = rec_;
  apply_birth_fields(v, probe);
  const timezone::ZoneProposal proposal =
      timezone::propose_zone(*zones_, place_, probe.birth_date, probe.birth_time);
  // Without a proposal only the message changes; the zone already in place_ stays.
  if (!proposal.ok()) {
    zone_text_->setText(QString::fromStdString(proposal.message));
    return;
  }
  // Points into `proposal`, which lives until the end of the method.
  const timezone::ZoneReading* reading = &proposal.readings.front();
  // When the clock time allows two readings, the user chooses between them by their summaries,
  // with the first as the default button.
  if (proposal.ambiguous()) {
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QString::fromStdString(proposal.explanation), QMessageBox::NoButton, this);
    QPushButton* first = box.addButton(QString::fromStdString(proposal.readings[0].summary),
                                       QMessageBox::AcceptRole);
    box.addButton(QString::fromStdString(proposal.readings[1].summary), QMessageBox::AcceptRole);
    box.setDefaultButton(first);
    box.exec();
    // Anything other than the first button means the second reading, so a reading is always set.
    reading = box.clickedButton() == first ? &proposal.readings[0] : &proposal.readings[1];
  }
  // Changes place_ alone; show_place then brings the zone and offset to the screen, where they can
  // still be edited.
  timezone::apply_reading(*reading, place_);
  show_place(false);
  zone_text_->setText(QString::fromStdString(proposal.explanation));
}

QMenu* BirthDialog::birth_menu() {
  if (!birth_popup_) birth_popup_ = new QMenu(this);
  // clear() deletes the actions the menu owns and their connections with them, so reopening the
  // menu does not run an item twice.
  birth_popup_->clear();
  // The items are enabled for the name on screen, which may differ from the one in rec_; a copy is
  // used so that opening the menu changes nothing.
  BIRTH_REC shown = rec_;
  shown.name = platform::utf8_to_ansi(name_->currentText().toStdString());
  // The item codes are consecutive, so the loop runs from the first to the last and also sets the
  // order of the menu.
  for (int item = db::kBirthGet; item <= db::kBirthReturn; ++item) {
    if (item == db::kBirthMakePopup || item == db::kBirthCopy || item == db::kBirthReturn)
      birth_popup_->addSeparator();
    QAction* a = birth_popup_->addAction(QString::fromLatin1(db::birth_menu_text(item)));
    a->setData(item);
    bool on = birth_menu_model_ && birth_menu_model_->enabled(item, shown);
    // Delete acts on the shown name: only when that is the person last fetched.
    if (item == db::kBirthDelete && on)
      on = birth_db_->current_key() == db::trim_trailing_blanks(shown.name);
    a->setEnabled(on);
    connect(a, &QAction::triggered, this, [this, item] { run_birth_item(item); });
  }
  return birth_popup_;
}

QMenu* BirthDialog::location_menu() {
  if (!location_popup_) location_popup_ = new QMenu(this);
  location_popup_->clear();
  // The place with the names as they stand in the fields, for the enabling test only; place_ is
  // left alone.
  db::LOCATION_REC shown = place_;
  shown.country = platform::utf8_to_ansi(country_->currentText().toStdString());
  shown.state = platform::utf8_to_ansi(state_->currentText().toStdString());
  shown.location = platform::utf8_to_ansi(location_->currentText().toStdString());
  for (int item = db::kLocationGet; item <= db::kLocationReturn; ++item) {
    if (item == db::kLocationCopy || item == db::kLocationReturn) location_popup_->addSeparator();
    QAction* a = location_popup_->addAction(QString::fromLatin1(db::location_menu_text(item)));
    a->setData(item);
    a->setEnabled(location_menu_model_->enabled(item, shown));
    connect(a, &QAction::triggered, this, [this, item] { run_location_item(item); });
  }
  return location_popup_;
}

void BirthDialog::run_birth_item(int item) {
  // Null for an event, which has no birth database.
  if (!birth_menu_model_) return;
  // Items that store or copy the person take the whole dialog first.
  if (item == db::kBirthAdd || item == db::kBirthReplace || item == db::kBirthCopy) {
    if (!read_fields()) return;
  } else if (item == db::kBirthGet || item == db::kBirthDelete) {
    // Get and Delete need only the names, so an unfinished date or coordinate does not block them.
    if (!read_texts()) return;
  }
  platform::NullProgress quiet;
  const db::MenuOutcome out = birth_menu_model_->run(item, rec_, rect_, place_, quiet);
  // The flag keeps the handlers quiet during the refill. The name is then set from rec_, since
  // fill_combo puts back the text that was there before the item ran.
  if (out.refill_names) {
    showing_ = true;
    fill_combo(name_, out.names);
    name_->setEditText(from_ansi(rec_.name));
    showing_ = false;
  }
  if (out.show_record) {
    // The record may come back without directions, so the defaults of the constructor are applied
    // again, here to rec_ and place_ both, before they are shown.
    if (rec_.latitude.direction == 0) rec_.latitude.direction = 'N';
    if (rec_.longitude.direction == 0) rec_.longitude.direction = 'W';
    if (place_.latitude.direction == 0) place_.latitude.direction = 'N';
    if (place_.longitude.direction == 0) place_.longitude.direction = 'W';
    show_record();
  }
}

void BirthDialog::run_location_item(int item) {
  // Every item but Delete and Return takes the whole dialog first, so an invalid number stops it.
  // Those two work on place_ as it stands.
  if (item != db::kLocationDelete && item != db::kLocationReturn) {
    if (!read_fields()) return;
  }
  const db::MenuOutcome out = location_menu_model_->run(item, place_);
  if (place_.latitude.direction == 0) place_.latitude.direction = 'N';
  if (place_.longitude.direction == 0) place_.longitude.direction = 'W';
  // A changed list or record needs the names and lists again; a change of the fields alone does
  // not.
  if (out.refresh_lists || out.show_record)
    show_place(true);
  else if (out.refresh_fields)
    show_place(false);
  // Only a successful Get brings in a place whose zone has to be matched to the typed date.
  if (item == db::kLocationGet && out.status == 0) propose_zone();
}

QString BirthDialog::zone_text() const {
  return zone_text_->text();
}

void BirthDialog::open_rectification() {
  if (!read_fields()) return;
  // The rectification dialog edits a copy, so rect_ changes only when that dialog reports success.
  // The fields are read first because it needs the birth time as now typed.
  RECT_REC rect = rect_;
  if (run_rect_dialog(rect, rec_.birth_time, this)) rect_ = rect;
}

void BirthDialog::help() {
  // Without a handler, F1 and the Help button do nothing.
  if (!help_handler()) return;
  help_handler()(person_ == Person::kEvent    ? kHelpTransitInfo
                 : person_ == Person::kSecond ? kHelpCompatInfo
                                              : kHelpBirthInfo);
}

bool BirthDialog::eventFilter(QObject* watched, QEvent* event) {
  // Notes when a popup closed. accept() and keyPressEvent ignore a confirmation within 250 ms of
  // that: Enter 10 ms after the popup closed is taken as the pick, Enter 300 ms after it as a real
  // confirmation.
  if (event->type() == QEvent::Hide) popup_hidden_.restart();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Marks the key press now being handled. The zero timer clears the mark once control is back
      // in the event loop, so a later Enter is not swallowed because of it.
      completion_chosen_ = true;
      QTimer::singleShot(0, this, [this] { completion_chosen_ = false; });
    }
  }
  // The key is only noted, not consumed, so the popup still receives it and makes the choice.
  return QDialog::eventFilter(watched, event);
}

void BirthDialog::keyPressEvent(QKeyEvent* event) {
  const bool just_picked =
      completion_chosen_ || (popup_hidden_.isValid() && popup_hidden_.elapsed() < 250);
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && just_picked) {
    // Cleared at once, because the mark stands for one key press. Accepting the event keeps it
    // from reaching the default button.
    completion_chosen_ = false;
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    help();
    return;
  }
  // The base class handles the remaining keys, among them Enter for the default button and Escape
  // for Cancel.
  QDialog::keyPressEvent(event);
}

}  // namespace velmo::chart::ui

// The birth data entry dialog of the first and the second person ("Birth Information.",
// "Compatibility Birth Information.") and of the transit event ("Transits Information."): the
// person's name, sex, date and time with AM/PM, the place with its coordinates and time zone, the
// Birth and Location database menus and the rectification dialog. It works on copies of the
// records; the caller takes them back after OK.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <array>
#include <memory>

#include "app/chart/birth_entry.h"
#include "app/chart/birth_rec.h"
#include "app/db/location_rec.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace velmo::db {
class BIRTH_DB;
class LOCATION_DB;
class BirthDbMenu;
class LocationDbMenu;
}  // namespace velmo::db
namespace velmo::timezone {
class PlaceZones;
}

namespace velmo::chart::ui {

class BirthDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Person { kFirst, kSecond, kEvent };

  BirthDialog(Person person, const BIRTH_REC& rec, const RECT_REC& rect, QWidget* parent = nullptr);
  ~BirthDialog() override;

  static QString caption_of(Person person);

  const BIRTH_REC& record() const { return rec_; }
  const RECT_REC& rect() const { return rect_; }
  const db::LOCATION_REC& place() const { return place_; }

  // The controls, by name for the tests: "name", "sex", "month", "day", "year", "hour", "minute",
  // "ampm", "country", "state", "location", "lon_deg", "lon_min", "east_west", "lat_deg",
  // "lat_min", "north_south", "zone", "special", "offset_hours", "offset_minutes".
  QLineEdit* field(int birth_field) const;
  // The two menus as they are built each time they open (items enabled by the rules).
  QMenu* birth_menu();
  QMenu* location_menu();
  // Runs a menu item as if chosen.
  void run_birth_item(int item);
  void run_location_item(int item);
  // The zone explanation shown under the place.
  QString zone_text() const;

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void show_record();           // every field from rec_ and place_
  void show_place(bool lists);  // the place fields, with the dependent lists when asked
  void fill_names();
  bool read_fields();  // the dialog into rec_ and place_; false after a message
  bool read_texts();   // the name and place texts; false after a message
  void read_place_choices();
  void update_offset_state();
  void recompute_offset();
  void name_chosen(const QString& text);
  void country_chosen(const QString& text);
  void state_chosen(const QString& text);
  void country_left();
  void state_left();
  void location_chosen(const QString& text);
  void propose_zone();
  void open_rectification();
  void help();

  Person person_;
  BIRTH_REC rec_;
  RECT_REC rect_;
  db::LOCATION_REC place_;
  std::unique_ptr<db::BIRTH_DB> birth_db_;
  std::unique_ptr<db::LOCATION_DB> location_db_;
  std::unique_ptr<db::BirthDbMenu> birth_menu_model_;
  std::unique_ptr<db::LocationDbMenu> location_menu_model_;
  std::unique_ptr<timezone::PlaceZones> zones_;

  QComboBox* name_ = nullptr;
  QComboBox* sex_ = nullptr;
  std::array<QLineEdit*, kBirthFieldCount> fields_{};
  QComboBox* ampm_ = nullptr;
  QComboBox* country_ = nullptr;
  QComboBox* state_ = nullptr;
  QComboBox* location_ = nullptr;
  QComboBox* east_west_ = nullptr;
  QComboBox* north_south_ = nullptr;
  QComboBox* zone_ = nullptr;
  QComboBox* special_ = nullptr;
  QLabel* zone_text_ = nullptr;
  QPushButton* birth_button_ = nullptr;
  QPushButton* location_button_ = nullptr;
  QPushButton* rect_button_ = nullptr;
  QMenu* birth_popup_ = nullptr;
  QMenu* location_popup_ = nullptr;
  bool completion_chosen_ = false;  // Enter just picked a completion
  QElapsedTimer popup_hidden_;      // since a list or completion popup closed
  bool showing_ = false;            // set while fields are filled, so their signals do nothing
};

}  // namespace velmo::chart::ui

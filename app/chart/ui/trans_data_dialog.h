// The "TRANS_DATA" dialog ("Transit Data"): how many transit charts, from which planet to which,
// and the months and days between them.
#pragma once

#include <QDialog>

#include "app/chart/trans_data.h"

class QComboBox;
class QLineEdit;

namespace velmo::chart::ui {

class TransDataEntryDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TransDataEntryDialog(const TRANS_DATA& rec, QWidget* parent = nullptr);

  const TRANS_DATA& record() const { return model_.record(); }
  void accept() override;

 private:
  void show_planets();

  TransDataDialog model_;
  QLineEdit* count_;
  QComboBox* start_;
  QComboBox* end_;
  QLineEdit* months_;
  QLineEdit* days_;
};

bool run_trans_data_dialog(TRANS_DATA& rec, QWidget* parent);

}  // namespace velmo::chart::ui

#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QSpinBox;

// The question of the expiring report: how many days ahead to look (90 unless changed),
// from 0 to 3650, with OK and Cancel.
class TDaysDialog : public QDialog {
  Q_OBJECT

 public:
  // A dialog over `parent`, proposing 90 days.
  explicit TDaysDialog(QWidget* parent = nullptr);

  QLabel* Label1;
  QSpinBox* SpinEdit_Days;
  QDialogButtonBox* Buttons;

  // The number of days chosen.
  int Days() const;
};

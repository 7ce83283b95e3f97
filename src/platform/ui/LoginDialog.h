#pragma once

#include <QDialog>

#include "Credentials.h"

class QLineEdit;

// The database login box: account name and password (never echoed), OK and Cancel.
class TLoginDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens with `proposedName` filled in and the focus on the field still to be typed.
  explicit TLoginDialog(const QString& proposedName, QWidget* parent = nullptr);
  // What the user typed.
  TCredentials Credentials() const;

 private:
  QLineEdit* userName_;
  QLineEdit* password_;
};

#pragma once

#include <QDialog>

#include "Credentials.h"

class QLabel;
class QLineEdit;

// The database login box: account name and password (never echoed), OK and Cancel; after
// an answer that was not accepted, a line above the fields says so.
class TLoginDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens with the request's name filled in and the focus on the field still to be typed.
  explicit TLoginDialog(const TLoginRequest& request, QWidget* parent = nullptr);
  // What the user typed.
  TCredentials Credentials() const;

 private:
  QLabel* refusal_;
  QLineEdit* userName_;
  QLineEdit* password_;
};

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Form.h"

class QLineEdit;

// A child window for the tests: named Form1, Form2, ... in creation order, with one edit
// box, 300 × 200 and a system menu only; it logs its events ("Form2 Close") and behaves
// as a test sets it.
class TTestForm : public TForm {
  Q_OBJECT

 public:
  // Builds the window in `frame`.
  explicit TTestForm(QMdiArea* frame);

  QLineEdit* Edit1;
  // The action OnClose leaves; the platform's default when unset.
  std::optional<TCloseAction> closeAction;
  // OnCloseQuery answers no.
  bool refuseClose = false;
  // When not empty, OnCloseQuery fails with this message (as a failed save would).
  QString closeQueryError;
  // When not empty, OnClose fails with this message.
  QString closeError;
  // Whether `reference` already designated this window when its OnCreate ran.
  bool referenceSetInCreate = false;

  // The global reference CreateForm fills in the tests.
  static TTestForm* reference;
  // When not empty, the OnCreate of the windows created next fails with this message.
  static QString createError;
  // The events of every test window, oldest first.
  static QStringList& Log();
  // Clears the log, the numbering, `reference` and `createError`.
  static void Reset();
};

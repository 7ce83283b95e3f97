#pragma once

#include "Interaction.h"

// The production interaction: Qt's beep, message boxes and the login dialog, each modal
// for the whole application over the window that was active.
class TQtInteraction : public TInteraction {
 public:
  // QApplication::beep().
  void Beep() override;
  // A QMessageBox with the critical icon and OK.
  void ShowError(const QString& caption, const QString& message) override;
  // A QMessageBox without icon and with OK.
  void ShowMessage(const QString& caption, const QString& text) override;
  // A QMessageBox with the question icon, OK (default) and Cancel.
  bool ConfirmDelete() override;
  // A QMessageBox with the warning icon; «Вернуться в окно» is the default and Esc.
  bool ConfirmDiscard(const QString& caption, const QString& error) override;
  // The login dialog (TLoginDialog).
  std::optional<TCredentials> Login(const TLoginRequest& request) override;
  // QDialog::exec.
  int ExecDialog(QDialog& dialog) override;
  // QProgressDialog::setValue, which shows the dialog once the job takes long and lets
  // its Cancel button be pressed.
  bool ShowProgress(QProgressDialog& dialog, int value) override;
  // The application's override cursor, Qt::BusyCursor.
  void ShowBusy(bool waiting) override;
};

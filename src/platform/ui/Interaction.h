#pragma once

#include <QString>
#include <optional>

#include "Credentials.h"

class QDialog;
class QProgressDialog;

// Everything a person answers or hears: the program reaches the user only through this,
// so that tests can record it and answer from a script instead of blocking on a box.
class TInteraction {
 public:
  virtual ~TInteraction() = default;

  // Sounds the system's default alert, showing nothing.
  virtual void Beep() = 0;
  // Shows an error box with an error icon and OK; returns when it is dismissed.
  virtual void ShowError(const QString& caption, const QString& message) = 0;
  // Shows a message box without icon and with OK (the About box); returns when dismissed.
  virtual void ShowMessage(const QString& caption, const QString& text) = 0;
  // Asks "Delete record?" with OK and Cancel; true when the user chose OK.
  virtual bool ConfirmDelete() = 0;
  // Shows `error`, a save that failed while a window was closing, under `caption` with the
  // question «Изменения не удалось сохранить. Закрыть окно без них?» and the buttons
  // «Закрыть без сохранения» and «Вернуться в окно»; true when the user chose to discard.
  virtual bool ConfirmDiscard(const QString& caption, const QString& error) = 0;
  // Asks for an account name (the request's proposed one) and its password, saying that the
  // answer before was not accepted when the request was refused; nothing on a cancel.
  virtual std::optional<TCredentials> Login(const TLoginRequest& request) = 0;
  // Shows `dialog` (built and owned by the caller) modally and returns its result, as exec.
  virtual int ExecDialog(QDialog& dialog) = 0;
  // Shows `value` in the progress of a long job; false once the user has cancelled it.
  virtual bool ShowProgress(QProgressDialog& dialog, int value) = 0;
  // Shows the busy pointer while `waiting` (a save waits for another program's write) and
  // the usual one again once it is false; the calls come in pairs, on the user's thread.
  virtual void ShowBusy(bool waiting) = 0;
};

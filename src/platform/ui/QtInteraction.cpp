/*
 * Puts messages, questions, login and progress before the user through Qt widgets. Boxes with
 * standard buttons go through ShowBox, ConfirmDiscard builds its own because it needs custom
 * buttons, and Login runs a TLoginDialog. These are local objects run with exec, so each call
 * blocks until the user answers, while Qt goes on delivering events.
 */
#include "QtInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "LoginDialog.h"

namespace {
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  // exec returns the standard button chosen. Escape in an OK and Cancel box counts as Cancel, so
  // ConfirmDelete then gives false.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

void TQtInteraction::Beep() { QApplication::beep(); }

void TQtInteraction::ShowError(const QString& caption, const QString& message) {
  ShowBox(QMessageBox::Critical, caption, message, QMessageBox::Ok);
}

void TQtInteraction::ShowMessage(const QString& caption, const QString& text) {
  ShowBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
}

bool TQtInteraction::ConfirmDelete() {
  return ShowBox(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Delete record?"),
                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TQtInteraction::ConfirmDiscard(const QString& caption, const QString& error) {
  QMessageBox box(QMessageBox::Warning, caption, error, QMessageBox::NoButton, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setInformativeText(QStringLiteral("The changes could not be saved. Close and discard them?"));
  QPushButton* discard = box.addButton(QStringLiteral("Discard and close"), QMessageBox::DestructiveRole);
  QPushButton* back = box.addButton(QStringLiteral("Return to the window"), QMessageBox::RejectRole);
  discard->setObjectName(QStringLiteral("DiscardAndClose"));
  back->setObjectName(QStringLiteral("ReturnToTheWindow"));
  // Enter and Escape both lead back to the window, so the changes are dropped only when the user
  // picks the other button.
  box.setDefaultButton(back);
  box.setEscapeButton(back);
  box.exec();
  // Custom buttons have no StandardButton value, so the clicked button is compared by pointer.
  return box.clickedButton() == discard;
}

std::optional<TCredentials> TQtInteraction::Login(const TLoginRequest& request) {
  TLoginDialog dialog(request, QApplication::activeWindow());
  // Cancel gives nullopt, which stays distinct from an accepted dialog with empty fields.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Credentials();
}

int TQtInteraction::ExecDialog(QDialog& dialog) { return dialog.exec(); }

bool TQtInteraction::ShowProgress(QProgressDialog& dialog, int value) {
  dialog.setValue(value);
  // Read after setValue, which processes events for a modal dialog, so a click on Cancel during
  // that call already counts.
  return !dialog.wasCanceled();
}

void TQtInteraction::ShowBusy(bool waiting) {
  // Qt stacks override cursors, so each call with true needs a later call with false.
  if (waiting) QApplication::setOverrideCursor(Qt::BusyCursor);
  else QApplication::restoreOverrideCursor();
}

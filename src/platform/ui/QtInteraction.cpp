/*
 * Puts messages and questions to the user in application-modal Qt dialogs and turns the outcome
 * into plain return values. Errors, messages and the delete question share ShowBox, while the
 * discard question builds its own box for its own button words and roles. Calls that run a dialog
 * return once it closes; ShowProgress and ShowBusy return to a job that goes on working.
 */
#include "QtInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "LoginDialog.h"

namespace {
// The platform's buttons keep their own words (OK, Cancel) whatever language the toolkit's
// translations give the standard buttons.
const QList<std::pair<QMessageBox::StandardButton, const char*>> kButtonWords{{QMessageBox::Ok, "OK"},
                                                                               {QMessageBox::Cancel, "Cancel"}};

QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  // button() gives null for a button the box does not have, so a box with OK alone skips Cancel.
  for (const auto& [button, word] : kButtonWords)
    if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromLatin1(word));
  // The cast holds because the box has standard buttons only, for which exec returns the button's
  // value.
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
  // Esc or closing the box counts as Cancel, so only a press of OK confirms.
  return ShowBox(QMessageBox::Question, QStringLiteral("Подтверждение"), QStringLiteral("Delete record?"),
                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TQtInteraction::ConfirmDiscard(const QString& caption, const QString& error) {
  QMessageBox box(QMessageBox::Warning, caption, error, QMessageBox::NoButton, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setInformativeText(QStringLiteral("Изменения не удалось сохранить. Закрыть окно без них?"));
  QPushButton* discard = box.addButton(QStringLiteral("Закрыть без сохранения"), QMessageBox::DestructiveRole);
  QPushButton* back = box.addButton(QStringLiteral("Вернуться в окно"), QMessageBox::RejectRole);
  discard->setObjectName(QStringLiteral("DiscardAndClose"));
  back->setObjectName(QStringLiteral("ReturnToTheWindow"));
  box.setDefaultButton(back);
  box.setEscapeButton(back);
  box.exec();
  // Added buttons have no standard value, so the answer is read from the clicked button. Esc and
  // closing the box count as `back` and give false.
  return box.clickedButton() == discard;
}

std::optional<TCredentials> TQtInteraction::Login(const TLoginRequest& request) {
  TLoginDialog dialog(request, QApplication::activeWindow());
  // The credentials are read only from an accepted dialog; a cancelled one gives an empty result.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Credentials();
}

int TQtInteraction::ExecDialog(QDialog& dialog) { return dialog.exec(); }

bool TQtInteraction::ShowProgress(QProgressDialog& dialog, int value) {
  // For a modal dialog setValue also processes waiting events, so a press of Cancel can be seen by
  // the check that follows.
  dialog.setValue(value);
  return !dialog.wasCanceled();
}

void TQtInteraction::ShowBusy(bool waiting) {
  // Override cursors form a stack: each call with true needs its own call with false to bring the
  // old cursor back.
  if (waiting) QApplication::setOverrideCursor(Qt::BusyCursor);
  else QApplication::restoreOverrideCursor();
}

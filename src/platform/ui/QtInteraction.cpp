#include "QtInteraction.h"

#include <QApplication>
#include <QMessageBox>

#include "LoginDialog.h"

namespace {
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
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

std::optional<TCredentials> TQtInteraction::Login(const TLoginRequest& request) {
  TLoginDialog dialog(request, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Credentials();
}

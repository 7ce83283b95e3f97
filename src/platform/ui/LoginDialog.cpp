#include "LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

TLoginDialog::TLoginDialog(const QString& proposedName, QWidget* parent)
    : QDialog(parent), userName_(new QLineEdit(proposedName, this)), password_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("LoginDialog"));
  setWindowTitle(QStringLiteral("Database Login"));
  setWindowModality(Qt::ApplicationModal);
  userName_->setObjectName(QStringLiteral("UserName"));
  password_->setObjectName(QStringLiteral("Password"));
  password_->setEchoMode(QLineEdit::Password);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("User Name:"), userName_);
  layout->addRow(QStringLiteral("Password:"), password_);
  layout->addRow(buttons);

  (proposedName.isEmpty() ? userName_ : password_)->setFocus();
}

TCredentials TLoginDialog::Credentials() const { return {userName_->text(), password_->text()}; }

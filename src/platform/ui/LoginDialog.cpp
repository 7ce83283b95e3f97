#include "LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TLoginDialog::TLoginDialog(const TLoginRequest& request, QWidget* parent)
    : QDialog(parent),
      refusal_(new QLabel(QStringLiteral("Имя учётной записи или пароль не приняты."), this)),
      userName_(new QLineEdit(request.proposedName, this)),
      password_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("LoginDialog"));
  setWindowTitle(QStringLiteral("Вход в картотеку"));
  setWindowModality(Qt::ApplicationModal);
  refusal_->setObjectName(QStringLiteral("Refusal"));
  refusal_->setVisible(request.refused);
  userName_->setObjectName(QStringLiteral("UserName"));
  password_->setObjectName(QStringLiteral("Password"));
  password_->setEchoMode(QLineEdit::Password);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QFormLayout(this);
  layout->addRow(refusal_);
  layout->addRow(QStringLiteral("Имя пользователя:"), userName_);
  layout->addRow(QStringLiteral("Пароль:"), password_);
  layout->addRow(buttons);

  (request.proposedName.isEmpty() ? userName_ : password_)->setFocus();
}

TCredentials TLoginDialog::Credentials() const { return {userName_->text(), password_->text()}; }

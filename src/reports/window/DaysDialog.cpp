/*
 * Builds a small dialog that asks for a number of days. The spin box itself keeps the number
 * within its limits, so Days returns it unchecked. The buttons do no more than close the dialog
 * with a result; Days gives a number after a cancel too, so the caller must look at the result
 * first.
 */
#include "DaysDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kProposedDays = 90;
constexpr int kMostDays = 3650;
}  // namespace

TDaysDialog::TDaysDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DaysDialog"));
  setWindowTitle(QStringLiteral("Истекающие сроки действия"));
  Label1 = new QLabel(QStringLiteral("Показать документы, срок действия которых истёк\nили истекает в течение (дней):"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  SpinEdit_Days = new QSpinBox(this);
  SpinEdit_Days->setObjectName(QStringLiteral("SpinEdit_Days"));
  SpinEdit_Days->setAccessibleName(QStringLiteral("Число дней"));
  // The range comes before the value: a spin box cuts a value to the range in force, 0 to 99 by
  // default, so a proposal above 99 would be lowered if set first.
  SpinEdit_Days->setRange(0, kMostDays);
  SpinEdit_Days->setValue(kProposedDays);
  Label1->setBuddy(SpinEdit_Days);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName(QStringLiteral("Buttons"));
  Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(SpinEdit_Days);
  layout->addWidget(Buttons);
  // With the number selected, the first digit typed replaces the proposal instead of being added
  // to it.
  SpinEdit_Days->selectAll();
}

int TDaysDialog::Days() const { return SpinEdit_Days->value(); }

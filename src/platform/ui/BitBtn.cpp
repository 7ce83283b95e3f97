/*
 * Each SetKind sets both default role and icon, so returning to bkCustom clears them, though a
 * caption "OK" given earlier stays.
 */
#include "BitBtn.h"

#include <QStyle>

TBitBtn::TBitBtn(const QString& caption, QWidget* parent) : TButton(caption, parent) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  const bool ok = kind == bkOK;
  setDefault(ok);
  setIcon(ok ? style()->standardIcon(QStyle::SP_DialogOkButton) : QIcon());
  if (ok && text().isEmpty()) setText(QStringLiteral("OK"));
}

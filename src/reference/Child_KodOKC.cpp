// The design of the OKS codes window.
#include "Child_KodOKC.h"

#include "CardIndexNames.h"
#include "Colors.h"

namespace {
const TReferenceListDesign& Design() {
  static const TReferenceListDesign design{
      "KodOKS",
      QStringLiteral("Коды ОКС (МКС)"),
      QSize(266, 428),
      clBtnFace,
      true,
      dbname::Kody_OKC,
      QString(),  // the table's own order
      dbname::Name_KodOKC,
      QStringLiteral("Коды ОКС (МКС)"),
      230,
      QSize(265, 369),
      260,
      {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh},
      {},  // the navigator shows no hints
      QStringLiteral("Количество кодов ОКС (МКС)."),
  };
  return design;
}
}  // namespace

TKodOKS::TKodOKS(QMdiArea* frame) : TReferenceList(frame, Design()) {}

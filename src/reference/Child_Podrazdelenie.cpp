// The design of the departments window. The design's free edit box Edit1, bound to no
// field and handled by no event, is not shown.
#include "Child_Podrazdelenie.h"

#include "CardIndexNames.h"
#include "Colors.h"

namespace {
const TReferenceListDesign& Design() {
  static const TReferenceListDesign design{
      "Podrazdeleniya",
      QStringLiteral("Структурные подразделения"),
      QSize(418, 627),
      cl3DLight,
      false,  // flat controls
      dbname::Podrazdeleniya,
      dbname::Name_Podrazdeleniya + QStringLiteral(" ASC"),
      dbname::Name_Podrazdeleniya,
      QStringLiteral("Наименование подразделения"),
      0,  // wider than the grid: the grid scrolls sideways
      QSize(417, 569),
      240,
      {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbRefresh},
      {QStringLiteral("К первой записи"), QStringLiteral("К предыдущей записи"), QStringLiteral("К следующей записи"),
       QStringLiteral("К последней записи"), QStringLiteral("Ввод новых данных"),
       QStringLiteral("Удаление текущей записи"), QStringLiteral("Edit record"),
       QStringLiteral("Подтверждение изменений"), QStringLiteral("Cancel edit"),
       QStringLiteral("Обновить данные таблицы")},
      QStringLiteral("Количество подразделений."),
  };
  return design;
}
}  // namespace

TPodrazdeleniya::TPodrazdeleniya(QMdiArea* frame) : TReferenceList(frame, Design()) {}

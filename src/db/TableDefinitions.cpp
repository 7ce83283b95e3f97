/*
 * Holds the declared shape of the card index's tables as one constant list, built on first use and
 * shared by all callers. Lookup by name scans that list and hands out a reference into it. Field
 * order matters, because DeclareTableFields adds fields in the order given here.
 */
#include "TableDefinitions.h"

#include <stdexcept>

namespace {
using enum TFieldType;

// Each field reads name, kind, text size, caption. An empty caption makes DeclareTableFields leave
// the display label alone. Only Sostoyanie turns `declaresFields` off, with the trailing false.
QVector<TableDefinition> MakeDefinitions() {
  return {
      {QStringLiteral("GOST"),
       {{"ID_GOST", ftAutoInc, 0, ""},
        {"Name_GOST", ftWideString, 20, "Обозначение"},
        {"Opisanie_GOST", ftWideString, 255, "Наименование"},
        {"Klassifikator_GOST", ftWideString, 10, "Группа"},
        {"Papka_GOST", ftWideString, 5, "Папка"},
        {"ID_Sostoyanie_GOST", ftInteger, 0, "Состояние"},
        {"Data_GOST", ftDateTime, 0, "Дата документа"},
        {"Vzamen_GOST", ftWideString, 255, "Дополнительная информация"},
        {"ID_Koda_OKC", ftInteger, 0, "Код ОКС (МКС)"},
        {"Kod_OKP", ftWideString, 20, "Код ОКП (ОКПД)"},
        {"Srok_Deystviya", ftDateTime, 0, "Срок действия"}}},
      {QStringLiteral("Izmeneniya"),
       {{"ID_GOST", ftInteger, 0, ""},
        {"Data_Izmeneniya", ftDateTime, 0, "Дата"},
        {"Nomer_Izmeneniya", ftInteger, 0, "№ Изменения"},
        {"Opisanie_Izmeneniya", ftWideString, 255, "Изменение"}}},
      {QStringLiteral("Vydacha_Kopiy"),
       {{"ID_GOST", ftInteger, 0, ""},
        {"ID_Podrazdeleniya", ftInteger, 0, ""},
        {"Data_Vydachi", ftDateTime, 0, "Дата"},
        {"Nomer_Ekzemplyara", ftInteger, 0, "Экземпляр"}}},
      {QStringLiteral("Sostoyanie"),
       {{"ID_GOST", ftInteger, 0, ""}, {"Slovo_Sostoyaniya", ftWideString, 255, "Состояние"}},
       false},
      {QStringLiteral("Podrazdeleniya"),
       {{"ID_Podrazdeleniya", ftAutoInc, 0, ""},
        {"Name_Podrazdeleniya", ftWideString, 255, "Наименование подразделения"}}},
      {QStringLiteral("Kody_OKC"),
       {{"ID_KodOKC", ftAutoInc, 0, ""}, {"Name_KodOKC", ftWideString, 20, "Коды ОКС (МКС)"}}},
  };
}
}  // namespace

// The static local is built once, even with several threads calling, and references to it stay
// valid until the program ends.
const QVector<TableDefinition>& TableDefinitions() {
  static const QVector<TableDefinition> definitions = MakeDefinitions();
  return definitions;
}

// The name must match exactly, including case.
const TableDefinition& TableDefinitionOf(const QString& name) {
  for (const auto& t : TableDefinitions())
    if (t.name == name) return t;
  throw std::out_of_range("unknown table " + name.toStdString());
}

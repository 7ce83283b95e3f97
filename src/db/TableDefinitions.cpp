/*
 * Declares the card index's tables as plain data and derives from it what other code asks: a
 * table's columns, who assigns its keys and how its writes are recorded. The six definitions are
 * built on the first call of TableDefinitions and stay constant, so references handed out remain
 * valid while the program runs. The table of changes is held apart and joins the six only in
 * CardIndexSchema. The derived answers look at flags, references and field types, not at
 * particular table names, so a changed definition changes them too.
 */
#include "TableDefinitions.h"

#include <algorithm>
#include <stdexcept>

namespace {
using enum TFieldType;
using namespace dbname;

// Field order matters: the values in `rows` follow it, and so do the columns the stores keep.
// Sostoyanie's key is a plain integer, so its fixed rows bring their own keys 1 to 5, which
// ID_Sostoyanie_GOST of a card refers to.
QVector<TableDefinition> MakeDefinitions() {
  return {
      {.name = GOST,
       .fields = {{ID_GOST, ftAutoInc, 0, ""},
                  {Name_GOST, ftWideString, 20, "Обозначение"},
                  {Opisanie_GOST, ftWideString, 255, "Наименование"},
                  {Klassifikator_GOST, ftWideString, 10, "Группа"},
                  {Papka_GOST, ftWideString, 5, "Папка"},
                  {ID_Sostoyanie_GOST, ftInteger, 0, "Состояние"},
                  {Data_GOST, ftDateTime, 0, "Дата документа"},
                  {Vzamen_GOST, ftWideString, 255, "Дополнительная информация"},
                  {ID_Koda_OKC, ftInteger, 0, "Код ОКС (МКС)"},
                  {Kod_OKP, ftWideString, 20, "Код ОКП (ОКПД)"},
                  {Srok_Deystviya, ftDateTime, 0, "Срок действия"}},
       .key = ID_GOST,
       .references = {{ID_Sostoyanie_GOST, Sostoyanie}, {ID_Koda_OKC, Kody_OKC}}},
      {.name = Izmeneniya,
       .fields = {{ID_GOST, ftInteger, 0, ""},
                  {Data_Izmeneniya, ftDateTime, 0, "Дата"},
                  {Nomer_Izmeneniya, ftInteger, 0, "№ Изменения"},
                  {Opisanie_Izmeneniya, ftWideString, 255, "Изменение"}},
       .key = ID_Izmeneniya,
       .ownKey = true,
       .references = {{ID_GOST, GOST, true}}},
      {.name = Vydacha_Kopiy,
       .fields = {{ID_GOST, ftInteger, 0, ""},
                  {ID_Podrazdeleniya, ftInteger, 0, ""},
                  {Data_Vydachi, ftDateTime, 0, "Дата"},
                  {Nomer_Ekzemplyara, ftInteger, 0, "Экземпляр"}},
       .key = ID_Vydachi,
       .ownKey = true,
       .references = {{ID_GOST, GOST, true}, {ID_Podrazdeleniya, Podrazdeleniya}}},
      {.name = Sostoyanie,
       .fields = {{ID_GOST, ftInteger, 0, ""}, {Slovo_Sostoyaniya, ftWideString, 255, "Состояние"}},
       .key = ID_GOST,
       .declaresFields = false,
       .rows = {{1, QStringLiteral("Действует")},
                {2, QStringLiteral("Отменён")},
                {3, QStringLiteral("Заменён")},
                {4, QStringLiteral("Ограничен")},
                {5, QStringLiteral("Не действует на территории РФ")}}},
      {.name = Podrazdeleniya,
       .fields = {{ID_Podrazdeleniya, ftAutoInc, 0, ""},
                  {Name_Podrazdeleniya, ftWideString, 255, "Наименование подразделения"}},
       .key = ID_Podrazdeleniya},
      {.name = Kody_OKC,
       .fields = {{ID_KodOKC, ftAutoInc, 0, ""}, {Name_KodOKC, ftWideString, 20, "Коды ОКС (МКС)"}},
       .key = ID_KodOKC},
  };
}
}  // namespace

const QVector<TableDefinition>& TableDefinitions() {
  static const QVector<TableDefinition> definitions = MakeDefinitions();
  return definitions;
}

const TableDefinition& HistoryTableDefinition() {
  using namespace historycolumn;
  // ID_GOST is qualified because dbname, opened above, has a name spelled the same and the bare
  // one would be ambiguous.
  static const TableDefinition history{
      .name = Table,
      .fields = {{Tablitsa, ftWideString, 64}, {Klyuch, ftInteger}, {historycolumn::ID_GOST, ftInteger},
                 {Vid, ftWideString, 16}, {Polzovatel, ftWideString, 255}, {Rabochee_Mesto, ftWideString, 255},
                 {Vremya, ftDateTime}, {Znacheniya, ftWideString}, {Metka, ftWideString, 64}},
      .key = ID_Zapisi,
      .ownKey = true,
      .declaresFields = false,
      .indexes = {{Tablitsa, Klyuch}, {historycolumn::ID_GOST}, {Metka}}};
  return history;
}

// Builds a new list on each call and leaves the shared six alone, so the loops over
// TableDefinitions never meet the table of changes.
QVector<TableDefinition> CardIndexSchema() { return TableDefinitions() + QVector<TableDefinition>{HistoryTableDefinition()}; }

// The order of the tests decides the card column. Izmeneniya has a master reference and gives its
// ID_GOST; GOST has none but is the target of one, so it gives its own key. Podrazdeleniya is
// named by Vydacha_Kopiy without `master`, so it falls through to an empty card column.
TChangeHistory ChangeHistoryOf(const TableDefinition& table) {
  if (!table.declaresFields) return {};
  for (const TableReference& reference : table.references)
    if (reference.master) return {historycolumn::Table, reference.column};
  for (const TableDefinition& other : TableDefinitions())
    for (const TableReference& reference : other.references)
      if (reference.master && reference.target == table.name) return {historycolumn::Table, table.key};
  return {historycolumn::Table, {}};
}

// The match is exact, case included, and the table of changes is not among the tables searched.
const TableDefinition& TableDefinitionOf(const QString& name) {
  for (const auto& t : TableDefinitions())
    if (t.name == name) return t;
  throw std::out_of_range("unknown table " + name.toStdString());
}

// For Izmeneniya this gives five columns, ID_Izmeneniya and then its four fields; GOST, with its
// key among the fields, gets just those.
QVector<FieldDefinition> StoreColumns(const TableDefinition& table) {
  QVector<FieldDefinition> columns;
  if (table.ownKey) columns.append({table.key, ftAutoInc});
  return columns + table.fields;
}

// Looks through StoreColumns so that an own key counts as well: true for GOST and Izmeneniya,
// false for Sostoyanie.
bool AssignsKeys(const TableDefinition& table) {
  const QVector<FieldDefinition> columns = StoreColumns(table);
  return std::any_of(columns.begin(), columns.end(),
                     [&](const FieldDefinition& c) { return c.name == table.key && c.type == ftAutoInc; });
}

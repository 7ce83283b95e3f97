#include "JetImport.h"

#include "DateText.h"
#include "Exceptions.h"
#include "TableDefinitions.h"
#include "Wording.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {
// Dates the card index takes without a word.
constexpr int kFirstYear = 1753;
constexpr int kLastYear = 9999;
// The largest key the card index's whole-number fields hold.
constexpr qint64 kLargestKey = std::numeric_limits<qint32>::max();

bool Holds(TFieldType field, TJetKind kind) {
  switch (field) {
    case TFieldType::ftWideString:
    case TFieldType::ftString: return kind == TJetKind::Text || kind == TJetKind::Memo;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      return kind == TJetKind::Byte || kind == TJetKind::Integer || kind == TJetKind::LongInteger;
    case TFieldType::ftDateTime: return kind == TJetKind::DateTime;
  }
  return false;
}

QString Needs(TFieldType field) {
  switch (field) {
    case TFieldType::ftWideString:
    case TFieldType::ftString: return QStringLiteral("Text or Memo");
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: return Worded("a whole number (Byte, Integer or Long Integer)", "целое число (Byte, Integer или Long Integer)");
    case TFieldType::ftDateTime: return QStringLiteral("Date/Time");
  }
  return {};
}

// A value as the report shows it, on one line.
QString Shown(const QVariant& value) {
  if (!value.isValid()) return QStringLiteral("Null");
  if (value.typeId() == QMetaType::QDateTime) return StoreDateTime(value.toDateTime());
  if (value.typeId() != QMetaType::QString) return value.toString();
  QString text = value.toString();
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

qsizetype IndexOf(const QStringList& names, const QString& name) {
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A table of the source matched to its definition: the source column of each field.
struct Matched {
  const TableDefinition* definition = nullptr;
  QString sourceName;
  QVector<TJetColumn> columns;
  QVector<qsizetype> fieldColumn;
};

// A warning with where it sorts: its table's place and its row.
struct Placed {
  int table;
  qsizetype row;
  TImportWarning warning;
};

class Mapper {
 public:
  Mapper(const TJetSource& source, const TJetImport::TProgress& progress) : source_(source), progress_(progress) {}

  void Run() {
    QVector<Matched> matched;
    for (const TableDefinition& definition : TableDefinitions()) matched.append(Match(definition));
    for (const Matched& m : matched) Read(m);
    for (const TableDefinition& definition : TableDefinitions())
      if (!definition.ownKey) AssignKeys(definition);
    for (const TableDefinition& definition : TableDefinitions())
      for (const TableReference& reference : definition.references) CheckReference(definition, reference);
    std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
      return a.table != b.table ? a.table < b.table : a.row < b.row;
    });
    for (const Placed& p : placed_) warnings.append(p.warning);
  }

  QVector<TImportTable> tables;
  QVector<TImportWarning> warnings;
  QStringList notices;

 private:
  [[noreturn]] void Refuse(const QString& what) const {
    throw EDatabaseError(Worded("'%1' %2", "«%1» %2").arg(source_.Name(), what));
  }

  Matched Match(const TableDefinition& definition) const {
    const QStringList names = source_.TableNames();
    const qsizetype at = IndexOf(names, definition.name);
    if (at < 0) Refuse(Worded("holds no table '%1'", "не содержит таблицы «%1»").arg(definition.name));
    Matched m{&definition, names[at], source_.Columns(names[at]), {}};
    QStringList columnNames;
    for (const TJetColumn& c : m.columns) columnNames.append(c.name);
    for (const FieldDefinition& field : definition.fields) {
      const qsizetype column = IndexOf(columnNames, field.name);
      if (column < 0) Refuse(Worded("has no column '%1' in table '%2'", "не содержит столбца «%1» в таблице «%2»").arg(field.name, definition.name));
      if (!Holds(field.type, m.columns[column].kind))
        Refuse(Worded("keeps the column '%1' of table '%2' as %3; the card index needs %4 there", "хранит столбец «%1» таблицы «%2» как %3, а картотеке там нужно %4")
                   .arg(field.name, definition.name, JetKindName(m.columns[column].kind), Needs(field.type)));
      m.fieldColumn.append(column);
    }
    return m;
  }

  void Read(const Matched& m) {
    const QVector<TJetRow> rows = source_.Rows(m.sourceName);
    progress_(Worded("%1: %2 rows read", "%1: прочитано строк: %2").arg(m.definition->name).arg(rows.size()));
    NoteUnusedColumns(m, rows);
    TImportTable table{m.definition->name, {}, {}};
    for (const FieldDefinition& field : m.definition->fields) table.columns.append(field.name);
    for (const TJetRow& row : rows) {
      QVariantList values;
      for (qsizetype f = 0; f < m.fieldColumn.size(); ++f) values.append(row.value(m.fieldColumn[f]));
      table.rows.append(values);
    }
    tables.append(table);
    for (qsizetype r = 0; r < table.rows.size(); ++r)
      for (qsizetype f = 0; f < m.definition->fields.size(); ++f)
        CheckValue(table.name, m.definition->fields[f], r, table.rows[r][f]);
  }

  void NoteUnusedColumns(const Matched& m, const QVector<TJetRow>& rows) {
    for (qsizetype c = 0; c < m.columns.size(); ++c) {
      if (m.fieldColumn.contains(c)) continue;
      const auto values = std::count_if(rows.begin(), rows.end(), [c](const TJetRow& row) { return row.value(c).isValid(); });
      notices.append(Worded("%1: the column '%2' (%3 values) is no field of the card index and is not imported", "%1: столбец «%2» (значений: %3) — не поле картотеки и не переносится")
                         .arg(m.definition->name, m.columns[c].name)
                         .arg(values));
    }
  }

  void CheckValue(const QString& table, const FieldDefinition& field, qsizetype row, const QVariant& value) {
    if (!value.isValid()) return;
    if (field.type == TFieldType::ftWideString && value.toString().size() > field.size)
      Warn(table, row, field.name, value,
           Worded("longer than %1 characters (%2); written whole", "длиннее %1 знаков (%2); записано целиком").arg(field.size).arg(value.toString().size()));
    if (field.type != TFieldType::ftDateTime) return;
    if (value.typeId() != QMetaType::QDateTime)
      Warn(table, row, field.name, value, Worded("names no date (a day count); written as that number", "не дата (счёт дней); записано этим числом"));
    else if (value.toDateTime().date().year() < kFirstYear)
      Warn(table, row, field.name, value, Worded("a date before %1; written as it is", "дата ранее %1 года; записана как есть").arg(kFirstYear));
    else if (value.toDateTime().date().year() > kLastYear)
      Warn(table, row, field.name, value, Worded("a date after %1; written as it is", "дата позднее %1 года; записана как есть").arg(kLastYear));
  }

  // Keeps each key; a row without one, or with one an earlier row holds, gets the next
  // key after the largest.
  void AssignKeys(const TableDefinition& definition) {
    TImportTable& table = Table(definition.name);
    const qsizetype column = table.columns.indexOf(definition.key);
    qint64 largest = 0;
    for (const QVariantList& row : table.rows)
      if (row[column].isValid()) largest = std::max(largest, row[column].toLongLong());
    QSet<qint64>& taken = keys_[table.name];
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
      QVariant& value = table.rows[r][column];
      if (value.isValid() && !taken.contains(value.toLongLong())) {
        taken.insert(value.toLongLong());
        continue;
      }
      const QString problem = value.isValid() ? Worded("an earlier row holds this key too", "этот ключ есть и у строки выше") : Worded("the row has no key", "у строки нет ключа");
      if (largest >= kLargestKey)
        Refuse(Worded("holds a row of %1 without a key of its own (row %2), and no key is left after %3 for it",
                      "содержит строку таблицы %1 без своего ключа (строка %2), а после %3 ключей не осталось")
                   .arg(table.name).arg(r + 1).arg(kLargestKey));
      Warn(table.name, r, definition.key, value, Worded("%1; written with the new key %2", "%1; записано с новым ключом %2").arg(problem).arg(++largest));
      value = largest;
    }
    WarnOfTheLastKey(definition, table, column, largest);
  }

  // A key at the top of the field's range leaves none for the next record the card index adds.
  void WarnOfTheLastKey(const TableDefinition& definition, const TImportTable& table, qsizetype column, qint64 largest) {
    if (largest < kLargestKey || !KeyGivenByStore(definition)) return;
    for (qsizetype r = 0; r < table.rows.size(); ++r)
      if (table.rows[r][column].toLongLong() == largest)
        Warn(table.name, r, table.columns[column], table.rows[r][column],
             Worded("the largest key the field holds; written as it is, and no new record can be added to %1 after it",
                    "наибольший ключ, который вмещает поле; записано как есть, и новую запись в %1 после него не добавить")
                 .arg(table.name));
  }

  static bool KeyGivenByStore(const TableDefinition& definition) {
    for (const FieldDefinition& field : definition.fields)
      if (field.name == definition.key) return field.type == TFieldType::ftAutoInc;
    return false;
  }

  // A Null in a master reference names no row either (an amendment of no card); elsewhere
  // it means "none chosen".
  void CheckReference(const TableDefinition& definition, const TableReference& reference) {
    const TImportTable& table = Table(definition.name);
    const QSet<qint64>& keys = keys_[reference.target];
    const qsizetype column = table.columns.indexOf(reference.column);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
      const QVariant& value = table.rows[r][column];
      if (value.isValid() ? keys.contains(value.toLongLong()) : !reference.master) continue;
      Warn(table.name, r, reference.column, value, Worded("names no row of %1; kept as it is", "не указывает ни на одну строку %1; сохранено как есть").arg(reference.target));
    }
  }

  void Warn(const QString& table, qsizetype row, const QString& column, const QVariant& value, const QString& problem) {
    const TImportTable& t = Table(table);
    const int place = static_cast<int>(&t - tables.data());
    placed_.append({place, row, {table, RowLabel(t, row), column, Shown(value), problem}});
  }

  // The row as the user finds it in the old file: by its key, or in the two lists by its
  // place and card.
  QString RowLabel(const TImportTable& table, qsizetype row) const {
    const QVariantList& values = table.rows[row];
    const TableDefinition& definition = TableDefinitionOf(table.name);
    if (!definition.ownKey) {
      const QVariant key = values[table.columns.indexOf(definition.key)];
      if (key.isValid()) return Worded("key %1", "ключ %1").arg(key.toLongLong());
    }
    for (const TableReference& reference : definition.references) {
      const QVariant card = values[table.columns.indexOf(reference.column)];
      if (reference.master && card.isValid())
        return Worded("row %1 (%2 %3)", "строка %1 (%2 %3)").arg(row + 1).arg(reference.column).arg(card.toLongLong());
    }
    return Worded("row %1", "строка %1").arg(row + 1);
  }

  TImportTable& Table(const QString& name) {
    return *std::find_if(tables.begin(), tables.end(), [&](const TImportTable& t) { return t.name == name; });
  }

  const TJetSource& source_;
  const TJetImport::TProgress& progress_;
  QHash<QString, QSet<qint64>> keys_;  // the keys as read, of each keyed table
  QVector<Placed> placed_;
};
}  // namespace

QString TImportWarning::Line() const { return QStringLiteral("%1, %2, %3 = %4: %5").arg(table, row, column, value, problem); }

TJetImport::TJetImport(const TJetSource& source, const TProgress& progress) {
  Mapper mapper(source, progress);
  mapper.Run();
  tables_ = mapper.tables;
  warnings_ = mapper.warnings;
  notices_ = mapper.notices;
}

/*
 * Checks an old card index against the declared tables, then hands its rows over for writing in a
 * second reading. Mapper finds each table and column, reads the rows in batches, gives new keys
 * where one is missing or repeated, and only then checks references, which need the keys of the
 * tables they point to. Its tables, warnings and notices pass to TJetImport, whose Stream reads
 * the source again and compares row counts and keys with what the checks kept. Between the two
 * readings the rows themselves are not held.
 */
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

// The whole-number fields take the narrower kinds too, since their values fit. Needs words the
// same choice for the message, so the two switches have to agree.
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
  // Backslashes are doubled first. Done last, this would also double the one written for a line
  // break, which would then read as a backslash and an n in the text.
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
  text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Names are matched without regard to case, so 'id_gost' finds ID_GOST; of two that match, the
// first counts.
qsizetype IndexOf(const QStringList& names, const QString& name) {
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// A warning with where it sorts: its table's place and its row.
struct Placed {
  int table;
  // Counted from 0; the labels shown to the user add 1.
  qsizetype row;
  TImportWarning warning;
};

// What the checks keep of a table beside what the writing needs: its definition and the
// references of each row (TJetTableRead::kNoKey for Null), one list per reference.
struct Checked {
  const TableDefinition* definition = nullptr;
  QVector<TJetColumn> columns;
  std::vector<std::vector<qint64>> references;
};

// Value `column` of `row`, Null past its end, without a copy.
const QVariant& At(const TJetRow& row, qsizetype column) {
  // Static, because the function returns a reference to it.
  static const QVariant null;
  return column < row.size() ? row[column] : null;
}

// The characters of a text value, without a copy of the text.
qsizetype TextLength(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return static_cast<const QString*>(value.constData())->size();
  return value.toString().size();
}

// An invalid QVariant would convert to 0, which is a possible key, so Null gets a value of its
// own, far outside the 32-bit range of the key fields.
qint64 KeyOf(const QVariant& value) { return value.isValid() ? value.toLongLong() : TJetTableRead::kNoKey; }

QVariant ValueOf(qint64 key) { return key == TJetTableRead::kNoKey ? QVariant() : QVariant(key); }

class Mapper {
 public:
  Mapper(const TJetSource& source, const TJetImport::TProgress& progress) : source_(source), progress_(progress) {}

  void Run() {
    // All tables are matched before a row is read, so a missing one ends the import early.
    // `tables` also stops growing here, so references to its elements stay valid from then on.
    for (const TableDefinition& definition : TableDefinitions()) Match(definition);
    for (qsizetype t = 0; t < tables.size(); ++t) Read(tables[t], checked_[t]);
    // The key sets have to be complete before the references are checked, as a reference may point
    // to a table that comes later.
    for (qsizetype t = 0; t < tables.size(); ++t)
      if (!checked_[t].definition->ownKey) AssignKeys(tables[t], checked_[t]);
    for (qsizetype t = 0; t < tables.size(); ++t) CheckReferences(t);
    // Warnings were found in passes: values, keys, then references. The sort brings them into
    // table and row order, and being stable it keeps that order of passes within one row.
    std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
      return a.table != b.table ? a.table < b.table : a.row < b.row;
    });
    for (const Placed& p : placed_) warnings.append(p.warning);
  }

  QVector<TJetTableRead> tables;
  QVector<TImportWarning> warnings;
  QStringList notices;

 private:
  [[noreturn]] void Refuse(const QString& what) const {
    throw EDatabaseError(Worded("'%1' %2", "«%1» %2").arg(source_.Name(), what));
  }

  void Match(const TableDefinition& definition) {
    const QStringList names = source_.TableNames();
    const qsizetype at = IndexOf(names, definition.name);
    if (at < 0) Refuse(Worded("holds no table '%1'", "не содержит таблицы «%1»").arg(definition.name));
    TJetTableRead table;
    table.name = definition.name;
    table.sourceName = names[at];
    Checked checked{&definition, source_.Columns(names[at]), {}};
    QStringList columnNames;
    for (const TJetColumn& c : checked.columns) columnNames.append(c.name);
    for (const FieldDefinition& field : definition.fields) {
      const qsizetype column = IndexOf(columnNames, field.name);
      if (column < 0) Refuse(Worded("has no column '%1' in table '%2'", "не содержит столбца «%1» в таблице «%2»").arg(field.name, definition.name));
      if (!Holds(field.type, checked.columns[column].kind))
        Refuse(Worded("keeps the column '%1' of table '%2' as %3; the card index needs %4 there", "хранит столбец «%1» таблицы «%2» как %3, а картотеке там нужно %4")
                   .arg(field.name, definition.name, JetKindName(checked.columns[column].kind), Needs(field.type)));
      table.columns.append(field.name);
      table.fieldColumn.append(column);
    }
    // An index into the fields, not into the source columns; fieldColumn leads from one to the
    // other.
    if (!definition.ownKey) table.keyField = table.columns.indexOf(definition.key);
    checked.references.resize(definition.references.size());
    tables.append(table);
    checked_.append(checked);
  }

  // Reads the table's rows once, checking each value and keeping its keys and references.
  void Read(TJetTableRead& table, Checked& checked) {
    const TableDefinition& definition = *checked.definition;
    QVector<qsizetype> referenceField;
    for (const TableReference& reference : definition.references) referenceField.append(table.columns.indexOf(reference.column));
    QVector<qsizetype> unused, valuesOf;
    for (qsizetype c = 0; c < checked.columns.size(); ++c)
      if (!table.fieldColumn.contains(c)) unused.append(c);
    valuesOf.fill(0, unused.size());
    source_.ReadRows(table.sourceName, [&](const QVector<TJetRow>& rows) {
      for (const TJetRow& row : rows) {
        // The row's key and references are stored before its values are checked, because a warning
        // from CheckValue builds its label from them in RowLabel.
        if (table.keyField >= 0) table.keys.push_back(KeyOf(At(row, table.fieldColumn[table.keyField])));
        for (qsizetype i = 0; i < referenceField.size(); ++i)
          checked.references[size_t(i)].push_back(KeyOf(At(row, table.fieldColumn[referenceField[i]])));
        for (qsizetype f = 0; f < table.fieldColumn.size(); ++f)
          CheckValue(table, definition.fields[f], table.rows, At(row, table.fieldColumn[f]));
        for (qsizetype u = 0; u < unused.size(); ++u)
          if (At(row, unused[u]).isValid()) ++valuesOf[u];
        ++table.rows;
      }
    });
    // The callback may throw to end the import between two tables, as the import task does on a
    // cancel.
    progress_(Worded("%1: %2 rows read", "%1: прочитано строк: %2").arg(table.name).arg(table.rows));
    for (qsizetype u = 0; u < unused.size(); ++u)
      notices.append(Worded("%1: the column '%2' (%3 values) is no field of the card index and is not imported", "%1: столбец «%2» (значений: %3) — не поле картотеки и не переносится")
                         .arg(table.name, checked.columns[unused[u]].name)
                         .arg(valuesOf[u]));
  }

  void CheckValue(const TJetTableRead& table, const FieldDefinition& field, qsizetype row, const QVariant& value) {
    if (!value.isValid()) return;
    // This only warns; Stream writes the value whole. A text of exactly field.size characters
    // passes.
    if (field.type == TFieldType::ftWideString && TextLength(value) > field.size)
      Warn(table, row, field.name, value,
           Worded("longer than %1 characters (%2); written whole", "длиннее %1 знаков (%2); записано целиком").arg(field.size).arg(TextLength(value)));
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
  void AssignKeys(TJetTableRead& table, const Checked& checked) {
    const TableDefinition& definition = *checked.definition;
    // Starting at 0 makes the first new key 1 in a table whose keys are all missing or negative.
    qint64 largest = 0;
    // Later rows count too, so a new key cannot meet one that is still to come. Keys 5, 5, none, 9
    // become 5, 10, 11, 9.
    for (const qint64 key : table.keys)
      if (key != TJetTableRead::kNoKey) largest = std::max(largest, key);
    QSet<qint64>& taken = keys_[table.name];
    for (qsizetype r = 0; r < table.rows; ++r) {
      qint64& key = table.keys[size_t(r)];
      // The first row to hold a key keeps it, so references to a repeated key go on naming that
      // row. New keys are not added to the set, and a reference that happens to equal one is still
      // reported.
      if (key != TJetTableRead::kNoKey && !taken.contains(key)) {
        taken.insert(key);
        continue;
      }
      const QString problem = key != TJetTableRead::kNoKey ? Worded("an earlier row holds this key too", "этот ключ есть и у строки выше") : Worded("the row has no key", "у строки нет ключа");
      // Tested before the increment, so that no new key passes 2147483647.
      if (largest >= kLargestKey)
        Refuse(Worded("holds a row of %1 without a key of its own (row %2), and no key is left after %3 for it",
                      "содержит строку таблицы %1 без своего ключа (строка %2), а после %3 ключей не осталось")
                   .arg(table.name).arg(r + 1).arg(kLargestKey));
      // The warning comes before the key is replaced, so its label still shows the key that the
      // old file holds.
      Warn(table, r, definition.key, ValueOf(key), Worded("%1; written with the new key %2", "%1; записано с новым ключом %2").arg(problem).arg(++largest));
      key = largest;
      table.newKeys.insert(r, largest);
    }
    WarnOfTheLastKey(table, definition, largest);
  }

  // A key at the top of the field's range leaves none for the next record the card index adds.
  void WarnOfTheLastKey(const TJetTableRead& table, const TableDefinition& definition, qint64 largest) {
    // Runs after new keys are given: with 2147483646 as the largest and one repeated key, the row
    // that took 2147483647 is the one reported.
    if (largest < kLargestKey || !KeyGivenByStore(definition)) return;
    for (qsizetype r = 0; r < table.rows; ++r)
      if (table.keys[size_t(r)] == largest)
        Warn(table, r, definition.key, ValueOf(largest),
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
  void CheckReferences(qsizetype t) {
    const TJetTableRead& table = tables[t];
    const Checked& checked = checked_[t];
    for (qsizetype i = 0; i < checked.definition->references.size(); ++i) {
      const TableReference& reference = checked.definition->references[i];
      // A target table without keys gives an empty set here, and then each non-Null reference to
      // it is reported.
      const QSet<qint64>& keys = keys_[reference.target];
      const std::vector<qint64>& values = checked.references[size_t(i)];
      for (qsizetype r = 0; r < table.rows; ++r) {
        const qint64 value = values[size_t(r)];
        // Skips a key that is found and a Null in an ordinary reference. A key not found, or a
        // Null in a master reference, is reported.
        if (value != TJetTableRead::kNoKey ? keys.contains(value) : !reference.master) continue;
        Warn(table, r, reference.column, ValueOf(value), Worded("names no row of %1; kept as it is", "не указывает ни на одну строку %1; сохранено как есть").arg(reference.target));
      }
    }
  }

  void Warn(const TJetTableRead& table, qsizetype row, const QString& column, const QVariant& value, const QString& problem) {
    // The place is worked out from the address, so the table passed has to be an element of
    // `tables` itself, not a copy.
    const int place = static_cast<int>(&table - tables.data());
    placed_.append({place, row, {table.name, RowLabel(place, row), column, Shown(value), problem}});
  }

  // The row as the user finds it in the old file: by its key, or in the two lists by its
  // place and card.
  QString RowLabel(int place, qsizetype row) const {
    const TJetTableRead& table = tables[place];
    const Checked& checked = checked_[place];
    // A row whose key is Null falls through to its place in the table, since it has no key to be
    // found by.
    if (table.keyField >= 0 && table.keys[size_t(row)] != TJetTableRead::kNoKey)
      return Worded("key %1", "ключ %1").arg(table.keys[size_t(row)]);
    for (qsizetype i = 0; i < checked.definition->references.size(); ++i) {
      const qint64 card = checked.references[size_t(i)][size_t(row)];
      if (checked.definition->references[i].master && card != TJetTableRead::kNoKey)
        return Worded("row %1 (%2 %3)", "строка %1 (%2 %3)").arg(row + 1).arg(checked.definition->references[i].column).arg(card);
    }
    return Worded("row %1", "строка %1").arg(row + 1);
  }

  const TJetSource& source_;
  const TJetImport::TProgress& progress_;
  QVector<Checked> checked_;           // beside `tables`, one for each
  QHash<QString, QSet<qint64>> keys_;  // the keys as read, of each keyed table
  QVector<Placed> placed_;
};

// Can be thrown after `write` has taken earlier batches, so the caller has to discard those for
// the message to be true.
[[noreturn]] void Changed(const TJetSource& source, const QString& table) {
  throw EDatabaseError(Worded("'%1' changed while it was imported: the table %2 no longer holds the rows read "
                              "before; nothing was written",
                              "«%1» изменился во время переноса: в таблице %2 уже не те строки, что были прочитаны; "
                              "ничего не записано")
                           .arg(source.Name(), table));
}
}  // namespace

// All five texts go in with one call, so a %1 inside a value stays as it is and is not filled in.
QString TImportWarning::Line() const { return QStringLiteral("%1, %2, %3 = %4: %5").arg(table, row, column, value, problem); }

TJetImport::TJetImport(std::shared_ptr<const TJetSource> source, const TProgress& progress)
    : TJetImport(*source, progress) {
  // Moved only after the reading, which uses the object through the parameter; the pointer in
  // source_ stays right, as the object itself does not move.
  owned_ = std::move(source);
}

TJetImport::TJetImport(const TJetSource& source, const TProgress& progress) : source_(&source) {
  Mapper mapper(source, progress);
  mapper.Run();
  tables_ = mapper.tables;
  warnings_ = mapper.warnings;
  notices_ = mapper.notices;
}

void TJetImport::Stream(const TImportBatch& write) const {
  for (const TJetTableRead& table : tables_) {
    TImportTable batch{table.name, table.columns, {}};
    qsizetype row = 0;
    source_->ReadRows(table.sourceName, [&](const QVector<TJetRow>& rows) {
      // Comes before the rows are used, since a row past the count read would index beyond the end
      // of table.keys.
      if (row + rows.size() > table.rows) Changed(*source_, table.name);
      batch.rows.resize(rows.size());
      for (qsizetype r = 0; r < rows.size(); ++r, ++row) {
        QVariantList& values = batch.rows[r];
        values.resize(table.fieldColumn.size());
        for (qsizetype f = 0; f < table.fieldColumn.size(); ++f) values[f] = At(rows[r], table.fieldColumn[f]);
        if (table.keyField < 0) continue;
        QVariant& key = values[table.keyField];
        // A row given a new key takes it here; for the others the key read now has to equal the
        // one read before. Tables without a key field are compared by row count alone.
        if (const auto given = table.newKeys.constFind(row); given != table.newKeys.cend()) key = *given;
        else if (KeyOf(key) != table.keys[size_t(row)]) Changed(*source_, table.name);
      }
      write(batch);
    });
    if (row != table.rows) Changed(*source_, table.name);
    if (row == 0) write(batch);
  }
}

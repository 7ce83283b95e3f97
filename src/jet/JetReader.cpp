#include "JetReader.h"

#include "Exceptions.h"
#include "JetDateTime.h"
#include "JetHeader.h"
#include "JetLongValue.h"
#include "JetRowLayout.h"
#include "JetTableDef.h"
#include "JetUsageMap.h"
#include "Wording.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kDataPage = 0x01;
// The table of the database's objects starts on this page.
constexpr uint32_t kCatalogPage = 2;
constexpr int kTableObject = 1;
constexpr uint32_t kSystemFlags = 0x80000002u;
// Rows held in memory may take this much beside a multiple of the file's size; a damaged
// file that claims more is refused before it is read whole.
constexpr qint64 kMemoryBase = 256 * 1024 * 1024;
constexpr qint64 kMemoryPerFileByte = 8;
// Rows handed over at once by ReadRows.
constexpr qsizetype kRowsPerBatch = 1024;

// The bytes a fixed-size kind needs.
int FixedSize(TJetKind kind) {
  switch (kind) {
    case TJetKind::Byte: return 1;
    case TJetKind::Integer: return 2;
    case TJetKind::LongInteger:
    case TJetKind::Single: return 4;
    case TJetKind::Currency:
    case TJetKind::Double:
    case TJetKind::DateTime: return 8;
    default: return 0;
  }
}

template <typename T>
T Number(QByteArrayView bytes) {
  T value;
  std::memcpy(&value, bytes.constData(), sizeof value);
  return value;
}

// What the rows of a table take in memory, roughly: a variant per value and the texts.
qint64 Weight(const TJetRow& row) {
  qint64 weight = qint64(sizeof(TJetRow)) + row.size() * qint64(sizeof(QVariant));
  for (const QVariant& v : row) {
    if (v.typeId() == QMetaType::QString) weight += 2 * v.toString().size();
    if (v.typeId() == QMetaType::QByteArray) weight += v.toByteArray().size();
  }
  return weight;
}

// Where a value lies, told only when something is wrong with it.
struct Where {
  const QString& table;
  uint32_t row;
  const QString& column;
  QString Text() const {
    return Worded("table '%1', row %2, column '%3'", "таблица «%1», строка %2, столбец «%3»").arg(table).arg(row).arg(column);
  }
};

struct CatalogEntry {
  QString name;
  uint32_t page;
};
}  // namespace

struct TJetReader::Private {
  QString path;
  TJetHeader header;
  TCodePage codePage;
  TJetPages pages;
  qint64 memoryLimit;
  qint64 weight = 0;  // of the rows handed out so far
  QVector<CatalogEntry> tables;
  std::vector<uint64_t> taken;  // a bit per row of every page: read for the table being read

  Private(const QString& p, const TJetHeader& h, const QString& cp, qint64 fileSize, std::stop_token stop)
      : path(p), header(h), codePage(cp), pages(p, h.pageSize, h.jet4, std::move(stop)),
        memoryLimit(kMemoryBase + kMemoryPerFileByte * fileSize) {}

  [[noreturn]] void Damaged(const QString& what) const { pages.Damaged(what); }

  const CatalogEntry& Entry(const QString& table) const {
    for (const CatalogEntry& entry : tables)
      if (entry.name.compare(table, Qt::CaseInsensitive) == 0) return entry;
    throw EDatabaseError(Worded("'%1' holds no table '%2'", "В «%1» нет таблицы «%2»").arg(path, table));
  }

  TJetTableDef Definition(const QString& table) { return ReadJetTableDef(pages, Entry(table).page, header.jet4, codePage); }

  // Marks the row at `pageRow` (of a page in the file) read; a damaged file may name one
  // row from two places.
  void Take(uint32_t pageRow) {
    uint64_t& word = taken[pageRow / 64];
    const uint64_t bit = uint64_t(1) << (pageRow % 64);
    if (word & bit) Damaged(QStringLiteral("row %1 of page %2 is named twice").arg(pageRow & 0xFF).arg(pageRow >> 8));
    word |= bit;
  }

  // Calls `visit` with the fields of each row of `def` in the order its pages hold them: a
  // row moved to another page when it grew is read where it went, in its first place.
  template <typename Visit>
  void Walk(const TJetTableDef& def, const QString& table, Visit visit) {
    taken.assign((size_t(pages.Count()) * 256 + 63) / 64, 0);
    TJetRowCracker cracker(def, header.jet4);
    uint32_t count = 0;
    for (const uint32_t number : JetUsedPages(pages, def.usageMap)) {
      const QByteArray page = pages.Page(number);  // stays while a moved row's page is read
      if (JetByte(page, 0) != kDataPage || JetLong(page, 4) != def.page) continue;
      for (int r = 0, rows = pages.RowCount(page); r < rows; ++r) {
        const TJetRowEntry entry = pages.Row(page, number, r);
        if (entry.deleted) continue;
        if (++count > def.rows)
          Damaged(QStringLiteral("table '%1' holds %2 rows and more of them are found").arg(table).arg(def.rows));
        uint32_t at = number << 8 | uint32_t(r);
        QByteArrayView bytes = QByteArrayView(page).sliced(entry.start, entry.end - entry.start);
        QByteArray moved;
        if (entry.overflow) {
          if (bytes.size() < 4) Damaged(QStringLiteral("row %1 of table '%2' names no place").arg(count).arg(table));
          at = JetLong(bytes, 0);
          moved = pages.RowBytes(at);
          bytes = moved;
        }
        Take(at);
        const QVector<TJetField>* fields = cracker.Crack(bytes);
        if (!fields) Damaged(Worded("row %1 of table '%2' cannot be taken apart", "строку %1 таблицы «%2» не удаётся разобрать").arg(count).arg(table));
        visit(*fields, count);
      }
    }
    if (count != def.rows)
      Damaged(Worded("table '%1' holds %2 rows and %3 of them can be read", "в таблице «%1» %2 строк, а прочитать удаётся %3").arg(table).arg(def.rows).arg(count));
  }

  QString Text(QByteArrayView bytes, const Where& where) const {
    if (header.jet4) {
      if (std::optional<QString> text = DecodeJet4Text(bytes)) return *text;
      Damaged(Worded("%1 ends inside a character", "%1 обрывается посреди знака").arg(where.Text()));
    }
    if (std::optional<QString> text = codePage.Decode(bytes)) return *text;
    throw EDatabaseError(Worded("'%1': %2 is not text in the code page %3; give the code page of the "
                                "file's texts with --codepage",
                                "«%1»: %2 — не текст в кодовой странице %3; кодовую страницу текстов файла задаёт "
                                "параметр --codepage")
                             .arg(path, where.Text(), codePage.Name()));
  }

  QByteArray LongValue(QByteArrayView field, const Where& where) {
    return ReadLongValue(
        field.toByteArray(),
        [this](uint32_t pageRow) -> std::optional<QByteArray> {
          QByteArray row = pages.RowBytes(pageRow);  // refuses a page past the file's end first
          Take(pageRow);
          return row;
        },
        QStringLiteral("'%1': %2").arg(path, where.Text()));
  }

  QVariant Value(const TJetColumnDef& column, const TJetField& field, const Where& where) {
    const TJetKind kind = column.column.kind;
    if (kind == TJetKind::Boolean) return !field.null;  // Yes/No lives in the null mask
    if (field.null) return {};
    const QByteArrayView bytes = field.bytes;
    if (bytes.size() < FixedSize(kind)) Damaged(Worded("%1 is shorter than its kind", "%1 короче, чем требует его тип").arg(where.Text()));
    switch (kind) {
      case TJetKind::Byte: return static_cast<int>(JetByte(bytes, 0));
      case TJetKind::Integer: return static_cast<int>(static_cast<int16_t>(JetWord(bytes, 0)));
      case TJetKind::LongInteger: return static_cast<int>(static_cast<int32_t>(JetLong(bytes, 0)));
      case TJetKind::Single: return static_cast<double>(Number<float>(bytes));
      case TJetKind::Double: return Number<double>(bytes);
      case TJetKind::Currency: return static_cast<double>(Number<int64_t>(bytes)) / 10000.0;
      case TJetKind::DateTime: {
        const double days = Number<double>(bytes);
        if (std::optional<QDateTime> date = JetDateTime(days)) return *date;
        return days;
      }
      case TJetKind::Text: return Text(bytes, where);
      case TJetKind::Memo: return Text(LongValue(bytes, where), where);
      case TJetKind::Boolean: break;
      case TJetKind::Other: return column.type == kJetOle ? LongValue(bytes, where) : bytes.toByteArray();
    }
    return bytes.toByteArray();
  }

  // Fills `row`, which holds a value per column, with the values of `fields`.
  void Fill(TJetRow& row, const TJetTableDef& def, const QVector<TJetField>& fields, const QString& table, uint32_t number) {
    for (qsizetype i = 0; i < def.columns.size(); ++i)
      row[i] = Value(def.columns[i], fields[i], Where{table, number, def.columns[i].column.name});
  }

  qsizetype ColumnNamed(const TJetTableDef& def, const char* name) const {
    for (qsizetype i = 0; i < def.columns.size(); ++i)
      if (def.columns[i].column.name == QLatin1String(name)) return i;
    Damaged(QStringLiteral("its table of objects has no column '%1'").arg(QLatin1String(name)));
  }

  // The user tables (no system tables) in the order of the table of objects.
  void ReadCatalog() {
    const TJetTableDef def = ReadJetTableDef(pages, kCatalogPage, header.jet4, codePage);
    const qsizetype id = ColumnNamed(def, "Id"), name = ColumnNamed(def, "Name"), type = ColumnNamed(def, "Type"),
                    flags = ColumnNamed(def, "Flags");
    const QString table = QStringLiteral("MSysObjects");
    // Only the four columns are read: a damaged property of some object is no reason to
    // refuse the tables.
    Walk(def, table, [&](const QVector<TJetField>& fields, uint32_t number) {
      const auto value = [&](qsizetype c) {
        return Value(def.columns[c], fields[c], Where{table, number, def.columns[c].column.name});
      };
      if ((value(type).toInt() & 0x7F) != kTableObject || (uint32_t(value(flags).toInt()) & kSystemFlags) != 0) return;
      tables.append({value(name).toString(), uint32_t(value(id).toInt()) & 0x00FFFFFFu});
    });
  }
};

TJetReader::TJetReader(const QString& path, const QString& codePage, std::stop_token stop) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(Worded("Cannot read '%1': %2", "Не удаётся прочитать «%1»: %2").arg(path, file.errorString()));
  const QByteArray start = file.read(4096);
  const TJetHeader header = ReadJetHeader(path, start, file.size());
  d_ = std::make_unique<Private>(path, header, codePage, file.size(), std::move(stop));
  d_->ReadCatalog();
}

TJetReader::~TJetReader() = default;

bool TJetReader::IsJet4() const { return d_->header.jet4; }

int TJetReader::FileCodePage() const { return d_->header.codePage; }

QString TJetReader::Name() const { return d_->path; }

QStringList TJetReader::TableNames() const {
  QStringList names;
  for (const CatalogEntry& entry : d_->tables) names.append(entry.name);
  return names;
}

QVector<TJetColumn> TJetReader::Columns(const QString& table) const {
  QVector<TJetColumn> columns;
  for (const TJetColumnDef& c : d_->Definition(table).columns) columns.append(c.column);
  return columns;
}

void TJetReader::ReadRows(const QString& table, const TJetRowBatch& take) const {
  const TJetTableDef def = d_->Definition(table);
  QVector<TJetRow> batch(kRowsPerBatch, TJetRow(def.columns.size()));
  qsizetype filled = 0;
  d_->Walk(def, table, [&](const QVector<TJetField>& fields, uint32_t number) {
    d_->Fill(batch[filled++], def, fields, table, number);
    if (filled < kRowsPerBatch) return;
    take(batch);
    filled = 0;
  });
  if (filled == 0) return;
  batch.resize(filled);
  take(batch);
}

QVector<TJetRow> TJetReader::Rows(const QString& table) const {
  QVector<TJetRow> rows;
  ReadRows(table, [&](const QVector<TJetRow>& batch) {
    for (const TJetRow& row : batch) {
      rows.append(row);
      d_->weight += Weight(row);
      if (d_->weight > d_->memoryLimit)
        d_->Damaged(QStringLiteral("table '%1' would take more than %2 MB of memory").arg(table).arg(d_->memoryLimit >> 20));
    }
  });
  return rows;
}

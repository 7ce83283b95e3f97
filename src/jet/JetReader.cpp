#include "JetReader.h"

#include "Exceptions.h"
#include "JetDateTime.h"
#include "JetHeader.h"
#include "JetLongValue.h"
#include "JetText.h"
#include "Wording.h"

#include <QFile>
#include <QFileInfo>

// glib first: mdbtools.h uses its types without including it in every version.
#include <glib.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {
constexpr int kFlagBits = 0xE000;  // the lookup and deleted marks of a row's offset

// Sends one of the process's output streams to /dev/null while it lives.
class Muted {
 public:
  Muted(FILE* stream, int fd) : stream_(stream), fd_(fd) {
    std::fflush(stream_);
    saved_ = ::dup(fd_);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && sink >= 0) ::dup2(sink, fd_);
    if (sink >= 0) ::close(sink);
  }
  ~Muted() {
    std::fflush(stream_);
    if (saved_ < 0) return;
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  Muted(const Muted&) = delete;
  Muted& operator=(const Muted&) = delete;

 private:
  FILE* stream_;
  int fd_;
  int saved_ = -1;
};

// libmdb tells its troubles on stderr, and dumps pages on stdout, in words meant for its
// developers; the reader says what went wrong in one line of its own instead.
struct QuietLibrary {
  Muted out{stdout, STDOUT_FILENO};
  Muted err{stderr, STDERR_FILENO};
};

struct TableDeleter {
  void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableDeleter>;

TJetKind KindOf(int type) {
  switch (type) {
    case MDB_BOOL: return TJetKind::Boolean;
    case MDB_BYTE: return TJetKind::Byte;
    case MDB_INT: return TJetKind::Integer;
    case MDB_LONGINT: return TJetKind::LongInteger;
    case MDB_MONEY: return TJetKind::Currency;
    case MDB_FLOAT: return TJetKind::Single;
    case MDB_DOUBLE: return TJetKind::Double;
    case MDB_DATETIME: return TJetKind::DateTime;
    case MDB_TEXT: return TJetKind::Text;
    case MDB_MEMO: return TJetKind::Memo;
    default: return TJetKind::Other;
  }
}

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

MdbColumn* ColumnAt(MdbTableDef* table, unsigned index) {
  return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, index));
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The catalog entries of the user tables (no system tables), in catalog order.
std::vector<MdbCatalogEntry*> UserTables(MdbHandle* mdb) {
  std::vector<MdbCatalogEntry*> tables;
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) tables.push_back(entry);
  }
  return tables;
}
}  // namespace

struct TJetReader::Private {
  QString path;
  TJetHeader header;
  TCodePage codePage;
  MdbHandle* mdb = nullptr;

  Private(const QString& p, const TJetHeader& h, const QString& cp) : path(p), header(h), codePage(cp) {}

  [[noreturn]] void Damaged(const QString& what) const {
    throw EDatabaseError(Worded("'%1' is damaged or cut short: %2", "«%1» повреждён или обрезан: %2").arg(path, what));
  }

  MdbCatalogEntry* Entry(const QString& table) const {
    for (MdbCatalogEntry* entry : UserTables(mdb))
      if (Utf8(entry->object_name).compare(table, Qt::CaseInsensitive) == 0) return entry;
    throw EDatabaseError(Worded("'%1' holds no table '%2'", "В «%1» нет таблицы «%2»").arg(path, table));
  }

  TablePtr Open(const QString& table) const {
    MdbCatalogEntry* entry = Entry(table);
    TablePtr def(mdb_read_table(entry));
    if (!def) Damaged(Worded("the definition of table '%1' cannot be read", "не читается описание таблицы «%1»").arg(table));
    if (!mdb_read_columns(def.get())) Damaged(Worded("the columns of table '%1' cannot be read", "не читаются столбцы таблицы «%1»").arg(table));
    return def;
  }

  TJetColumn Column(MdbColumn* column) const {
    TJetColumn c{Utf8(column->name), KindOf(column->col_type), 0};
    if (c.kind == TJetKind::Text) c.width = header.jet4 ? column->col_size / 2 : column->col_size;
    return c;
  }

  QString Text(const QByteArray& bytes, const QString& where) const {
    if (header.jet4) {
      if (std::optional<QString> text = DecodeJet4Text(bytes)) return *text;
      Damaged(Worded("%1 ends inside a character", "%1 обрывается посреди знака").arg(where));
    }
    if (std::optional<QString> text = codePage.Decode(bytes)) return *text;
    throw EDatabaseError(Worded("'%1': %2 is not text in the code page %3; give the code page of the "
                                        "file's texts with --codepage", "«%1»: %2 — не текст в кодовой странице %3; кодовую страницу текстов файла задаёт параметр --codepage")
                             .arg(path, where, codePage.Name()));
  }

  QByteArray LongValue(const QByteArray& field, const QString& where) const {
    return ReadLongValue(
        field,
        [this](uint32_t pageRow) -> std::optional<QByteArray> {
          void* page = nullptr;
          int offset = 0;
          size_t length = 0;
          if (mdb_find_pg_row(mdb, static_cast<int>(pageRow), &page, &offset, &length) != 0) return std::nullopt;
          return QByteArray(static_cast<const char*>(page) + offset, static_cast<qsizetype>(length));
        },
        QStringLiteral("'%1': %2").arg(path, where));
  }

  QVariant Value(MdbColumn* column, const MdbField& field, const QString& where) const {
    const TJetKind kind = KindOf(column->col_type);
    if (kind == TJetKind::Boolean) return !field.is_null;  // Yes/No lives in the null mask
    if (field.is_null) return {};
    if (field.start < 0 || field.siz < 0 || field.start + field.siz > header.pageSize)
      Damaged(Worded("%1 lies outside its page", "%1 выходит за пределы своей страницы").arg(where));
    if (field.siz < FixedSize(kind)) Damaged(Worded("%1 is shorter than its kind", "%1 короче, чем требует его тип").arg(where));
    unsigned char* page = mdb->pg_buf;
    const QByteArray bytes(reinterpret_cast<const char*>(page + field.start), field.siz);
    switch (kind) {
      case TJetKind::Byte: return static_cast<int>(page[field.start]);
      case TJetKind::Integer: return static_cast<int>(static_cast<int16_t>(mdb_get_int16(page, field.start)));
      case TJetKind::LongInteger: return static_cast<int>(static_cast<int32_t>(mdb_get_int32(page, field.start)));
      case TJetKind::Single: return static_cast<double>(mdb_get_single(page, field.start));
      case TJetKind::Double: return mdb_get_double(page, field.start);
      case TJetKind::Currency: {
        const uint64_t low = static_cast<uint32_t>(mdb_get_int32(page, field.start));
        const uint64_t high = static_cast<uint32_t>(mdb_get_int32(page, field.start + 4));
        return static_cast<double>(static_cast<int64_t>(high << 32 | low)) / 10000.0;
      }
      case TJetKind::DateTime: {
        const double days = mdb_get_double(page, field.start);
        if (std::optional<QDateTime> date = JetDateTime(days)) return *date;
        return days;
      }
      case TJetKind::Text: return Text(bytes, where);
      case TJetKind::Memo: return Text(LongValue(bytes, where), where);
      case TJetKind::Boolean: break;
      case TJetKind::Other: return column->col_type == MDB_OLE ? LongValue(bytes, where) : bytes;
    }
    return bytes;
  }

  TJetRow CurrentRow(MdbTableDef* table, std::vector<MdbField>& fields, const QString& tableName, int number) const {
    int start = 0;
    size_t length = 0;
    if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &length) != 0)
      Damaged(Worded("row %1 of table '%2' cannot be found on its page", "строка %1 таблицы «%2» не найдена на своей странице").arg(number).arg(tableName));
    const int cracked = mdb_crack_row(table, start & ~kFlagBits, length, fields.data());
    if (cracked != static_cast<int>(table->num_cols))
      Damaged(Worded("row %1 of table '%2' cannot be taken apart", "строку %1 таблицы «%2» не удаётся разобрать").arg(number).arg(tableName));
    TJetRow row(static_cast<qsizetype>(table->num_cols));
    for (int i = 0; i < cracked; ++i) {
      const MdbField& field = fields[static_cast<size_t>(i)];
      if (field.colnum < 0 || field.colnum >= cracked) Damaged(Worded("row %1 of table '%2' names a column it has not", "строка %1 таблицы «%2» ссылается на столбец, которого в ней нет").arg(number).arg(tableName));
      MdbColumn* column = ColumnAt(table, static_cast<unsigned>(field.colnum));
      const QString where = Worded("table '%1', row %2, column '%3'", "таблица «%1», строка %2, столбец «%3»").arg(tableName).arg(number).arg(Utf8(column->name));
      row[field.colnum] = Value(column, field, where);
    }
    return row;
  }
};

TJetReader::TJetReader(const QString& path, const QString& codePage) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(Worded("Cannot read '%1': %2", "Не удаётся прочитать «%1»: %2").arg(path, file.errorString()));
  const QByteArray start = file.read(4096);
  const TJetHeader header = ReadJetHeader(path, start, file.size());
  d_ = std::make_unique<Private>(path, header, codePage);
  QuietLibrary quiet;
  d_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!d_->mdb) throw EDatabaseError(Worded("Cannot open '%1' as a Jet database", "Не удаётся открыть «%1» как базу данных Jet").arg(path));
  if (!mdb_read_catalog(d_->mdb, MDB_TABLE)) {
    mdb_close(d_->mdb);
    d_->mdb = nullptr;
    d_->Damaged(Worded("its list of tables cannot be read", "не читается список его таблиц"));
  }
}

TJetReader::~TJetReader() {
  if (d_ && d_->mdb) mdb_close(d_->mdb);
}

bool TJetReader::IsJet4() const { return d_->header.jet4; }

int TJetReader::FileCodePage() const { return d_->header.codePage; }

QString TJetReader::Name() const { return d_->path; }

QStringList TJetReader::TableNames() const {
  QStringList names;
  for (MdbCatalogEntry* entry : UserTables(d_->mdb)) names.append(Utf8(entry->object_name));
  return names;
}

QVector<TJetColumn> TJetReader::Columns(const QString& table) const {
  QuietLibrary quiet;
  const TablePtr def = d_->Open(table);
  QVector<TJetColumn> columns;
  for (unsigned i = 0; i < def->num_cols; ++i) columns.append(d_->Column(ColumnAt(def.get(), i)));
  return columns;
}

QVector<TJetRow> TJetReader::Rows(const QString& table) const {
  QuietLibrary quiet;
  const TablePtr def = d_->Open(table);
  std::vector<MdbField> fields(def->num_cols);
  QVector<TJetRow> rows;
  mdb_rewind_table(def.get());
  while (mdb_fetch_row(def.get()))
    rows.append(d_->CurrentRow(def.get(), fields, table, static_cast<int>(rows.size()) + 1));
  if (rows.size() != qsizetype(def->num_rows))
    d_->Damaged(Worded("table '%1' holds %2 rows and %3 of them can be read", "в таблице «%1» %2 строк, а прочитать удаётся %3")
                    .arg(table)
                    .arg(def->num_rows)
                    .arg(rows.size()));
  return rows;
}

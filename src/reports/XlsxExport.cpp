#include "XlsxExport.h"

#include "CardList.h"
#include "DateText.h"
#include "Exceptions.h"
#include "ExportProgress.h"
#include "Wording.h"

#include <QDateTime>
#include <QFile>

#include <xlsxwriter.h>

#include <clocale>

namespace {
const char kSheetName[] = "Картотека";

// A sheet's dates run from 1900 to 9999; others are written as the text the window shows.
bool HoldsAsDate(const QDateTime& value) { return value.date().year() >= 1900 && value.date().year() <= 9999; }

// libxlsxwriter prints widths, margins and dates with the C library's printf, which writes
// the numeric locale's decimal comma on a Russian or German desktop; a sheet is always
// written under the C numbers of this thread, so the file is the same on every desktop.
class TCNumbers {
 public:
  TCNumbers() : numbers_(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))) {
    if (!numbers_) throw Exception(Worded("Cannot prepare the workbook for writing", "Не удаётся подготовить запись книги"));
    previous_ = uselocale(numbers_);
  }
  ~TCNumbers() {
    uselocale(previous_);
    freelocale(numbers_);
  }
  TCNumbers(const TCNumbers&) = delete;
  TCNumbers& operator=(const TCNumbers&) = delete;

 private:
  locale_t numbers_;
  locale_t previous_ = nullptr;
};

// The characters of `text` (a character outside the basic plane counted once).
qsizetype Characters(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!text[i].isLowSurrogate()) ++count;
  return count;
}

// The first `characters` characters of `text`.
QString FirstCharacters(const QString& text, qsizetype characters) {
  qsizetype i = 0;
  for (qsizetype taken = 0; i < text.size() && taken < characters; ++taken) i += text[i].isHighSurrogate() ? 2 : 1;
  return text.left(i);
}

// One workbook being written; closes (and so writes) it once, and frees it in any case.
class TWorkbook {
 public:
  explicit TWorkbook(const QString& path) : path_(path) {
    lxw_workbook_options options{};
    // Rows go to disk as they are written, so a large list needs little memory.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book_) throw Exception(Worded("Cannot create the workbook %1", "Не удаётся создать книгу %1").arg(path));
    sheet_ = workbook_add_worksheet(book_, kSheetName);
    header_ = workbook_add_format(book_);
    format_set_bold(header_);
    date_ = workbook_add_format(book_);
    format_set_num_format(date_, "dd.mm.yyyy");
    dateTime_ = workbook_add_format(book_);
    format_set_num_format(dateTime_, "dd.mm.yyyy h:mm:ss");
  }
  ~TWorkbook() {
    if (book_) workbook_close(book_);
  }
  TWorkbook(const TWorkbook&) = delete;
  TWorkbook& operator=(const TWorkbook&) = delete;

  void SetColumn(int column, int width) { Check(worksheet_set_column(sheet_, column, column, width, nullptr)); }
  void Header(int column, const QString& caption) { Check(worksheet_write_string(sheet_, 0, column, Utf8(caption), header_)); }
  void Text(int row, int column, const QString& text) {
    if (text.isEmpty()) Check(worksheet_write_formula_str(sheet_, row, column, "=\"\"", nullptr, ""));
    else Check(worksheet_write_string(sheet_, row, column, Utf8(text), nullptr));
  }
  void Date(int row, int column, const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    lxw_datetime cell{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    Check(worksheet_write_datetime(sheet_, row, column, &cell, t == QTime(0, 0) ? date_ : dateTime_));
  }
  // Freezes the header and puts the autofilter over rows 0..lastRow.
  void FinishSheet(int lastRow, int lastColumn) {
    worksheet_freeze_panes(sheet_, 1, 0);
    Check(worksheet_autofilter(sheet_, 0, 0, lastRow, lastColumn));
  }
  // Writes the file.
  void Close() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    Check(workbook_close(book));
  }

 private:
  const char* Utf8(const QString& text) {
    utf8_ = text.toUtf8();
    return utf8_.constData();
  }
  void Check(lxw_error error) const {
    if (error != LXW_NO_ERROR)
      throw Exception(Worded("Cannot write the workbook %1: %2", "Не удаётся записать книгу %1: %2").arg(path_, QString::fromUtf8(lxw_strerror(error))));
  }

  TCNumbers numbers_;  // first: in force until the book is closed
  QString path_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* header_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* dateTime_ = nullptr;
  QByteArray utf8_;
};
}  // namespace

QVector<TCutCell> WriteXlsx(const TCardList& list, const QString& path, const TProgressCallback& progress) {
  const auto& columns = list.Columns();
  const int designation = list.ColumnOf(QStringLiteral("Name_GOST"));
  QVector<TCutCell> cut;
  const int rows = list.RowCount();
  TWorkbook book(path);
  // The autofilter and the widths are settings of the sheet, given before its rows.
  for (int c = 0; c < columns.size(); ++c) book.SetColumn(c, columns[c].width);
  book.FinishSheet(rows, int(columns.size()) - 1);
  for (int c = 0; c < columns.size(); ++c) book.Header(c, columns[c].caption);
  TExportProgress told(progress, rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      const QVariant value = list.Value(r, c);
      if (!value.isValid()) continue;
      if (columns[c].kind == TCellKind::Date) {
        if (HoldsAsDate(value.toDateTime())) book.Date(r + 1, c, value.toDateTime());
        else book.Text(r + 1, c, FormatDateTime(value.toDateTime()));
        continue;
      }
      const QString text = value.toString();
      // Fewer UTF-16 units than the limit are fewer characters too.
      const qsizetype length = text.size() > kXlsxCellCharacters ? Characters(text) : 0;
      if (length <= kXlsxCellCharacters) {
        book.Text(r + 1, c, text);
        continue;
      }
      book.Text(r + 1, c, FirstCharacters(text, kXlsxCellCharacters));
      cut.append({r + 1, list.Value(r, designation).toString(), columns[c].fieldName, columns[c].caption, length});
    }
    told.RowDone(r + 1);
  }
  book.Close();
  return cut;
}

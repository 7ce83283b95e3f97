/*
 * Exports the test card index to XLSX and CSV, reads the files back and compares them with the
 * expected cards in the order the data set shows. The fixture opens the filled index once; a test
 * that adds cards opens it again before exporting, so that the export sees them. Parameterised
 * fixtures repeat the checks for both formats with filters, a cancel, a long list and a limit on
 * the file size. Where an export fails, the tests look at the output folder as well as at the
 * exception, since neither a partial nor a temporary file may remain.
 */
#include "CardIndexFixture.h"
#include "CardList.h"
#include "CsvExport.h"
#include "OpenedCardIndex.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "ListExport.h"
#include "Readers.h"

#include <QDateTime>
#include <QFile>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {
// The designations the data set shows, in its order: what the window's list shows.
QStringList ShownDesignations(const TCardIndexData& data) {
  // The order is taken from the data set itself, so the tests do not depend on how the list is
  // sorted.
  QStringList names;
  const TField* name = data.cards->FieldByName(QStringLiteral("Name_GOST"));
  for (int r = 0; r < data.cards->RecordCount(); ++r) names.append(data.cards->DisplayValue(r, name).toString());
  return names;
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that must
// tell them apart also has to look at the folder.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks one sheet cell against the expected value: absent for Null, ="" for empty text,
// a date cell for a date, a text cell otherwise.
void ExpectCell(const TSheetCell& cell, const QVariant& expected, const QString& where) {
  SCOPED_TRACE(where.toStdString());
  // The order of the branches matters: Null also turns into an empty string, so it has to be
  // caught before the test for empty text.
  if (!expected.isValid()) {
    EXPECT_EQ(cell.type, "none");
  } else if (expected.metaType().id() == QMetaType::QDate) {
    EXPECT_EQ(cell.type, "date");
    // The reader returns a plain date with a time part, 8 August 1995 as 1995-08-08T00:00:00. Only
    // the number format tells it from a date with a time of day.
    EXPECT_EQ(cell.value, expected.toDate().toString(Qt::ISODate) + "T00:00:00");
    EXPECT_EQ(cell.numberFormat, "dd.mm.yyyy");
  } else if (expected.metaType().id() == QMetaType::QDateTime) {
    EXPECT_EQ(cell.type, "date");
    EXPECT_EQ(cell.value, expected.toDateTime().toString("yyyy-MM-ddTHH:mm:ss"));
    EXPECT_EQ(cell.numberFormat, "dd.mm.yyyy h:mm:ss");
  } else if (expected.toString().isEmpty()) {
    // A formula that yields empty text gives the sheet a cell for an empty value, whereas a Null
    // leaves no value there at all.
    EXPECT_EQ(cell.type, "formula");
    EXPECT_EQ(cell.value, "=\"\"");
  } else {
    EXPECT_EQ(cell.type, "s");
    EXPECT_EQ(cell.value, expected.toString());
  }
}

// The text a CSV field should hold for an expected value: a text a spreadsheet would take
// for a formula after a '.
QString CsvText(const QVariant& expected) {
  if (expected.metaType().id() == QMetaType::QDate) return expected.toDate().toString("dd.MM.yyyy");
  if (expected.metaType().id() == QMetaType::QDateTime) return expected.toDateTime().toString("dd.MM.yyyy H:mm:ss");
  const QString text = expected.toString();
  // An empty text needs its own check: left(1) of it is empty, and contains() finds an empty
  // string in anything, so without the check an empty field would get a quote mark.
  return QStringLiteral("=+-@\t\r").contains(text.left(1)) && !text.isEmpty() ? QLatin1Char('\'') + text : text;
}

class ExportTest : public CardIndexTest {
 protected:
  // The base class fills the database first; opened before that, the card index would be empty.
  void SetUp() override {
    CardIndexTest::SetUp();
    tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  }
  std::unique_ptr<TOpenedCardIndex> tables;
};

TEST_F(ExportTest, XlsxHoldsTheShownCardsInOrderWithTypedCells) {
  const QString path = OutPath("list.xlsx");
  ASSERT_EQ(ExportList(tables->Data(), TExportFormat::Xlsx, path).cards, 4);
  const TSheet sheet = ReadXlsx(path);
  EXPECT_EQ(sheet.title, "Картотека");
  EXPECT_EQ(sheet.freezePanes, "A2");
  // The ten columns A to J, and five rows: the captions and four cards.
  EXPECT_EQ(sheet.autoFilter, "A1:J5");
  ASSERT_EQ(sheet.rows.size(), 5);
  ASSERT_EQ(sheet.rows[0].size(), ExportCaptions().size());
  for (int c = 0; c < ExportCaptions().size(); ++c) {
    EXPECT_EQ(sheet.rows[0][c].value, ExportCaptions()[c]);
    EXPECT_TRUE(sheet.rows[0][c].bold) << c;
    // A column without a stored width counts as 0 and fails here.
    EXPECT_GE(sheet.widths.value(c), 8) << c;
  }
  EXPECT_GE(sheet.widths[1], 40) << "the title column is wide";
  const QStringList order = ShownDesignations(tables->Data());
  ASSERT_EQ(order.size(), 4);
  for (int r = 0; r < order.size(); ++r) {
    const TExpectedCard& card = ExpectedCard(order[r]);
    for (int c = 0; c < card.values.size(); ++c) {
      EXPECT_FALSE(sheet.rows[r + 1][c].bold);
      ExpectCell(sheet.rows[r + 1][c], card.values[c], QStringLiteral("row %1 column %2").arg(r + 1).arg(c));
    }
  }
}

TEST_F(ExportTest, CsvHoldsTheShownCardsInOrderAndKeepsNullApartFromEmpty) {
  const QString path = OutPath("list.csv");
  ASSERT_EQ(ExportList(tables->Data(), TExportFormat::Csv, path).cards, 4);
  const QByteArray bytes = ReadBytes(path);
  // The mark lets spreadsheet programs recognise the file as UTF-8, without which the Cyrillic
  // text could be misread.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 byte-order mark";
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  const QVector<QStringList> records = ReadCsv(path);
  ASSERT_EQ(records.size(), 5);
  EXPECT_EQ(records[0], ExportCaptions());
  const QStringList order = ShownDesignations(tables->Data());
  for (int r = 0; r < order.size(); ++r) {
    const TExpectedCard& card = ExpectedCard(order[r]);
    ASSERT_EQ(records[r + 1].size(), card.values.size());
    for (int c = 0; c < card.values.size(); ++c) EXPECT_EQ(records[r + 1][c], CsvText(card.values[c])) << r << "," << c;
  }
  // A reader that tells them apart sees an empty text quoted and a Null as nothing at all.
  const QString text = QString::fromUtf8(bytes);
  // Quote marks inside a CSV field are written twice, so the title is compared only up to its
  // first one, where the file and the stored text still agree.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nГОСТ 12.1.004-91,\"") + kLongTitle.split('"').first()));
  EXPECT_TRUE(text.contains(QStringLiteral(",\"\",,\"\",")))
      << "Vzamen empty, OKS Null, OKP empty: " << text.toStdString();
  // The line break inside the quoted title stays a lone line feed, while records are separated by
  // a carriage return and a line feed.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nГОСТ Р 51000.4-2011,\"Строка первая,\nстрока вторая\",,\"\",,,,13.220.01,")));
}

// Filtering as the filter box does, for both formats: only the matching cards, and an empty
// list still has its header.
struct FilterCase {
  TExportFormat format;
  QString filter;
  QStringList designations;
};

void PrintTo(TExportFormat format, std::ostream* os) { *os << (format == TExportFormat::Xlsx ? "xlsx" : "csv"); }
void PrintTo(const FilterCase& c, std::ostream* os) {
  PrintTo(c.format, os);
  *os << " filtered by '" << c.filter.toStdString() << "'";
}

class ExportFilterTest : public ExportTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ExportFilterTest, ExportsOnlyTheCardsTheFilterShows) {
  const FilterCase& c = GetParam();
  // The filter is set on the open data set and not passed to ExportList, which has to export just
  // what the data set shows at that moment.
  tables->FilterByDesignation(c.filter);
  const QString path = OutPath(c.format == TExportFormat::Xlsx ? "f.xlsx" : "f.csv");
  EXPECT_EQ(ExportList(tables->Data(), c.format, path).cards, c.designations.size());
  QStringList found;
  if (c.format == TExportFormat::Xlsx) {
    const TSheet sheet = ReadXlsx(path);
    for (int r = 1; r < sheet.rows.size(); ++r) found.append(sheet.rows[r][0].value);
    EXPECT_EQ(sheet.rows.value(0).value(0).value, "Обозначение");
  } else {
    const auto records = ReadCsv(path);
    for (int r = 1; r < records.size(); ++r) found.append(records[r][0]);
    EXPECT_EQ(records.value(0), ExportCaptions());
  }
  EXPECT_EQ(found, c.designations);
}

// The filter matches anywhere in the designation and ignores case, in Cyrillic too: "р 51" finds
// ГОСТ Р 51000.4-2011. The filter that matches nothing runs in both formats, to check that the
// captions are written all the same.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFilterTest,
    ::testing::Values(FilterCase{TExportFormat::Xlsx, "12.1", {"ГОСТ 12.1.004-91"}},
                      FilterCase{TExportFormat::Csv, "12.1", {"ГОСТ 12.1.004-91"}},
                      FilterCase{TExportFormat::Xlsx, "р 51", {"ГОСТ Р 51000.4-2011"}},
                      FilterCase{TExportFormat::Csv, "нет такого", {}},
                      FilterCase{TExportFormat::Xlsx, "нет такого", {}}));

// A cancel leaves neither the file nor a temporary one, and an existing file as it was.
class ExportCancelTest : public ExportTest, public ::testing::WithParamInterface<TExportFormat> {};

TEST_P(ExportCancelTest, ACancelledExportLeavesNoFileAndKeepsTheOldOne) {
  AddPlainCards(*db, 1200);
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QString fresh = OutPath("fresh.out");
  qint64 lastDone = -1;
  // Returning false asks the export to stop. The callback lets it go on below 600 cards, so the
  // last count it sees is the first one from 600 up; the total is the 1200 added cards and the
  // four of the fixture.
  const auto cancelHalfway = [&](qint64 done, qint64 total) {
    EXPECT_EQ(total, 1204);
    lastDone = done;
    return done < 600;
  };
  EXPECT_THROW(ExportList(tables->Data(), GetParam(), fresh, cancelHalfway), EAbort);
  EXPECT_GE(lastDone, 600);
  // Had the export run to its end before noticing the cancel, the last count would be 1204.
  EXPECT_LT(lastDone, 1204);
  EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();

  const QString old = OutPath("old.out");
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old file");
  }
  // This callback stops the export as soon as a card is done, at a point where the old file must
  // not have been touched yet.
  EXPECT_THROW(ExportList(tables->Data(), GetParam(), old, [](qint64 done, qint64) { return done == 0; }), EAbort);
  EXPECT_EQ(ReadBytes(old), "the old file");
  EXPECT_EQ(OutFiles(), QStringList{"old.out"});
  // An export that is allowed to finish does replace the old file, so the checks above did not
  // pass merely because that path could not be written.
  EXPECT_EQ(ExportList(tables->Data(), GetParam(), old).cards, 1204);
  EXPECT_NE(ReadBytes(old), "the old file");
  // A missing file would also differ from the old contents, so the folder is checked to hold it,
  // and nothing beside it.
  EXPECT_EQ(OutFiles(), QStringList{"old.out"});
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportCancelTest, ::testing::Values(TExportFormat::Xlsx, TExportFormat::Csv));

// The rows are written in blocks made side by side: every card comes once, in the shown
// order, its own values beside its designation, across the blocks' bounds.
class ExportOrderTest : public ExportTest, public ::testing::WithParamInterface<TExportFormat> {};

TEST_P(ExportOrderTest, EveryCardComesOnceInTheShownOrderWithItsOwnValues) {
  AddPlainCards(*db, 1200);
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QString path = OutPath(GetParam() == TExportFormat::Xlsx ? "all.xlsx" : "all.csv");
  ASSERT_EQ(ExportList(tables->Data(), GetParam(), path).cards, 1204);
  QVector<QStringList> rows;
  if (GetParam() == TExportFormat::Xlsx) {
    // The designation and the title are enough: a title beside the wrong designation would show
    // that the blocks were mixed up.
    for (const auto& cells : ReadXlsx(path).rows) rows.append({cells.value(0).value, cells.value(1).value});
  } else {
    for (const QStringList& record : ReadCsv(path)) rows.append({record.value(0), record.value(1)});
  }
  const QStringList order = ShownDesignations(tables->Data());
  ASSERT_EQ(rows.size(), order.size() + 1);
  for (int r = 0; r < order.size(); ++r) {
    // The test stops at the first mismatch, since one lost or repeated card would shift all the
    // rows after it.
    ASSERT_EQ(rows[r + 1].value(0), order[r]) << "row " << r + 1;
    if (!order[r].startsWith(QStringLiteral("ГОСТ 90000-"))) continue;
    // The title carries the same number as the designation. The prefix is 11 characters long, so
    // ГОСТ 90000-00042 leaves 00042, which is read as 42 and gives the title Типовой документ 42.
    // The four cards of the fixture have other titles and are skipped above.
    EXPECT_EQ(rows[r + 1].value(1), QStringLiteral("Типовой документ %1").arg(order[r].mid(11).toInt())) << "row " << r + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportOrderTest, ::testing::Values(TExportFormat::Xlsx, TExportFormat::Csv));

TEST_F(ExportTest, AFolderThatCannotTakeTheFileIsAnErrorAndLeavesNothing) {
  EXPECT_THROW(ExportList(tables->Data(), TExportFormat::Csv, OutPath("no/such/folder/list.csv")), Exception);
  EXPECT_TRUE(OutFiles().isEmpty());
}
}  // namespace

namespace {
// The two overloads let RowOf search CSV records and sheet rows with the same code. They stand
// before the template so that ordinary name lookup finds them there.
QString CellText(const QString& text) { return text; }
QString CellText(const TSheetCell& cell) { return cell.value; }

// The card designated `designation` among CSV records or sheet rows (its first column).
template <typename Rows>
auto RowOf(const Rows& rows, const QString& designation) {
  for (const auto& row : rows)
    if (!row.isEmpty() && CellText(row[0]) == designation) return row;
  // A missing card is recorded as a failure and an empty row is returned. Callers read it with
  // value(), which then gives an empty field, so the other checks still run.
  ADD_FAILURE() << "no row " << designation.toStdString();
  return typename Rows::value_type{};
}

class ExportTextsTest : public ExportTest {
 protected:
  // Adds a card `designation` with the title `title` and opens the card index again.
  void AddCard(const QString& designation, const QString& title) {
    db->Exec(QStringLiteral("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES (?, ?)"), {designation, title});
    // The card index is opened anew for each card, so the tables always include the last one
    // added.
    tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  }
};

TEST_F(ExportTextsTest, FormulaLikeTextsGetALeadingQuoteInCsvUnlessRawAndStayAsStoredInXlsx) {
  // Each text starts with one of the characters that CsvText lists: an equals sign, plus, minus,
  // at sign, tab or carriage return.
  const QStringList formulas = {"=cmd|' /C calc'!A0", "=HYPERLINK(\"http://example.org\",\"x\")", "+7 495 000-00-00",
                                "-1", "@SUM(A1:A9)", "\tтабуляция", "\rвозврат"};
  // The same signs further inside a text, or behind a space, do not make it a formula, so these
  // get no quote mark.
  const QStringList harmless = {"a=b", "ГОСТ -1", " =с пробелом"};
  for (int i = 0; i < formulas.size(); ++i) AddCard(QStringLiteral("Ф%1").arg(i), formulas[i]);
  for (int i = 0; i < harmless.size(); ++i) AddCard(QStringLiteral("Б%1").arg(i), harmless[i]);
  AddCard(QStringLiteral("=1+1"), QStringLiteral("обозначение как формула"));

  const QString neutral = OutPath("neutral.csv"), raw = OutPath("raw.csv"), book = OutPath("book.xlsx");
  ExportList(tables->Data(), TExportFormat::Csv, neutral);
  // The empty braces pass no progress callback; they are needed to reach the last argument, which
  // turns the leading quote mark off.
  ExportList(tables->Data(), TExportFormat::Csv, raw, {}, TFormulaTexts::AsStored);
  ExportList(tables->Data(), TExportFormat::Xlsx, book);
  const QVector<QStringList> neutralRows = ReadCsv(neutral), rawRows = ReadCsv(raw);
  const TSheet sheet = ReadXlsx(book);
  for (int i = 0; i < formulas.size(); ++i) {
    const QString card = QStringLiteral("Ф%1").arg(i);
    EXPECT_EQ(RowOf(neutralRows, card).value(1), QLatin1Char('\'') + formulas[i]);
    EXPECT_EQ(RowOf(rawRows, card).value(1), formulas[i]);
    // The sheet keeps a carriage return as the escape _x000D_, which openpyxl hands on as it is.
    EXPECT_EQ(RowOf(sheet.rows, card).value(1).value.replace(QLatin1String("_x000D_"), QLatin1String("\r")), formulas[i]);
  }
  for (int i = 0; i < harmless.size(); ++i)
    EXPECT_EQ(RowOf(neutralRows, QStringLiteral("Б%1").arg(i)).value(1), harmless[i]);
  // The designation is protected like the title, so in the first file the card has to be looked up
  // with the quote mark in front.
  EXPECT_EQ(RowOf(neutralRows, QStringLiteral("'=1+1")).value(1), QStringLiteral("обозначение как формула"));
  EXPECT_EQ(RowOf(rawRows, QStringLiteral("=1+1")).value(1), QStringLiteral("обозначение как формула"));
}

TEST_F(ExportTextsTest, AnXlsxCellHoldsTheFirst32767CharactersAndEachCutIsNamed) {
  const QString letters(40000, QChar(u'ж'));
  QString faces;
  // The face lies outside the basic plane and takes two UTF-16 units, so `faces` holds 33000
  // characters in 66000 units. This separates a limit counted in characters from one counted by
  // QString::size().
  for (int i = 0; i < 33000; ++i) faces += QString::fromUtf8("😀");
  AddCard(QStringLiteral("Длинный"), letters);
  AddCard(QStringLiteral("Лица"), faces);
  // Exactly at the limit, so this text must not be cut, and two cuts are expected, not three.
  AddCard(QStringLiteral("Ровно"), QString(32767, QChar(u'ы')));

  const TExportOutcome outcome = ExportList(tables->Data(), TExportFormat::Xlsx, OutPath("long.xlsx"));
  ASSERT_EQ(outcome.cut.size(), 2);
  const auto named = [&](const QString& card) {
    return *std::find_if(outcome.cut.begin(), outcome.cut.end(), [&](const TCutCell& c) { return c.card == card; });
  };
  EXPECT_EQ(named("Длинный").fieldName, "Opisanie_GOST");
  EXPECT_EQ(named("Длинный").length, 40000);
  EXPECT_EQ(named("Лица").length, 33000) << "a character outside the basic plane is one character";
  const TSheet sheet = ReadXlsx(OutPath("long.xlsx"));
  // Row 0 of the sheet is the caption row, so the cut cell's row number can be used as an index
  // without a shift: the first card is row 1.
  EXPECT_EQ(sheet.rows[named("Длинный").row].value(0).value, "Длинный") << "the row named is the card's";
  EXPECT_EQ(RowOf(sheet.rows, "Длинный").value(1).value, letters.left(32767));
  // The first 32767 characters are 65534 units, so the cut falls between two faces and never
  // splits a pair.
  EXPECT_EQ(RowOf(sheet.rows, "Лица").value(1).value, faces.left(2 * 32767));
  EXPECT_EQ(RowOf(sheet.rows, "Ровно").value(1).value.size(), 32767);

  const TExportOutcome csv = ExportList(tables->Data(), TExportFormat::Csv, OutPath("long.csv"));
  EXPECT_TRUE(csv.cut.isEmpty());
  EXPECT_EQ(RowOf(ReadCsv(OutPath("long.csv")), "Лица").value(1), faces) << "CSV cuts nothing";
}

TEST_F(ExportTextsTest, ALeadingByteOrderMarkInATextIsKeptByBothFormats) {
  // char(65279) is the byte-order mark U+FEFF. The CSV file begins with such a mark of its own, so
  // a reader or writer that dropped every mark would lose this one too.
  db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES ('С меткой', char(65279) || 'Текст')");
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QString marked = QChar(0xFEFF) + QStringLiteral("Текст");
  ExportList(tables->Data(), TExportFormat::Csv, OutPath("mark.csv"));
  ExportList(tables->Data(), TExportFormat::Xlsx, OutPath("mark.xlsx"));
  EXPECT_EQ(RowOf(ReadCsv(OutPath("mark.csv")), "С меткой").value(1), marked);
  EXPECT_EQ(RowOf(ReadXlsx(OutPath("mark.xlsx")).rows, "С меткой").value(1).value, marked);
}

// Files may grow to `bytes` while this lives: a write past it is cut short, then refused
// (as a disk that fills up midway does), and the signal that would end the process is ignored.
class TFileSizeLimit {
 public:
  // Only the soft limit is lowered. The hard limit keeps its saved value, because a process
  // without special rights could not raise it again afterwards.
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit is set; otherwise the first write past the limit
    // would end the process instead of failing with EFBIG.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse: the old limit returns first, so there is no moment when a write could raise
  // the signal under its former handling.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// Returns the message of the failure, or a text that matches no expected message when the write
// succeeds. Exceptions not derived from Exception pass through to the test framework.
QString WriteFailure(const std::function<void()>& write) {
  try {
    write();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("(written)");
}

// A disk that fills up midway: the file asked for is named with the cause, and nothing is left.
struct DiskFullCase {
  TExportFormat format;
  rlim_t limit;  // below the file's size
};

void PrintTo(const DiskFullCase& c, std::ostream* os) { PrintTo(c.format, os); }

class ExportDiskFullTest : public ExportTest, public ::testing::WithParamInterface<DiskFullCase> {};

TEST_P(ExportDiskFullTest, AFileTheDiskCannotTakeIsNamedWithTheCause) {
  AddPlainCards(*db, 1200);
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QString path = OutPath(GetParam().format == TExportFormat::Xlsx ? "list.xlsx" : "list.csv");
  QString message;
  {
    // The limit holds for the whole process, not just for the export, so it is kept to this block
    // and lifted before the results are checked.
    const TFileSizeLimit limit(GetParam().limit);
    message = WriteFailure([&] { ExportList(tables->Data(), GetParam().format, path); });
  }
  // The message must name the path the caller asked for, whatever file the export was writing to
  // when the limit struck.
  EXPECT_EQ(message, QStringLiteral("Cannot write the file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
  EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
}

// An XLSX file is a compressed archive and much smaller than the CSV of the same 1204 cards, so it
// needs the lower limit to fail midway.
INSTANTIATE_TEST_SUITE_P(Formats, ExportDiskFullTest,
                         ::testing::Values(DiskFullCase{TExportFormat::Csv, 100 * 1000}, DiskFullCase{TExportFormat::Xlsx, 10 * 1000}));

TEST_F(ExportTest, ACsvFileOnAFullDiskIsNamedWithTheCause) {
  // /dev/full is a Linux device that can be opened but refuses writes with ENOSPC. WriteCsv is
  // called directly, so that the device itself is the file being written.
  const QString message = WriteFailure([&] { WriteCsv(TCardList(tables->Data()), QStringLiteral("/dev/full"), {}); });
  EXPECT_EQ(message, QStringLiteral("Cannot write the file /dev/full: %1").arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
}
}  // namespace

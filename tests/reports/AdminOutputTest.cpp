/*
 * Runs the normfond-admin tool on the filled test card index and checks its exit code, its
 * messages and the files it writes. Exports are read back as sheets or CSV records, reports as the
 * text of the PDF. In the refusals tested, exit code 1 stands for a request that cannot be met,
 * such as a wrong password or an unknown card, and 2 for options that are missing, out of range or
 * not meant for the verb.
 */
#include "CardIndexFixture.h"
#include "Readers.h"
#include "RunProgram.h"

#include <QFileInfo>

namespace {
class AdminOutputTest : public CardIndexTest {
 protected:
  // Runs normfond-admin on the test card index with `args` after the verb's DIR, the
  // account's password on standard input.
  Outcome Admin(const QString& verb, const QStringList& args, const QByteArray& password = "secret\n") const {
    // NORMFOND_ADMIN must be defined as a string literal, since QStringLiteral builds the string
    // at compile time. The account options come last, so `args` may start with a plain word such
    // as the name of a report.
    return RunProgram(QStringLiteral(NORMFOND_ADMIN),
                      QStringList{verb, db->Dir()} + args + QStringList{"--user", "tester", "--password-stdin"},
                      {.input = password});
  }
};

TEST_F(AdminOutputTest, ExportWritesTheFilteredListInTheFormatOfTheSuffix) {
  const Outcome xlsx = Admin("export", {"--out", OutPath("list.xlsx"), "--filter", "ГОСТ"});
  ASSERT_EQ(xlsx.exitCode, 0) << xlsx.err.toStdString();
  EXPECT_EQ(xlsx.out, "Exported 3 cards to " + OutPath("list.xlsx") + ".\n");
  const TSheet sheet = ReadXlsx(OutPath("list.xlsx"));
  // Four rows are the captions and three cards. The fourth card, ОСТ 1-2-3, does not contain ГОСТ
  // and is filtered out.
  ASSERT_EQ(sheet.rows.size(), 4);
  EXPECT_EQ(sheet.rows[1][0].value, "ГОСТ 2.105-95");
  EXPECT_EQ(sheet.rows[3][0].value, "ГОСТ Р 51000.4-2011");

  // The suffix .txt names no format here, so --format decides. Without a filter the file has the
  // captions and all four cards.
  const Outcome csv = Admin("export", {"--format", "csv", "--out", OutPath("list.txt")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  const auto records = ReadCsv(OutPath("list.txt"));
  ASSERT_EQ(records.size(), 5);
  EXPECT_EQ(records[4][0], "ОСТ 1-2-3");
  EXPECT_EQ(records[4][4], "Не действует на территории РФ");
}

TEST_F(AdminOutputTest, ExportNeutralisesFormulasUnlessRawAndNamesEachCutCell) {
  db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES ('Формула', '=HYPERLINK(\"http://example.org\")')");
  // The text is longer than the 32767 characters an XLSX cell can hold, so the export to a
  // workbook has to cut it.
  db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES ('Длинный', ?)", {QString(40000, QChar(u'ж'))});
  const Outcome neutral = Admin("export", {"--out", OutPath("list.csv"), "--filter", "Формула"});
  ASSERT_EQ(neutral.exitCode, 0) << neutral.err.toStdString();
  // Record 1 is the first card after the captions and field 1 its title. value() gives an empty
  // text where there is none, so a short file fails the comparison instead of ending the test
  // program.
  EXPECT_EQ(ReadCsv(OutPath("list.csv")).value(1).value(1), "'=HYPERLINK(\"http://example.org\")");
  const Outcome raw = Admin("export", {"--out", OutPath("raw.csv"), "--filter", "Формула", "--raw"});
  ASSERT_EQ(raw.exitCode, 0) << raw.err.toStdString();
  EXPECT_EQ(ReadCsv(OutPath("raw.csv")).value(1).value(1), "=HYPERLINK(\"http://example.org\")");

  const Outcome book = Admin("export", {"--out", OutPath("long.xlsx"), "--filter", "Длин*"});
  ASSERT_EQ(book.exitCode, 0) << book.err.toStdString();
  // The card number in the warning counts within the exported list: the card was added sixth, but
  // the filter leaves it alone in the list, as card 1.
  EXPECT_EQ(book.out, "Exported 1 cards to " + OutPath("long.xlsx") +
                          ".\nwarning: card 1 ('Длинный'), field Opisanie_GOST: 40000 characters, the first 32767 "
                          "written\n");
  // --raw belongs to the export, so the report refuses it as a wrong option instead of ignoring
  // it.
  const Outcome report = Admin("report", {"list", "--out", OutPath("r.pdf"), "--raw"});
  EXPECT_EQ(report.exitCode, 2);
  EXPECT_TRUE(report.err.contains("option --raw is not for 'report'")) << report.err.toStdString();
}

TEST_F(AdminOutputTest, ReportPrintsTheNamedCardAndTheList) {
  const Outcome card = Admin("report", {"card", "--out", OutPath("card.pdf"), "--card", "ОСТ 1-2-3"});
  ASSERT_EQ(card.exitCode, 0) << card.err.toStdString();
  EXPECT_EQ(card.out, "Wrote the report 'card' (1 page) to " + OutPath("card.pdf") + ".\n");
  const QString text = PdfText(OutPath("card.pdf"));
  EXPECT_TRUE(text.contains("ОСТ 1-2-3"));
  EXPECT_TRUE(text.contains("Отраслевой стандарт"));
  // Another card's designation must be absent, or a report that printed the whole list would pass
  // too.
  EXPECT_FALSE(text.contains("ГОСТ 2.105-95"));

  const Outcome expiring = Admin("report", {"expiring", "--out", OutPath("exp.pdf"), "--days", "365"});
  ASSERT_EQ(expiring.exitCode, 0) << expiring.err.toStdString();
  // simplified() turns line breaks and runs of spaces into single spaces, so the phrase is found
  // however the page lays it out.
  EXPECT_TRUE(PdfText(OutPath("exp.pdf")).simplified().contains("Всего документов: 3"));
}

// What the tool refuses, each leaving no output file.
struct RefusalCase {
  QString verb;
  QStringList args;
  QByteArray password;
  int exitCode;
  // The start of the message after the program's name; the rest of the error output is not
  // compared.
  QString message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.verb.toStdString() << " " << c.args.join(' ').toStdString();
}

class AdminOutputRefusalTest : public AdminOutputTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AdminOutputRefusalTest, RefusesAndWritesNothing) {
  const RefusalCase& c = GetParam();
  QStringList args = c.args;
  // OUT is replaced inside an argument as well, so OUT.xlsx becomes a path ending in out.pdf.xlsx.
  // The match is case-sensitive and leaves the option --out as it is.
  args.replaceInStrings("OUT", OutPath("out.pdf"));
  const Outcome o = Admin(c.verb, args, c.password);
  EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
  EXPECT_TRUE(o.err.startsWith("normfond-admin: " + c.message)) << o.err.toStdString();
  // Hidden files are listed too, so a temporary file left behind would also fail the test.
  EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
}

// A plain OUT becomes a path ending in .pdf, which is no export format. That is why the export
// without --format is told to give one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminOutputRefusalTest,
    ::testing::Values(RefusalCase{"export", {"--out", "OUT.xlsx"}, "wrong\n", 1, "Not a valid account name or password"},
                      RefusalCase{"report", {"list", "--out", "OUT"}, "wrong\n", 1, "Not a valid account name or password"},
                      RefusalCase{"report", {"card", "--out", "OUT", "--card", "ГОСТ 0"}, "secret\n", 1, "no card is designated"},
                      RefusalCase{"report", {"summary", "--out", "OUT"}, "secret\n", 1, "unknown report 'summary'"},
                      RefusalCase{"export", {"--out", "OUT"}, "secret\n", 1, "give --format xlsx or csv"},
                      RefusalCase{"export", {"--format", "ods", "--out", "OUT"}, "secret\n", 1, "unknown export format"},
                      RefusalCase{"report", {"list"}, "secret\n", 2, "'report' needs --out FILE"},
                      RefusalCase{"report", {"list", "--out", "OUT", "--days", "-1"}, "secret\n", 2, "option --days"},
                      RefusalCase{"export", {"--out", "OUT", "--card", "x"}, "secret\n", 2, "option --card is not for 'export'"}));
}  // namespace

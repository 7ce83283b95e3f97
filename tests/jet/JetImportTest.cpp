#include "Exceptions.h"
#include "JetImport.h"
#include "JetImportTask.h"
#include "JetReader.h"
#include "CardIndexSample.h"
#include "QtPrinting.h"
#include "StreamedTables.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace {
TImportTable TableOf(const TJetImport& import, const QString& name) {
  for (const TImportTable& t : StreamedTables(import))
    if (t.name == name) return t;
  throw Exception(QStringLiteral("no table ") + name);
}

QStringList WarningLines(const TJetImport& import) {
  QStringList lines;
  for (const TImportWarning& w : import.Warnings()) lines.append(w.Line());
  return lines;
}

// Returns the message of the failed import. A successful one gives "(imported)", which matches no
// expected message and so fails the comparison. Exceptions of other types are not caught.
QString ImportFails(const TMemorySource& source) {
  try {
    TJetImport import(source, [](const QString&) {});
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return QStringLiteral("(imported)");
}

TEST(JetImportTest, ASoundCardIndexKeepsEveryKeyAndValue) {
  const TMemorySource source = SampleCardIndex();
  QStringList progress;
  const TJetImport import(source, [&](const QString& line) { progress.append(line); });
  EXPECT_EQ(progress, (QStringList{"GOST: 2 rows read", "Izmeneniya: 2 rows read", "Vydacha_Kopiy: 2 rows read",
                                   "Sostoyanie: 2 rows read", "Podrazdeleniya: 2 rows read", "Kody_OKC: 2 rows read"}));
  EXPECT_EQ(WarningLines(import), QStringList());
  EXPECT_EQ(import.Notices(), QStringList());

  const TImportTable cards = TableOf(import, "GOST");
  EXPECT_EQ(cards.columns, (QStringList{"ID_GOST", "Name_GOST", "Opisanie_GOST", "Klassifikator_GOST", "Papka_GOST",
                                        "ID_Sostoyanie_GOST", "Data_GOST", "Vzamen_GOST", "ID_Koda_OKC", "Kod_OKP",
                                        "Srok_Deystviya"}));
  ASSERT_EQ(cards.rows.size(), 2);
  const QVariantList& first = cards.rows[0];
  EXPECT_EQ(first, (QVariantList{10, "ГОСТ 2.105-95", "Общие требования к текстовым документам", "Т52", "1", 3,
                                 Utc(1996, 7, 1), QVariant(), 5, "", Utc(2020, 2, 1, 12, 30, 15)}));
  EXPECT_FALSE(first[7].isValid()) << "Null stays Null";
  EXPECT_TRUE(first[9].isValid()) << "an empty text stays a text";
  EXPECT_EQ(cards.rows[1][0], QVariant(42));
  EXPECT_EQ(TableOf(import, "Vydacha_Kopiy").rows[1], (QVariantList{42, 7, QVariant(), 2}));
  EXPECT_EQ(TableOf(import, "Sostoyanie").rows, (QVector<QVariantList>{{1, "Действует"}, {3, "Заменён"}}));
}

// One fault put into the sound card index, and what the import says of it.
struct Fault {
  const char* name;
  std::function<void(TMemorySource&)> make;
  // The expected lines in order; an empty list means the value is accepted without a word.
  QStringList warnings;
};

// Names must be spelt exactly: a column that matches none leaves the row as it was. Here row
// counts from 0, while the warnings count from 1, so row 1 of Izmeneniya is reported as "row 2".
void Set(TMemorySource& s, const char* table, int row, const char* column, const QVariant& value) {
  TMemorySource::Table& t = s.tables[table];
  for (qsizetype c = 0; c < t.columns.size(); ++c)
    if (t.columns[c].name == column) t.rows[row][c] = value;
}

TEST(JetImportTest, EachFaultIsReportedByTableRowColumnAndValue) {
  const QString twenty = QStringLiteral("ГОСТ Р 51000.4-2011!");  // 20 characters
  // Limits are tried on both sides: 20 characters pass and 21 warn; 1753-01-01 passes and the
  // second before it warns. Tables with a key of their own are reported by key, Izmeneniya and
  // Vydacha_Kopiy by row number with the card's key in brackets, which is dropped when that key is
  // Null. A line feed counts as one character, though it is shown as \n, so "12345\n6" has 7. A
  // Null department is accepted, but a Null card is not.
  const Fault faults[] = {
      {"a designation of exactly the field's width", [&](TMemorySource& s) { Set(s, "GOST", 0, "Name_GOST", twenty); }, {}},
      {"a designation one character too long",
       [&](TMemorySource& s) { Set(s, "GOST", 0, "Name_GOST", twenty + "1"); },
       {"GOST, key 10, Name_GOST = 'ГОСТ Р 51000.4-2011!1': longer than 20 characters (21); written whole"}},
      {"a folder too long",
       [](TMemorySource& s) { Set(s, "GOST", 1, "Papka_GOST", "12345\n6"); },
       {"GOST, key 42, Papka_GOST = '12345\\n6': longer than 5 characters (7); written whole"}},
      {"an amendment text too long",
       [](TMemorySource& s) { Set(s, "Izmeneniya", 1, "Opisanie_Izmeneniya", QString(256, QChar(u'я'))); },
       {"Izmeneniya, row 2 (ID_GOST 10), Opisanie_Izmeneniya = '" + QString(256, QChar(u'я')) +
        "': longer than 255 characters (256); written whole"}},
      {"the first day of 1753", [](TMemorySource& s) { Set(s, "GOST", 0, "Data_GOST", Utc(1753, 1, 1)); }, {}},
      {"the last second of 1752",
       [](TMemorySource& s) { Set(s, "GOST", 0, "Data_GOST", Utc(1752, 12, 31, 23, 59, 59)); },
       {"GOST, key 10, Data_GOST = 1752-12-31 23:59:59: a date before 1753; written as it is"}},
      {"a date after 9999",
       [](TMemorySource& s) { Set(s, "Vydacha_Kopiy", 0, "Data_Vydachi", Utc(10000, 1, 1)); },
       {"Vydacha_Kopiy, row 1 (ID_GOST 10), Data_Vydachi = 10000-01-01 00:00:00: a date after 9999; written as it is"}},
      {"a day count that names no date",
       [](TMemorySource& s) { Set(s, "Izmeneniya", 0, "Data_Izmeneniya", 1e300); },
       {"Izmeneniya, row 1 (ID_GOST 10), Data_Izmeneniya = 1e+300: names no date (a day count); written as that number"}},
      {"a copy of a missing card",
       [](TMemorySource& s) { Set(s, "Vydacha_Kopiy", 1, "ID_GOST", 99); },
       {"Vydacha_Kopiy, row 2 (ID_GOST 99), ID_GOST = 99: names no row of GOST; kept as it is"}},
      {"an amendment of no card",
       [](TMemorySource& s) { Set(s, "Izmeneniya", 0, "ID_GOST", QVariant()); },
       {"Izmeneniya, row 1, ID_GOST = Null: names no row of GOST; kept as it is"}},
      {"a copy for a missing department",
       [](TMemorySource& s) { Set(s, "Vydacha_Kopiy", 0, "ID_Podrazdeleniya", 4); },
       {"Vydacha_Kopiy, row 1 (ID_GOST 10), ID_Podrazdeleniya = 4: names no row of Podrazdeleniya; kept as it is"}},
      {"a copy for no department", [](TMemorySource& s) { Set(s, "Vydacha_Kopiy", 0, "ID_Podrazdeleniya", QVariant()); }, {}},
      {"a card with a missing status and OKS code",
       [](TMemorySource& s) {
         // Status 2 lies between the present keys 1 and 3, and code 6 between 5 and 9, so a check
         // against the range of keys would miss both.
         Set(s, "GOST", 1, "ID_Sostoyanie_GOST", 2);
         Set(s, "GOST", 1, "ID_Koda_OKC", 6);
       },
       {"GOST, key 42, ID_Sostoyanie_GOST = 2: names no row of Sostoyanie; kept as it is",
        "GOST, key 42, ID_Koda_OKC = 6: names no row of Kody_OKC; kept as it is"}},
      {"faults in several tables come table by table, row by row",
       [](TMemorySource& s) {
         // The faults are made in the reverse of the expected order, last table first and row 1
         // before row 0. The order of the warnings must therefore come from the tables and rows.
         Set(s, "Kody_OKC", 0, "Name_KodOKC", QString(21, QChar(u'1')));
         Set(s, "GOST", 1, "Klassifikator_GOST", "Т52 и Т58 вместе");
         Set(s, "GOST", 0, "ID_Koda_OKC", 77);
       },
       {"GOST, key 10, ID_Koda_OKC = 77: names no row of Kody_OKC; kept as it is",
        "GOST, key 42, Klassifikator_GOST = 'Т52 и Т58 вместе': longer than 10 characters (16); written whole",
        "Kody_OKC, key 5, Name_KodOKC = '111111111111111111111': longer than 20 characters (21); written whole"}},
  };
  for (const Fault& fault : faults) {
    // A fresh sample for each fault, so that the warnings of one case never reach the next.
    TMemorySource source = SampleCardIndex();
    fault.make(source);
    const TJetImport import(source, [](const QString&) {});
    EXPECT_EQ(WarningLines(import), fault.warnings) << fault.name;
  }
}

// A warning must not alter the value: the long text stays at 300 characters, the date of 1700
// stays a date, and the day count that names no date stays a double.
TEST(JetImportTest, OverlongTextsAndOddDatesAreWrittenAsRead) {
  TMemorySource source = SampleCardIndex();
  const QString title(300, QChar(u'ж'));
  Set(source, "GOST", 0, "Opisanie_GOST", title);
  Set(source, "GOST", 0, "Data_GOST", Utc(1700, 5, 6, 7, 8, 9));
  Set(source, "Izmeneniya", 0, "Data_Izmeneniya", -1e9);
  const TJetImport import(source, [](const QString&) {});
  EXPECT_EQ(TableOf(import, "GOST").rows[0][2], QVariant(title));
  EXPECT_EQ(TableOf(import, "GOST").rows[0][6], QVariant(Utc(1700, 5, 6, 7, 8, 9)));
  EXPECT_EQ(TableOf(import, "Izmeneniya").rows[0][1], QVariant(-1e9));
}

// The first row with a key keeps it, so references to card 10 still mean the original card. The
// others are numbered after the largest key in the table: with 42 the repeated 10 becomes 43 and
// the Null 44; with 7 the second department 3 becomes 8.
TEST(JetImportTest, AKeyHeldTwiceOrMissingGetsTheNextKeyAfterTheLargest) {
  TMemorySource source = SampleCardIndex();
  source.Add("GOST", {{"ID_GOST", 10}, {"Name_GOST", "ГОСТ 2.105 (второй)"}});
  source.Add("GOST", {{"Name_GOST", "ГОСТ без ключа"}});
  source.Add("Podrazdeleniya", {{"ID_Podrazdeleniya", 3}, {"Name_Podrazdeleniya", "Отдел-двойник"}});
  const TJetImport import(source, [](const QString&) {});
  EXPECT_EQ(WarningLines(import),
            (QStringList{"GOST, key 10, ID_GOST = 10: an earlier row holds this key too; written with the new key 43",
                         "GOST, row 4, ID_GOST = Null: the row has no key; written with the new key 44",
                         "Podrazdeleniya, key 3, ID_Podrazdeleniya = 3: an earlier row holds this key too; written "
                         "with the new key 8"}));
  QVariantList cardKeys;
  for (const QVariantList& row : TableOf(import, "GOST").rows) cardKeys.append(row[0]);
  // Renumbered rows keep their places in the table; they are not sorted or moved.
  EXPECT_EQ(cardKeys, (QVariantList{10, 42, 43, 44}));
  EXPECT_EQ(TableOf(import, "Podrazdeleniya").rows[2], (QVariantList{8, "Отдел-двойник"}));
}

TEST(JetImportTest, NamesMatchWhateverTheirCaseAndOtherColumnsAreNamed) {
  TMemorySource source = SampleCardIndex();
  // Taken out and put back under "gost" below, so the table exists only in the other spelling. The
  // result must still be found as "GOST".
  TMemorySource::Table cards = source.tables.take("GOST");
  cards.columns[1].name = "name_gost";
  cards.columns.append({"Primechanie", TJetKind::Memo, 0});
  // Rows hold their values by column position, so the added column needs a value in each row, Null
  // to begin with.
  for (TJetRow& row : cards.rows) row.append(QVariant());
  // The only value in the added column. The notice says 1 although there are two rows, so Nulls
  // are not counted.
  cards.rows[1].last() = "проверить";
  source.tables["gost"] = cards;
  const TJetImport import(source, [](const QString&) {});
  EXPECT_EQ(TableOf(import, "GOST").rows[0][1], QVariant("ГОСТ 2.105-95"));
  EXPECT_EQ(import.Notices(),
            QStringList{"GOST: the column 'Primechanie' (1 values) is no field of the card index and is not imported"});
}

TEST(JetImportTest, AMissingTableOrColumnOrAColumnOfTheWrongKindStopsTheImport) {
  // The kind is judged by the column's declaration: only the kind is changed here and the stored
  // values stay, so Data_GOST still holds a date when it is refused as Text. The messages name the
  // table, the column and the kind needed.
  const struct {
    const char* name;
    std::function<void(TMemorySource&)> make;
    const char* message;
  } cases[] = {
      {"no table", [](TMemorySource& s) { s.tables.remove("Kody_OKC"); }, "'old.mdb' holds no table 'Kody_OKC'"},
      {"no column",
       [](TMemorySource& s) { s.tables["Vydacha_Kopiy"].columns[3].name = "Nomer"; },
       "'old.mdb' has no column 'Nomer_Ekzemplyara' in table 'Vydacha_Kopiy'"},
      {"a date kept as text",
       [](TMemorySource& s) { s.tables["GOST"].columns[6].kind = TJetKind::Text; },
       "'old.mdb' keeps the column 'Data_GOST' of table 'GOST' as Text; the card index needs Date/Time there"},
      {"a key kept as a double",
       [](TMemorySource& s) { s.tables["Sostoyanie"].columns[0].kind = TJetKind::Double; },
       "'old.mdb' keeps the column 'ID_GOST' of table 'Sostoyanie' as Double; the card index needs a whole number "
       "(Byte, Integer or Long Integer) there"},
      {"a name kept as a number",
       [](TMemorySource& s) { s.tables["Podrazdeleniya"].columns[1].kind = TJetKind::Integer; },
       "'old.mdb' keeps the column 'Name_Podrazdeleniya' of table 'Podrazdeleniya' as Integer; the card index "
       "needs Text or Memo there"},
  };
  for (const auto& c : cases) {
    TMemorySource source = SampleCardIndex();
    c.make(source);
    EXPECT_EQ(ImportFails(source), QString::fromUtf8(c.message)) << c.name;
  }
}
}  // namespace

namespace {
TEST(JetImportTest, TheLargestKeyAFieldHoldsIsWarnedOfAndNoKeyIsMadeAfterIt) {
  TMemorySource source = SampleCardIndex();
  source.Add("GOST", {{"ID_GOST", 2147483647}, {"Name_GOST", "ГОСТ последний"}});
  source.Add("Podrazdeleniya", {{"ID_Podrazdeleniya", 2147483646}, {"Name_Podrazdeleniya", "Отдел предпоследний"}});
  const TJetImport import(source, [](const QString&) {});
  EXPECT_EQ(WarningLines(import),
            QStringList{"GOST, key 2147483647, ID_GOST = 2147483647: the largest key the field holds; written as it is, "
                        "and no new record can be added to GOST after it"});

  source.Add("GOST", {{"Name_GOST", "ГОСТ без ключа"}});
  EXPECT_EQ(ImportFails(source), QStringLiteral("'old.mdb' holds a row of GOST without a key of its own (row 4), and no "
                                                "key is left after 2147483647 for it"));
}
}  // namespace

namespace {
// The rows are read again to be written: a file that changed since its checks read it is
// refused then, never written as it stands now.
TEST(JetImportTest, AFileChangedSinceItsChecksIsRefusedWhenRead) {
  const struct {
    const char* name;
    std::function<void(TMemorySource&)> make;
    const char* table;
  } cases[] = {
      {"a card removed", [](TMemorySource& s) { s.tables["GOST"].rows.removeLast(); }, "GOST"},
      {"a card added", [](TMemorySource& s) { s.Add("GOST", {{"ID_GOST", 50}}); }, "GOST"},
      {"a card's key changed", [](TMemorySource& s) { Set(s, "GOST", 1, "ID_GOST", 43); }, "GOST"},
      {"an amendment added", [](TMemorySource& s) { s.Add("Izmeneniya", {{"ID_GOST", 42}}); }, "Izmeneniya"},
  };
  for (const auto& c : cases) {
    TMemorySource source = SampleCardIndex();
    const TJetImport import(source, [](const QString&) {});
    c.make(source);
    try {
      StreamedTables(import);
      ADD_FAILURE() << c.name << ": read";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'old.mdb' changed while it was imported: the table %1 no longer holds the "
                                            "rows read before; nothing was written")
                                 .arg(QLatin1String(c.table)))
          << c.name;
    }
  }
}

// The first run reads the file on a thread of its own, then writes after that thread has
// ended: the import reads its file again then.
TEST(JetImportTest, AnImportReadOnATaskStreamsAfterTheTaskHasEnded) {
  REQUIRE_JET_FIXTURES();
  std::unique_ptr<TJetImport> import;
  {
    TJetImportTask task([](const QString& path, std::stop_token stop) -> std::unique_ptr<TJetSource> {
      return std::make_unique<TJetReader>(path, QStringLiteral("CP1251"), std::move(stop));
    }, JetFixture(QStringLiteral("six-tables/six-tables-clean.mdb")));
    while (!task.Done(std::chrono::milliseconds(10))) {
    }
    import = task.Take();
  }
  const QVector<TImportTable> tables = StreamedTables(*import);
  ASSERT_EQ(tables.size(), 6);
  EXPECT_EQ(tables[0].name, QStringLiteral("GOST"));
  EXPECT_EQ(tables[0].rows.size(), 300);
}
}  // namespace

/*
 * Checks how a data set orders, filters and numbers the rows it has read. The tests seed rows by
 * SQL, open the table with or without a sort order, change the sort, filter or position, and read
 * the outcome through Names, which lists the displayed rows in order. Record numbers start at 1
 * within the rows that pass the filter and are -1 when there are none. A filter change goes to the
 * first match, while a new sort keeps the current row.
 */
#include "DataSetFixture.h"
#include "Exceptions.h"

// Sort order, filter, record number and count.

TEST_F(DataSetTest, SortIsRussianCaseInsensitiveWithNullAndEmptyFirst) {
  // Digits inside the text compare as numbers: 2 comes before 10, where plain character order
  // would put "гост 10" first. Letter case is ignored, so "а" precedes "Б" although its character
  // code is higher.
  for (const char* n : {"ГОСТ 2", "гост 10", "Б", "а", "!!! Новая запись !!!", "1", ""}) AddCard(n);
  db.Exec("INSERT INTO GOST (Name_GOST) VALUES (NULL)");
  auto cards = Open("GOST", "Name_GOST ASC");
  EXPECT_EQ(Names(*cards), QStringList({"", "", "!!! Новая запись !!!", "1", "а", "Б", "ГОСТ 2", "гост 10"}));
  // Null and empty text both print as "", so this check is what shows that the null comes first
  // and is kept apart from the empty text.
  EXPECT_FALSE(cards->DisplayValue(0, cards->FieldByName("Name_GOST")).isValid());
}

TEST_F(DataSetTest, ReSortKeepsTheCurrentRowAndIsNoScroll) {
  for (const char* n : {"А", "Б", "В", "Г"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  cards->Next();  // Б
  int scrolls = 0;
  cards->AfterScroll = [&](TDataSet*) { ++scrolls; };
  // Б is second in ascending order and third in descending order, so its record number goes from 2
  // to 3. AfterScroll stays silent because the current record is still the same one.
  cards->SetSort("Name_GOST DESC");
  EXPECT_EQ(Names(*cards), QStringList({"Г", "В", "Б", "А"}));
  EXPECT_EQ(cards->FieldByName("Name_GOST")->AsString(), "Б");
  EXPECT_EQ(cards->RecNo(), 3);
  EXPECT_EQ(scrolls, 0);
  EXPECT_THROW(cards->SetSort("Name_GOST DOWN"), EDatabaseError);
  EXPECT_THROW(cards->SetSort("Nope ASC"), EDatabaseError);
}

TEST_F(DataSetTest, TableOrderIsTheOrderOfTheStore) {
  for (const char* n : {"В", "А", "Б"}) AddCard(n);
  auto cards = Open("GOST");
  EXPECT_EQ(Names(*cards), QStringList({"В", "А", "Б"}));
}

// Pairs a filter with the names it must leave, listed in ascending order of Name_GOST.
struct FilterCase {
  const char* filter;
  QStringList expected;
};

class DataSetFilterTest : public DataSetTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DataSetFilterTest, ShowsTheMatchingCardsFromTheFirst) {
  for (const char* n : {"ГОСТ 12.1.004-91", "ГОСТ 2.105-95", "O'Neil 12", "гост р 7.0.5", "ISO 9001"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  // Starting from the last row makes record number 1 below proof that setting a filter moves to
  // the first match.
  cards->Last();
  cards->SetFiltered(true);
  cards->SetFilter(GetParam().filter);
  EXPECT_EQ(Names(*cards), GetParam().expected);
  EXPECT_EQ(cards->RecordCount(), GetParam().expected.size());
  EXPECT_EQ(cards->RecNo(), GetParam().expected.isEmpty() ? -1 : 1);
}

// The cases pin down the filter language: '' inside a literal stands for one apostrophe, letter
// case is ignored, and * matches a run of characters as % does. Without wildcards at its ends a
// pattern must fit the whole text: 'ГОСТ*95' takes ГОСТ 2.105-95 but not ГОСТ 12.1.004-91, which
// ends in 91.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataSetFilterTest,
    ::testing::Values(FilterCase{"Name_GOST like '%12.1%'", {"ГОСТ 12.1.004-91"}},
                      FilterCase{"Name_GOST like '%12%'", {"ГОСТ 12.1.004-91", "O'Neil 12"}},
                      FilterCase{"Name_GOST like '%O''Neil%'", {"O'Neil 12"}},
                      FilterCase{"Name_GOST like '%гост%'", {"ГОСТ 2.105-95", "ГОСТ 12.1.004-91", "гост р 7.0.5"}},
                      FilterCase{"Name_GOST like '%ГОСТ Р%'", {"гост р 7.0.5"}},
                      FilterCase{"Name_GOST like 'ГОСТ*95'", {"ГОСТ 2.105-95"}},
                      FilterCase{"Name_GOST like '%zzz%'", {}}));

TEST_F(DataSetTest, EditedAddedAndDeletedCardsAreFilteredByWhatTheyHoldNow) {
  // The text read lies in buffers that the filter searches in one pass each; an edit puts
  // a card's new text in the last buffer and leaves the old where it was. Enough cards
  // follow for the edited one's text to lie in another buffer than the last.
  for (const char* n : {"ГОСТ 1", "ГОСТ 22", "ГОСТ 3", "ГОСТ 44"}) AddCard(n);
  db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
          "INSERT INTO GOST (Name_GOST) SELECT 'Ящик' FROM n");
  auto cards = Open("GOST", "Name_GOST ASC");
  // Numbers in the names sort by value, giving 1, 3, 22, 44, so ГОСТ 22 is third rather than
  // second.
  cards->SetRecNo(3);  // ГОСТ 22
  cards->Edit();
  cards->FieldByName("Name_GOST")->SetAsString("ОСТ 5");
  cards->Post();
  cards->AppendRecord({QVariant(), "ГОСТ 2222"});
  // The renamed row has moved behind the ГОСТ names and ГОСТ 2222 sorts after 44, so record 3 is
  // now the next card up.
  cards->SetRecNo(3);  // ГОСТ 44
  cards->Delete();
  cards->SetFiltered(true);
  // This must find the added card but not the old text of the renamed one. The last filter, '%4%',
  // must find nothing, since its only match was deleted.
  cards->SetFilter("Name_GOST like '%22%'");
  EXPECT_EQ(Names(*cards), QStringList({"ГОСТ 2222"}));
  cards->SetFilter("Name_GOST like '%ост 5%'");
  EXPECT_EQ(Names(*cards), QStringList({"ОСТ 5"}));
  cards->SetFilter("Name_GOST like '%4%'");
  EXPECT_EQ(Names(*cards), QStringList());
}

TEST_F(DataSetTest, SwitchingTheFilterOffShowsAllFromTheFirstAndScrolls) {
  for (const char* n : {"А 1", "Б 2", "В 1"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  QList<int> recNos;
  cards->AfterScroll = [&](TDataSet* ds) { recNos << ds->RecNo(); };
  cards->SetFiltered(true);
  cards->SetFilter("Name_GOST like '%1%'");
  cards->Last();
  cards->SetFiltered(false);
  EXPECT_EQ(cards->RecordCount(), 3);
  // Switching filtering on and setting the filter both go to record 1, Last goes to 2 of the two
  // matches (А 1 and В 1), and switching off returns to 1 among all three.
  EXPECT_EQ(recNos, QList<int>({1, 1, 2, 1}));
}

TEST_F(DataSetTest, AFilterTheParserRejectsFailsAndKeepsTheRows) {
  AddCard("А");
  auto cards = Open("GOST");
  cards->SetFiltered(true);
  // This filter lacks its closing quote and the next names an unknown field. Both are refused
  // while filtering is on, and the row stays shown.
  EXPECT_THROW(cards->SetFilter("Name_GOST like '%x"), EDatabaseError);
  EXPECT_THROW(cards->SetFilter("Nope like '%x%'"), EDatabaseError);
  EXPECT_EQ(cards->RecordCount(), 1);
}

TEST_F(DataSetTest, FilterChangeSettlesThePendingChangeFirst) {
  AddCard("А");
  auto cards = Open("GOST");
  cards->Edit();
  cards->FieldByName("Papka_GOST")->SetAsString("5");
  // No filter text is set, yet switching filtering on still posts the open edit first.
  cards->SetFiltered(true);
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(db.Exec("SELECT Papka_GOST FROM GOST").toString(), "5");
}

TEST_F(DataSetTest, MovesStopAtTheEndsAndSetTheFlags) {
  for (const char* n : {"А", "Б"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  EXPECT_TRUE(cards->Bof());
  cards->Next();
  // Standing on the last row is not yet Eof: the flag is set by a Next that finds no further row,
  // so a loop testing Eof after Next still handles the last one. Prior and Bof mirror this, while
  // Last sets Eof at once.
  EXPECT_FALSE(cards->Eof());
  cards->Next();
  EXPECT_TRUE(cards->Eof());
  EXPECT_EQ(cards->RecNo(), 2);
  cards->Prior();
  cards->Prior();
  EXPECT_TRUE(cards->Bof());
  EXPECT_EQ(cards->RecNo(), 1);
  cards->Last();
  EXPECT_TRUE(cards->Eof());
  cards->SetRecNo(1);
  EXPECT_EQ(cards->FieldByName("Name_GOST")->AsString(), "А");
}

TEST_F(DataSetTest, AnEmptyTableHasNoRecordNumber) {
  auto cards = Open("GOST");
  EXPECT_EQ(cards->RecordCount(), 0);
  EXPECT_EQ(cards->RecNo(), -1);
  EXPECT_TRUE(cards->Eof());
  EXPECT_TRUE(cards->Bof());
  // With no current row a field reads as null and raises no error.
  EXPECT_TRUE(cards->FieldByName("Name_GOST")->IsNull());
}

// GoogleTest finds this overload by the argument's type and prints the filter text for a
// parameter; without it the struct would appear as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.filter; }

TEST_F(DataSetTest, InTableOrderAnEditedRowKeepsItsPlaceAndANewRowStaysWhereInserted) {
  for (const char* n : {"В", "А", "Б"}) AddCard(n);
  auto cards = Open("GOST");
  cards->Edit();
  cards->FieldByName("Name_GOST")->SetAsString("Я");
  cards->Post();
  // Moves onto А, so that the new row is inserted ahead of it. With no sort order, posting leaves
  // it there as record 2, and the first row keeps its place although its name is now Я.
  cards->Next();
  cards->Insert();
  cards->FieldByName("Name_GOST")->SetAsString("Н");
  cards->Post();
  EXPECT_EQ(Names(*cards), QStringList({"Я", "Н", "А", "Б"}));
  EXPECT_EQ(cards->RecNo(), 2);
}

// A sort order is checked against the fields before anything changes, open or not.
TEST_F(DataSetTest, ARefusedSortChangesNothing) {
  for (const char* n : {"А", "Б", "В"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  // SetSort overrides the order given at opening but leaves IndexFieldNames as it was, so the two
  // are checked separately below.
  cards->SetSort("Name_GOST DESC");
  cards->First();
  cards->Next();  // Б
  // The third entry begins with a valid key, which shows that the whole list is checked before
  // part of it is applied.
  for (const char* refused : {"Nope ASC", "Name_GOST DOWN", "Name_GOST ASC; Nope"}) {
    EXPECT_THROW(cards->SetSort(refused), EDatabaseError) << refused;
    EXPECT_THROW(cards->SetIndexFieldNames(refused), EDatabaseError) << refused;
  }
  EXPECT_EQ(cards->Sort(), "Name_GOST DESC");
  EXPECT_EQ(cards->IndexFieldNames(), "Name_GOST ASC");
  EXPECT_EQ(Names(*cards), QStringList({"В", "Б", "А"}));
  EXPECT_EQ(cards->RecNo(), 2);
}

TEST_F(DataSetTest, ALookupFieldCannotBeSortedOnBeforeOrAfterOpening) {
  const qlonglong card = AddCard("А");
  db.Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (1, 'Я'), (2, 'Б')");
  db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Nomer_Ekzemplyara) VALUES (?, 1, 1), (?, 2, 2)", {card, card});
  auto departments = Open("Podrazdeleniya");
  auto owned = CopiesNamingTheirDepartment(departments.get());
  TADOTable& copies = *owned;
  copies.SetIndexFieldNames("Nomer_Ekzemplyara DESC");
  for (const char* refused : {"Podrazdelenie", "Nomer_Ekzemplyara; Podrazdelenie DESC", "Nope"}) {
    try {
      copies.SetSort(refused);
      ADD_FAILURE() << "accepted " << refused;
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message() == "Cannot sort on the lookup field 'Podrazdelenie'" || e.Message() == "Field 'Nope' not found")
          << e.Message().toStdString();
    }
    EXPECT_THROW(copies.SetIndexFieldNames(refused), EDatabaseError) << refused;
  }
  EXPECT_EQ(copies.Sort(), "");
  EXPECT_EQ(copies.IndexFieldNames(), "Nomer_Ekzemplyara DESC");
  // The refused orders left the earlier DESC order in place, and Open applies it: copy 2, which
  // belongs to Б, comes before copy 1, which belongs to Я.
  copies.Open();
  EXPECT_EQ(Names(copies, "Podrazdelenie"), QStringList({"Б", "Я"}));
  EXPECT_THROW(copies.SetSort("Podrazdelenie ASC"), EDatabaseError);
  EXPECT_EQ(Names(copies, "Podrazdelenie"), QStringList({"Б", "Я"}));
}

// Values another program wrote into a date column sort after the dates, by their stored
// text, and the filter matches them by that text but never reads them as dates.
TEST_F(DataSetTest, ForeignValuesSortAfterTheDatesAndFilterByTheirStoredText) {
  const struct {
    const char* name;
    const char* date;  // an SQL literal
  } cards[] = {{"А", "'2020-01-02'"}, {"Б", "'до 2025 г.'"}, {"В", "NULL"}, {"Г", "45000.5"}, {"Д", "X'00FF'"}, {"Е", "'2019-05-01'"}};
  for (const auto& c : cards) {
    AddCard(c.name);
    // The literal goes into the statement as it stands, not as a bound string, so it can be a
    // null, a number or a blob as well as text.
    db.Exec(QString("UPDATE GOST SET Data_GOST = %1 WHERE Name_GOST = '%2'").arg(c.date, c.name));
  }
  auto ds = Open("GOST", "Data_GOST ASC");
  // The null comes first, then the dates by time, then the number, the text and the blob. DESC
  // reverses the whole order, foreign values included.
  EXPECT_EQ(Names(*ds), QStringList({"В", "Е", "А", "Г", "Б", "Д"}));
  ds->SetSort("Data_GOST DESC");
  EXPECT_EQ(Names(*ds), QStringList({"Д", "Б", "Г", "А", "Е", "В"}));
  ds->SetFiltered(true);
  // Names follow the DESC order still in force, so А (2020) precedes Е (2019). The blob is found
  // by its hex digits in either letter case, and 45000.5 meets an equality test with a number but
  // not the date comparison.
  const struct {
    const char* filter;
    QStringList names;
  } filters[] = {{"Data_GOST like '%2025%'", {"Б"}},
                 {"Data_GOST like '%00ff%'", {"Д"}},
                 {"Data_GOST >= #01.01.2000#", {"А", "Е"}},
                 {"Data_GOST = 45000.5", {"Г"}},
                 {"Data_GOST is null", {"В"}}};
  for (const auto& f : filters) {
    ds->SetFilter(f.filter);
    EXPECT_EQ(Names(*ds), f.names) << f.filter;
  }
}

TEST_F(DataSetTest, AForeignKeyLooksUpNothing) {
  const qlonglong card = AddCard("А");
  db.Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (7, 'Седьмой')");
  // Both odd keys come close to 7: X'37' is the byte of the digit 7 stored as a blob, and 7.5
  // would become 7 if cut to an integer. Neither may be taken for department 7.
  db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Nomer_Ekzemplyara) VALUES (?, 7, 1), (?, X'37', 2), (?, 7.5, 3)",
          {card, card, card});
  auto departments = Open("Podrazdeleniya");
  auto owned = CopiesNamingTheirDepartment(departments.get());
  TADOTable& copies = *owned;
  copies.SetIndexFieldNames("Nomer_Ekzemplyara");
  copies.Open();
  EXPECT_EQ(Names(copies, "Podrazdelenie"), QStringList({"Седьмой", "", ""}));
  // A lookup data set destroyed first leaves the field looking up nothing.
  departments.reset();
  // Destroying the departments clears the field's pointer, so the copies, still open, show empty
  // names and don't reach into a destroyed object.
  EXPECT_EQ(copies.FieldByName("Podrazdelenie")->LookupDataSet, nullptr);
  EXPECT_EQ(Names(copies, "Podrazdelenie"), QStringList({"", "", ""}));
}

TEST_F(DataSetTest, ManyTextsSortInOrderAcrossTheSharesOfTheWork) {
  // Keys for many records are made in shares on several threads: every share must land
  // where its records are. 7919 is prime to 20,000, so the names are stored shuffled.
  constexpr int kCards = 20000;
  // As x runs from 0 to 19,999 the numbers don't repeat: 1 gives 7919, 2 gives 15838, and 3 gives
  // 23757 - 20000 = 3757. Padding to five digits keeps text order and number order the same.
  db.Exec(QString("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x + 1 < %1) "
                  "INSERT INTO GOST (Name_GOST, Opisanie_GOST, ID_Sostoyanie_GOST) "
                  "SELECT printf('Док %05d', (x * 7919) % %1), 'Наименование', 1 FROM n")
              .arg(kCards));
  auto cards = Open("GOST", "Name_GOST DESC");
  const QStringList names = Names(*cards);
  ASSERT_EQ(names.size(), kCards);
  // Descending order puts 19999 in row 0 and 00000 in the last row. ASSERT stops at the first row
  // out of place, so one misplaced share doesn't report thousands of failures.
  for (int i = 0; i < kCards; ++i) ASSERT_EQ(names[i], QString("Док %1").arg(kCards - 1 - i, 5, 10, QChar('0'))) << "row " << i;
}

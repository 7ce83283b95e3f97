/*
 * Opens the card index's data sets over a test database without any window and checks their
 * tables, orders and fields, and how they are linked. One test runs once for each data set, looked
 * up by object name; the other walks from one card to the next and watches the amendments and
 * copies change with it. Rows and columns are put into the database before Open, so that they are
 * part of what the sets read.
 */
#include <gtest/gtest.h>

#include "CardIndexDataSets.h"
#include "TestDatabase.h"

// The card index's data sets as the one module builds them for the window and the benchmark.

namespace {
// Keeps the order of the fields, so the comparison also fails when two of them change places.
QStringList FieldNames(const TDataSet* ds) {
  QStringList names;
  for (const TField* f : ds->Fields()) names << f->FieldName();
  return names;
}

struct OpenedSet {
  const char* component;
  const char* table;
  const char* index;
  QStringList fields;
};

void PrintTo(const OpenedSet& c, std::ostream* os) { *os << c.component; }

class CardIndexDataSetsTest : public ::testing::TestWithParam<OpenedSet> {
 protected:
  TestDatabase db;
};
}  // namespace

// Every case opens the whole group and then examines one member, so a set that fails to open is
// seen together with those it depends on.
TEST_P(CardIndexDataSetsTest, EachOpensItsTableWithItsOrderAndFields) {
  // An undeclared column shows only in the data sets that take every column.
  for (const char* table : {"GOST", "Sostoyanie", "Kody_OKC"})
    db.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN Zametka TEXT").arg(QString::fromLatin1(table)));
  CardIndexDataSets sets(TestDatabase::ConnectionString());
  sets.Open();
  const OpenedSet& c = GetParam();
  const auto* ds = sets.findChild<TADOTable*>(QString::fromLatin1(c.component));
  // Fatal, because a component name that finds nothing would be dereferenced next.
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(ds->Active());
  EXPECT_EQ(ds->TableName, c.table);
  EXPECT_EQ(ds->IndexFieldNames(), c.index);
  EXPECT_EQ(FieldNames(ds), c.fields);
}

// The added column Zametka is expected for ADOTable4 and ADOTable6 but not for ADOTable1, whose
// table received it too: that set has a fixed field list. Podrazdelenie in ADOTable3 is the
// department's name, found through ID_Podrazdeleniya.
INSTANTIATE_TEST_SUITE_P(
    Window, CardIndexDataSetsTest,
    ::testing::Values(
        OpenedSet{"ADOTable1", "GOST", "Name_GOST ASC",
                  {"ID_GOST", "Name_GOST", "Opisanie_GOST", "Klassifikator_GOST", "Papka_GOST", "ID_Sostoyanie_GOST",
                   "Data_GOST", "Vzamen_GOST", "ID_Koda_OKC", "Kod_OKP", "Srok_Deystviya"}},
        OpenedSet{"ADOTable2", "Izmeneniya", "ID_GOST ASC; Nomer_Izmeneniya ASC",
                  {"ID_GOST", "Data_Izmeneniya", "Nomer_Izmeneniya", "Opisanie_Izmeneniya"}},
        OpenedSet{"ADOTable3", "Vydacha_Kopiy", "ID_GOST ASC; Nomer_Ekzemplyara ASC",
                  {"ID_GOST", "ID_Podrazdeleniya", "Data_Vydachi", "Nomer_Ekzemplyara", "Podrazdelenie"}},
        OpenedSet{"ADOTable4", "Sostoyanie", "", {"ID_GOST", "Slovo_Sostoyaniya", "Zametka"}},
        OpenedSet{"ADOTable5", "Podrazdeleniya", "Name_Podrazdeleniya ASC", {"ID_Podrazdeleniya", "Name_Podrazdeleniya"}},
        OpenedSet{"ADOTable6", "Kody_OKC", "", {"ID_KodOKC", "Name_KodOKC", "Zametka"}}));

TEST(CardIndexDataSets, TheListsFollowTheCardAndTheCopiesNameTheirDepartment) {
  TestDatabase db;
  // The numbering runs against the alphabet, so a list ordered by ID_GOST would start with card 1
  // and fail the first check.
  db.Exec("INSERT INTO GOST (ID_GOST, Name_GOST) VALUES (1, 'Б'), (2, 'А')");
  // Amendment 2 of card 1 is inserted ahead of amendment 1, to tell sorting by number from order
  // of insertion.
  db.Exec("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya, Opisanie_Izmeneniya) VALUES (1, 2, 'б'), (1, 1, 'а'), (2, 1, 'в')");
  db.Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (7, 'Бюро'), (8, 'Архив')");
  // Department 9 does not exist; its copy must stay in the list with an empty name.
  db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Nomer_Ekzemplyara) VALUES (1, 7, 1), (1, 9, 2)");
  CardIndexDataSets sets(TestDatabase::ConnectionString());
  sets.Open();
  EXPECT_EQ(sets.cards->FieldByName("ID_GOST")->Value().toInt(), 2);  // by designation
  // The current card is 2, which has the single amendment 'в' and no copies.
  EXPECT_EQ(sets.amendments->RecordCount(), 1);
  EXPECT_EQ(sets.copies->RecordCount(), 0);
  // Moving to card 1 is enough to change both lists; nothing is reopened by hand.
  sets.cards->Next();
  EXPECT_EQ(sets.amendments->FieldByName("Opisanie_Izmeneniya")->AsString(), "а");
  EXPECT_EQ(sets.amendments->RecordCount(), 2);
  EXPECT_EQ(sets.copies->FieldByName("Podrazdelenie")->AsString(), "Бюро");
  sets.copies->Next();
  EXPECT_TRUE(sets.copies->FieldByName("Podrazdelenie")->Value().toString().isEmpty());  // no such department
  // 'Архив' has the higher number but comes first by name.
  EXPECT_EQ(sets.departments->FieldByName("Name_Podrazdeleniya")->AsString(), "Архив");
  EXPECT_EQ(sets.cardSource->DataSet(), sets.cards);
  EXPECT_EQ(sets.okcSource->DataSet(), sets.okcCodes);
}

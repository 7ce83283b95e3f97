// The card index window over a card index on a PostgreSQL server, as an office uses it.
#include "Application.h"
#include "Child_Kartoteka.h"
#include "CountPanel.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "Edit.h"
#include "Exceptions.h"
#include "Forma.h"
#include "PgTestDatabase.h"
#include "RecordingInteraction.h"
#include "TableFields.h"
#include "Typing.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Both tests look for this as a part of the error text, so the words around it may change but this
// phrase may not.
const QString kConflict = QStringLiteral("changed or deleted by another user");

class KartotekaOnPostgresTest : public ::testing::Test {
 protected:
  // Made before SetUp and dropped after TearDown, so the windows and their data sets are gone
  // before the database is.
  PgTestDatabase db;
  TMyForma* main = nullptr;
  TKartoteka* w = nullptr;

  void SetUp() override {
    Recorder().Clear();
    // The settings have to name this database before the menu action below opens the window.
    db.UseInTheProgram();
    // Of these three names only the first contains "12.1", so the filter used in the tests leaves
    // exactly one card.
    for (const char* name : {"ГОСТ 12.1.004-91", "ГОСТ 2.105-95", "ISO 9001"})
      db.Exec(R"(INSERT INTO "GOST" ("Name_GOST", "Opisanie_GOST", "Klassifikator_GOST", "Papka_GOST", "ID_Sostoyanie_GOST")
             VALUES ($1, 'Наименование', 'Т58', '1', 1))",
              {QString::fromUtf8(name)});
    main = new TMyForma;
    main->show();
    main->activateWindow();
    // Qt gives a widget keyboard focus only in the active window, so without this wait the typing
    // in the tests could go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->Menu_Kartoteka->trigger();
    // Null here means the menu action opened no window; the failed ASSERT_NE then skips the test
    // body, while TearDown still runs.
    w = Kartoteka;
    QApplication::processEvents();
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    TForm::DestroyAll();
    delete main;
    // Clears all the program's settings, not just the connection group, so that no later test
    // finds a database that has been dropped.
    QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")).clear();
  }

  // Has to be asked while the card still bears that name; the key then finds the card after any
  // rename. An unknown name gives 0.
  qlonglong KeyOf(const QString& name) const {
    return db.Exec(R"(SELECT "ID_GOST" FROM "GOST" WHERE "Name_GOST" = $1)", {name}).toLongLong();
  }
  // Another workstation's card data set, opened now.
  std::unique_ptr<TADOTable> OtherWorkstation() const {
    auto cards = std::make_unique<TADOTable>();
    cards->ConnectionString = db.ConnectionString();
    DeclareTableFields(cards.get(), QStringLiteral("GOST"));
    // Leaves the 12.1 card as the one record, so it is current after Open and Edit acts on it
    // without a search.
    cards->SetFilter(QStringLiteral("Name_GOST like '%12.1%'"));
    cards->SetFiltered(true);
    cards->Open();
    return cards;
  }
  // Focus may arrive some time after setFocus, so this waits for it; keys typed earlier would
  // reach another widget.
  static void Focus(QWidget* widget) {
    widget->activateWindow();
    widget->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); })) << widget->objectName().toStdString();
  }
  // Types into the filter box, as the user finds a card.
  void FilterBy(const QString& text) {
    Focus(w->Edit1);
    TypeText(text);
  }
  // Types a new designation of the current card into the list and leaves it, which saves the card.
  void RenameTheCurrentCard(const QString& designation) {
    // The typing goes to whichever card is current, so the tests first filter the list down to
    // one.
    Focus(w->DBGrid1);
    TypeText(designation);
    Focus(w->DBEdit_Opisanie);
  }
};

// Covers a plain save first, then a conflict in which the window is the quicker one: its second
// save makes the other data set's copy stale.
TEST_F(KartotekaOnPostgresTest, OpensFiltersAndSavesACardOnTheServer) {
  EXPECT_EQ(w->Kolichestvo_GOSTOV->Caption(), "3");
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  const qlonglong key = KeyOf(QStringLiteral("ГОСТ 12.1.004-91"));
  FilterBy(QStringLiteral("12.1"));
  ASSERT_EQ(w->ADOTable1->RecordCount(), 1);
  RenameTheCurrentCard(QStringLiteral("ГОСТ 12.1.004-2016"));
  // The save may end after the focus has moved, hence the wait. A refused save would leave the
  // data set out of browse state, as the next test shows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->ADOTable1->State() == dsBrowse; }));
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  EXPECT_EQ(db.Exec(R"(SELECT "Name_GOST" FROM "GOST" WHERE "ID_GOST" = $1)", {key}).toString(), "ГОСТ 12.1.004-2016");
  EXPECT_EQ(db.Exec(R"(SELECT count(*) FROM "GOST")").toInt(), 3);

  auto other = OtherWorkstation();  // read before the window saves again
  // `other` still holds the name ending in 2016 while the server now has 2017, so its Post below
  // must be refused.
  RenameTheCurrentCard(QStringLiteral("ГОСТ 12.1.004-2017"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->ADOTable1->State() == dsBrowse; }));
  other->Edit();
  other->FieldByName("Name_GOST")->SetAsString("ГОСТ 12.1.004-2018");
  other->FieldByName("Opisanie_GOST")->SetAsString("Другое рабочее место");
  try {
    other->Post();
    ADD_FAILURE() << "the other workstation overwrote the card";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().indexOf(kConflict), -1) << e.Message().toStdString();
  }
  // The window left the description alone, so the seeded text proves that no part of the refused
  // write was stored.
  EXPECT_EQ(db.Exec(R"(SELECT "Opisanie_GOST" FROM "GOST" WHERE "ID_GOST" = $1)", {key}).toString(), "Наименование");
}

// The reverse order: the window read the card in SetUp, before the other data set's Post.
// Filtering must not reread the card, or the window's save would find nothing to conflict with.
TEST_F(KartotekaOnPostgresTest, ASaveOverAnotherWorkstationsChangeIsRefusedAndKeepsTheTypedValue) {
  const qlonglong key = KeyOf(QStringLiteral("ГОСТ 12.1.004-91"));
  auto other = OtherWorkstation();
  other->Edit();
  other->FieldByName("Name_GOST")->SetAsString("ГОСТ 12.1.004-2018");
  other->FieldByName("Opisanie_GOST")->SetAsString("Другое рабочее место");
  other->Post();
  FilterBy(QStringLiteral("12.1"));
  RenameTheCurrentCard(QStringLiteral("ГОСТ 12.1.004-2016"));
  // Asserted rather than expected, because the next line takes element 0.
  ASSERT_EQ(Recorder().Of(TAsked::Error).size(), 1u);
  EXPECT_NE(Recorder().Of(TAsked::Error)[0].text.indexOf(kConflict), -1) << Recorder().Of(TAsked::Error)[0].text.toStdString();
  // The data set stays in its edit, so the typed name is kept in the window while the server holds
  // the other workstation's values.
  EXPECT_NE(w->ADOTable1->State(), dsBrowse);
  EXPECT_EQ(w->ADOTable1->FieldByName("Name_GOST")->AsString(), "ГОСТ 12.1.004-2016");
  EXPECT_EQ(db.Exec(R"(SELECT "Name_GOST" FROM "GOST" WHERE "ID_GOST" = $1)", {key}).toString(), "ГОСТ 12.1.004-2018");
  EXPECT_EQ(db.Exec(R"(SELECT "Opisanie_GOST" FROM "GOST" WHERE "ID_GOST" = $1)", {key}).toString(), "Другое рабочее место");
}
}  // namespace

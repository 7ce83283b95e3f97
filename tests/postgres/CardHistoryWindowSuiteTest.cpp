// The history window of a card through the real windows, on every store: what each change
// did, in the words and forms the windows show, newest first, following the current card;
// and the card report's last section, the same history.
#include "Application.h"
#include "CardHistoryWindow.h"
#include "ChangeHistory.h"
#include "Child_Kartoteka.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "Forma.h"
#include "KartotekaData.h"
#include "RecordingInteraction.h"
#include "Reports.h"
#include "StoreUnderTest.h"
#include "TableFields.h"
#include "Typing.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QDateTime Utc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

// Runs each test on the store its parameter names. SetUp leaves two cards, a department and an OKS
// code in the store, and the card window open on the first card.
class CardHistoryWindowTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The parameter is already set when gtest constructs the fixture, so a member may be initialized
  // from it.
  std::unique_ptr<StoreUnderTest> store = MakeStoreUnderTest(GetParam());
  TMyForma* main = nullptr;
  TKartoteka* cards = nullptr;
  qlonglong first = 0, second = 0, department = 0, oksCode = 0;

  void SetUp() override {
    Recorder().Clear();
    store->UseInWindows();
    // Plain SQL leaves no record of a change, so the history of both cards starts empty and the
    // tests can count its entries exactly.
    store->Exec(R"(INSERT INTO "Podrazdeleniya" ("Name_Podrazdeleniya") VALUES ('Отдел главного технолога'))");
    // Keys rise, so the largest is that of the row just inserted. The same holds for the code
    // below and for AddCard.
    department = store->Exec(R"(SELECT max("ID_Podrazdeleniya") FROM "Podrazdeleniya")").toLongLong();
    store->Exec(R"(INSERT INTO "Kody_OKC" ("Name_KodOKC") VALUES ('01.120'))");
    oksCode = store->Exec(R"(SELECT max("ID_KodOKC") FROM "Kody_OKC")").toLongLong();
    // Both cards are in the store before the windows open, so the card window has them from its
    // first read.
    first = AddCard(QStringLiteral("ГОСТ 1.5-2001"));
    second = AddCard(QStringLiteral("ГОСТ 2.105-95"));
    main = new TMyForma;
    main->show();
    main->activateWindow();
    // Key presses reach a field only in an active window, so the test does not go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->Menu_Kartoteka->trigger();
    cards = Kartoteka;
    QApplication::processEvents();
    ASSERT_NE(cards, nullptr);
    // The tests take the first card as the current one, so this is settled before they start.
    ASSERT_EQ(cards->ADOTable1->FieldByName("ID_GOST")->Value().toLongLong(), first);
  }
  void TearDown() override {
    TForm::DestroyAll();
    delete main;
    // Clears what is stored under this name, so that settings from one test do not carry over into
    // the next.
    QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")).clear();
  }

  // The values given here are those the tests expect as "before": folder '1' appears as "Папка: 1
  // → 7", and state 1 as "Действует". Returns the new card's key.
  qlonglong AddCard(const QString& name) {
    store->Exec(R"(INSERT INTO "GOST" ("Name_GOST", "Opisanie_GOST", "Klassifikator_GOST", "Papka_GOST", "ID_Sostoyanie_GOST")
                VALUES (?, 'Наименование', 'Т58', '1', 1))",
                {name});
    return store->Exec(R"(SELECT max("ID_GOST") FROM "GOST")").toLongLong();
  }
  // A data set of another workstation over `table`, whose writes are recorded.
  std::unique_ptr<TADOTable> Open(const QString& table, const QString& filter = {}) const {
    auto ds = std::make_unique<TADOTable>();
    ds->ConnectionString = store->ConnectionString();
    DeclareTableFields(ds.get(), table);
    ds->SetFilter(filter);
    // An empty filter is left switched off, so the data set then shows the whole table.
    ds->SetFiltered(!filter.isEmpty());
    ds->Open();
    return ds;
  }
  // Opens the window through the menu, as a user would, and finds it among the open forms. The
  // result is null when there is none, so the caller must check it.
  TCardHistoryWindow* OpenHistory() const {
    main->Menu_CardHistory->trigger();
    QApplication::processEvents();
    TCardHistoryWindow* found = nullptr;
    for (TForm* form : TForm::Forms())
      if (auto* window = qobject_cast<TCardHistoryWindow*>(form)) found = window;
    EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
    return found;
  }
  // The column `column` of every row the window shows, top to bottom.
  static QStringList Column(const TCardHistoryWindow* w, int column) {
    QStringList texts;
    for (int row = 0; row < w->StringGrid1->rowCount(); ++row) texts.append(w->StringGrid1->item(row, column)->text());
    return texts;
  }
  // The columns are the time, the account, the workstation and, in column 3, the text of the
  // change.
  static QStringList What(const TCardHistoryWindow* w) { return Column(w, 3); }
};

TEST_P(CardHistoryWindowTest, EachKindOfChangeShowsItsFieldsAsTheWindowsShowThemNewestFirst) {
  // The filter leaves only the first card, so Edit changes that one. Four fields are set before
  // one Post, which must give one entry with four lines.
  auto card = Open("GOST", QStringLiteral("Name_GOST = 'ГОСТ 1.5-2001'"));
  card->Edit();
  card->FieldByName("Papka_GOST")->SetAsString("7");
  card->FieldByName("ID_Sostoyanie_GOST")->SetValue(3);
  card->FieldByName("Data_GOST")->SetValue(Utc(2020, 2, 1));
  card->FieldByName("ID_Koda_OKC")->SetValue(oksCode);
  card->Post();
  auto amendments = Open("Izmeneniya");
  // The second card gets an amendment too. It must not appear in the first card's history, which
  // is why six additions and edits and one deletion are not all counted there.
  for (const qlonglong owner : {first, second}) {
    amendments->Append();
    amendments->FieldByName("ID_GOST")->SetValue(owner);
    amendments->FieldByName("Data_Izmeneniya")->SetValue(Utc(2021, 3, 1));
    amendments->FieldByName("Nomer_Izmeneniya")->SetValue(1);
    amendments->FieldByName("Opisanie_Izmeneniya")->SetAsString("Новая редакция раздела 4");
    amendments->Post();
  }
  // After the loop the second card's amendment is current. First() goes back to the one of the
  // first card, whose history is checked.
  amendments->First();
  amendments->Edit();
  amendments->FieldByName("Opisanie_Izmeneniya")->SetAsString("Уточнён раздел 4");
  amendments->Post();
  auto copies = Open("Vydacha_Kopiy");
  copies->Append();
  copies->FieldByName("ID_GOST")->SetValue(first);
  copies->FieldByName("ID_Podrazdeleniya")->SetValue(department);
  copies->FieldByName("Data_Vydachi")->SetValue(Utc(2026, 12, 4));
  copies->FieldByName("Nomer_Ekzemplyara")->SetValue(3);
  copies->Post();
  // Deletes the row just posted. Its department, date and number can then come only from the
  // recorded change, not from the table.
  copies->Delete();

  TCardHistoryWindow* w = OpenHistory();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Label1->text(), "История карточки «ГОСТ 1.5-2001»");
  const QString copy = QStringLiteral("Структурное подразделение: Отдел главного технолога\nДата: 04.12.2026\nЭкземпляр: 3");
  // Newest first, so the list runs against the order of the steps above: the deleted copy at the
  // top, the card's own edit at the bottom.
  EXPECT_EQ(What(w), (QStringList{
                         "Выдача копии удалена\n" + copy,
                         "Выдача копии добавлена\n" + copy,
                         "Изменение документа исправлено\nИзменение: Новая редакция раздела 4 → Уточнён раздел 4",
                         "Изменение документа добавлено\nДата: 01.03.2021\n№ Изменения: 1\nИзменение: Новая редакция раздела 4",
                         "Карточка исправлена\nПапка: 1 → 7\nСостояние: Действует → Заменён\nДата документа: (пусто) → "
                         "01.02.2020\nКод ОКС (МКС): (пусто) → 01.120",
                     }));
  EXPECT_EQ(Column(w, 1), QStringList(5, "tester"));
  EXPECT_EQ(Column(w, 2), QStringList(5, WorkstationName()));
  // The times are those of the run, so only their form can be checked.
  const QRegularExpression localTime(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
  for (const QString& time : Column(w, 0)) EXPECT_TRUE(localTime.match(time).hasMatch()) << time.toStdString();
  EXPECT_EQ(w->Label2->text(), "Записей: 5");

  // The card report of the same card ends with the same history, row for row.
  const TReport report = BuildReport(TReportKind::Card, SettledCardIndexData(cards), 0, QDate::currentDate());
  // The block's kind is checked first, because std::get throws when the variant holds something
  // else.
  ASSERT_TRUE(std::holds_alternative<TReportTable>(report.blocks.last()));
  const TReportTable& history = std::get<TReportTable>(report.blocks.last());
  ASSERT_EQ(history.rows.size(), 5);
  // The report's four columns stand in the window's order, so each row can be built from the
  // window's cells.
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(history.rows[row], (QStringList{Column(w, 0)[row], "tester", WorkstationName(), What(w)[row]})) << row;
}

TEST_P(CardHistoryWindowTest, FollowsTheCurrentCardAndReadsAgainAfterASave) {
  // Changes the second card while the first stays current, so the window must open empty and fill
  // only after the move.
  auto card = Open("GOST", QStringLiteral("Name_GOST = 'ГОСТ 2.105-95'"));
  card->Edit();
  card->FieldByName("Papka_GOST")->SetAsString("12");
  card->Post();

  TCardHistoryWindow* w = OpenHistory();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Label1->text(), "История карточки «ГОСТ 1.5-2001»");
  EXPECT_TRUE(What(w).isEmpty());
  EXPECT_EQ(w->Label2->text(), "Изменений этой карточки не записано");

  Focus(cards->DBGrid1);
  PressKey(Qt::Key_Down);
  // The window may catch up only after further events, so the test waits for the heading before it
  // reads the rows.
  EXPECT_TRUE(QTest::qWaitFor([w] { return w->Label1->text() == "История карточки «ГОСТ 2.105-95»"; })) << w->Label1->text().toStdString();
  EXPECT_EQ(What(w), QStringList{"Карточка исправлена\nПапка: 1 → 12"});

  Focus(cards->DBEdit_Opisanie);
  // Selects the old text, so that the typing replaces it instead of adding to it.
  QTest::keyClick(cards->DBEdit_Opisanie, Qt::Key_A, Qt::ControlModifier);
  TypeText(QStringLiteral("Общие требования"));
  PressKey(Qt::Key_Tab);
  // Leaving the field with Tab is enough to have the change saved and the history read again;
  // nothing reopens the window.
  ASSERT_TRUE(QTest::qWaitFor([w] { return What(w).size() == 2; })) << What(w).join('|').toStdString();
  EXPECT_EQ(What(w)[0], "Карточка исправлена\nНаименование: Наименование → Общие требования");
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

// Names each case after its store instead of a number. Such a name may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, CardHistoryWindowTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });
}  // namespace

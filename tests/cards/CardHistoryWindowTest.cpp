/*
 * Writes change records straight into the database, opens the history window by its menu command
 * and compares what it shows with those records. The fixture finds the window by searching the
 * application's open forms, so a test can also wait until it is gone. Other tests replace or drop
 * the table of changes to tell apart three outcomes: not read at all, read with an error, and
 * absent without an error. Records have to be in place before the window is opened in these tests.
 */
#include "CardHistoryWindow.h"
#include "FileOverride.h"
#include "KartotekaFixture.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

#include <sys/stat.h>

// The history window of the current card as the clerk reaches it: from the menu while a
// card index window is open, by the keyboard and through a screen reader; and the card
// index window itself never reads the history.

namespace {
// The marker text makes a comparison with an expected name fail readably instead of dereferencing
// null.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}
}  // namespace

class CardHistoryWindowTest : public KartotekaTest {
 protected:
  // Handles pending events before the lookup, so work the command has queued is done. Returns null
  // if no history window came up.
  TCardHistoryWindow* OpenHistory() {
    main->Menu_CardHistory->trigger();
    QApplication::processEvents();
    return History();
  }
  static TCardHistoryWindow* History() {
    for (TForm* form : TForm::Forms())
      if (auto* window = qobject_cast<TCardHistoryWindow*>(form)) return window;
    return nullptr;
  }
  // Records `times` alike changes of the card's folder and validity date (a foreign value before).
  void RecordPapkaChange(qlonglong card, int times = 1) {
    // The recursive query counts i from 1 up to times and inserts one row per step: 60 gives 60
    // rows. The first row is unconditional, so even 0 would insert one. The parameters bind in
    // textual order: the limit, the card for Klyuch and again for ID_GOST, then the values.
    db->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "INSERT INTO Istoriya_Izmeneniy (Tablitsa, Klyuch, ID_GOST, Vid, Polzovatel, Rabochee_Mesto, Vremya, Znacheniya) "
             "SELECT 'GOST', ?, ?, 'Izmenenie', 'ivanova', 'ws-7', '2026-12-02 10:00:00', ? FROM n",
             {times, card, card, R"([["Papka_GOST","t:1","t:7"],["Srok_Deystviya","t:до 2025 г.","d:2025-01-01 00:00:00"]])"});
  }
};

TEST_F(CardHistoryWindowTest, TheCommandIsEnabledExactlyWhileACardIndexWindowIsOpenAndTheHistoryGoesWithIt) {
  EXPECT_FALSE(main->Menu_CardHistory->isEnabled());
  TKartoteka* w = OpenOver({"ГОСТ 1"});
  EXPECT_TRUE(main->Menu_CardHistory->isEnabled());
  TCardHistoryWindow* h = OpenHistory();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Cards(), w);
  w->Close();
  // The window goes away through the event loop, hence the wait rather than an immediate check.
  EXPECT_TRUE(QTest::qWaitFor([] { return History() == nullptr; }));
  EXPECT_FALSE(main->Menu_CardHistory->isEnabled());
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
}

TEST_F(CardHistoryWindowTest, ReadsAsATableNamedByItsHeadingHasTheKeyboardAndEscClosesIt) {
  RecordPapkaChange(AddCard("ГОСТ 1"));
  OpenOver({});
  TCardHistoryWindow* h = OpenHistory();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([h] { return h->StringGrid1->hasFocus(); }));
  EXPECT_EQ(AccessibleName(h->StringGrid1), "История карточки «ГОСТ 1»");
  EXPECT_EQ(AccessibleName(h->Label1), "История карточки «ГОСТ 1»");
  EXPECT_EQ(AccessibleName(h->Label2), "Записей: 1");
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(h->StringGrid1);
  ASSERT_NE(grid, nullptr);
  QAccessibleTableInterface* table = grid->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 1);
  ASSERT_EQ(table->columnCount(), 4);
  // The stored 10:00:00 is UTC and the window shows local time, so the expected hour is converted
  // too: 13:00:00 at UTC+3. In the last cell "t:" values appear as their text, while "d:2025-01-01
  // 00:00:00" appears as 01.01.2025.
  const QStringList expected{"02.12.2026 " + QDateTime(QDate(2026, 12, 2), QTime(10, 0), Qt::UTC).toLocalTime().toString("HH:mm:ss"),
                             "ivanova", "ws-7", "Карточка исправлена\nПапка: 1 → 7\nСрок действия: до 2025 г. → 01.01.2025"};
  for (int c = 0; c < 4; ++c) {
    QAccessibleInterface* cell = table->cellAt(0, c);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), expected[c]);
    EXPECT_EQ(table->columnDescription(c), (QStringList{"Время", "Пользователь", "Рабочее место", "Что"}[c]));
  }
  // Unnamed widgets and those with the qt_ prefix are Qt's own helpers, so they are left out of
  // the check.
  for (QWidget* control : h->findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
    EXPECT_FALSE(AccessibleName(control).isEmpty()) << control->objectName().toStdString();
  }

  PressKey(Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return History() == nullptr; }));
}

TEST_F(CardHistoryWindowTest, ALongHistoryShowsEachRowInFullOnceItComesIntoView) {
  const qlonglong card = AddCard("ГОСТ 1");
  RecordPapkaChange(card, 60);
  OpenOver({});
  TCardHistoryWindow* h = OpenHistory();
  ASSERT_NE(h, nullptr);
  QTableWidget* grid = h->StringGrid1;
  ASSERT_EQ(grid->rowCount(), 60);
  // Measures column 3, whose text runs over several lines and so decides the height the row needs.
  const auto inFull = [grid](int row) { return grid->rowHeight(row) >= grid->sizeHintForIndex(grid->model()->index(row, 3)).height(); };
  EXPECT_TRUE(inFull(0)) << grid->rowHeight(0);
  Focus(grid);
  PressKey(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid->currentRow(), 59);
  // The last row may get its height only after scrolling, so this waits. The check after it takes
  // the row at mid-viewport, which shows that rows other than the current one are sized as well.
  EXPECT_TRUE(QTest::qWaitFor([&] { return inFull(59); })) << grid->rowHeight(59);
  EXPECT_TRUE(inFull(grid->rowAt(grid->viewport()->height() / 2)));
}

TEST_F(CardHistoryWindowTest, ACardIndexWindowOpensWithoutReadingTheTableOfChanges) {
  AddCard("ГОСТ 1");
  // A table of changes no reader can read: any reading of it fails.
  db->Exec("DROP TABLE Istoriya_Izmeneniy");
  db->Exec("CREATE TABLE Istoriya_Izmeneniy (Nechto INTEGER)");
  TKartoteka* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Count(w), "1");
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  // The counter-check: opening the history does read the replaced table and fails on the column
  // ID_Zapisi. This proves that the silence above came from not reading.
  OpenHistory();
  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.indexOf("ID_Zapisi"), -1) << errors[0].text.toStdString();
}

TEST_F(CardHistoryWindowTest, AReadOnlyCardIndexWithoutATableOfChangesSaysItKeepsNoHistory) {
  AddCard("ГОСТ 1");
  db->Exec("DROP TABLE Istoriya_Izmeneniy");
  // The folder is made read-only along with the file, since SQLite creates its journal beside the
  // database. The table has to be dropped before this, while writing still works.
  const QString folder = QFileInfo(db->DatabasePath()).absolutePath();
  ASSERT_EQ(::chmod(QFile::encodeName(db->DatabasePath()).constData(), 0444), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
  {
    TWithoutFileOverride asUser;
    OpenWindow();
    TCardHistoryWindow* h = OpenHistory();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Label1->text(), "История карточки «ГОСТ 1»");
    EXPECT_EQ(h->Label2->text(), "Картотека не ведёт историю изменений");
    EXPECT_EQ(h->StringGrid1->rowCount(), 0);
    EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
    // Closes the windows while asUser is still alive and before the permissions are put back.
    TForm::DestroyAll();
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  ::chmod(QFile::encodeName(db->DatabasePath()).constData(), 0644);
}

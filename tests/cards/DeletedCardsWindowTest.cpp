/*
 * Deletes cards through the card index window, restores them through the deleted cards window and
 * compares full dumps of the three tables from before and after. The history table supplies the
 * rest of the evidence: its deletion records give the times the list has to show, and its
 * restoration records are counted. Answers to the delete question are queued in the recorder
 * before a deletion is triggered. The interface is switched to Russian for the test, because the
 * expected texts are Russian.
 */
#include "Button.h"
#include "DeletedCardsWindow.h"
#include "KartotekaFixture.h"
#include "Wording.h"

#include <QAccessible>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

// Cards deleted in the card index window, from its navigator or with Ctrl+Delete in its list,
// come back from the deleted cards window with their amendments and issued copies, keys and
// values as they were; a key taken meanwhile restores nothing, and says so in Russian.

class DeletedCardsWindowTest : public KartotekaTest {
 protected:
  TKartoteka* w = nullptr;
  qlonglong card = 0;

  // Leaves three cards. Only the first has dependants: amendments 1 and 2, dated 2001-01-01 and
  // 2001-01-02, and copies 1 and 2 issued to department 3. The department is inserted before the
  // copies that refer to it.
  void SetUp() override {
    KartotekaTest::SetUp();
    SetLanguage(TLanguage::Russian);
    card = AddCard("ГОСТ 2.105-95", "Общие требования к текстовым документам");
    db->Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (3, 'Архив')");
    for (int n : {1, 2}) {
      db->Exec("INSERT INTO Izmeneniya (ID_GOST, Data_Izmeneniya, Nomer_Izmeneniya, Opisanie_Izmeneniya) "
               "VALUES (?, '2001-01-0' || ?, ?, 'изменение')",
               {card, n, n});
      db->Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Data_Vydachi, Nomer_Ekzemplyara) "
               "VALUES (?, 3, '2002-02-0' || ?, ?)",
               {card, n, n});
    }
    w = OpenOver({"ГОСТ 12.1.004-91", "ISO 9001"});
    ASSERT_NE(w, nullptr);
  }
  // Puts English back, since the language outlives the fixture and would otherwise leak into tests
  // run later in the same process.
  void TearDown() override {
    KartotekaTest::TearDown();
    SetLanguage(TLanguage::English);
  }
  // Every row of `table` with every value as stored, in key order.
  QStringList Dump(const QString& table) const {
    // Takes the column names from the schema, so a column added later is compared too. quote()
    // keeps stored types apart, 1 against '1', and turns NULL into the word NULL; a bare NULL
    // would blank out the whole joined row. The table name is pasted in because SQL cannot bind an
    // identifier.
    QStringList values;
    for (const QVariant& name : db->Column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
      values << QStringLiteral("quote(%1)").arg(name.toString());
    QStringList rows;
    for (const QVariant& row : db->Column(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(values.join("||'|'||"), table)))
      rows << row.toString();
    return rows;
  }
  QStringList DumpAll() const { return Dump("GOST") + Dump("Izmeneniya") + Dump("Vydacha_Kopiy"); }
  // Counts restoration records, which are made for cards and not for their amendments or copies:
  // two cards restored give 2.
  int Restored() const { return db->Exec("SELECT count(*) FROM Istoriya_Izmeneniy WHERE Vid = 'Vosstanovlenie'").toInt(); }
  // Opens the deleted cards window through its menu command.
  TDeletedCardsWindow* OpenDeletedCards() const {
    // Returns null when the active subwindow is of another type or there is none, so callers
    // assert on the result.
    main->Menu_DeletedCards->trigger();
    QApplication::processEvents();
    QMdiSubWindow* active = main->ClientArea()->activeSubWindow();
    return active ? qobject_cast<TDeletedCardsWindow*>(active->widget()) : nullptr;
  }
  // The rows the list shows, each its cells joined by " | ".
  static QStringList Shown(const TDeletedCardsWindow* d) {
    QStringList rows;
    for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = d->ListView1->topLevelItem(i);
      QStringList cells;
      for (int c = 0; c < d->ListView1->columnCount(); ++c) cells << item->text(c);
      rows << cells.join(" | ");
    }
    return rows;
  }
  static QString Chosen(const TDeletedCardsWindow* d) {
    return d->ListView1->currentItem() ? d->ListView1->currentItem()->text(0) : QString();
  }
  // The cards' deletion times, as the list shows them, latest first.
  QStringList DeletionTimes() const {
    // Stored times carry no zone. They are rebuilt as UTC and then converted to local time, as the
    // list does. Sorting by record number keeps the order right even when two deletions fall
    // within one second.
    QStringList times;
    for (const QVariant& t : db->Column("SELECT Vremya FROM Istoriya_Izmeneniy WHERE Vid = 'Udalenie' ORDER BY ID_Zapisi DESC"))
      times << QDateTime(t.toDateTime().date(), t.toDateTime().time(), Qt::UTC).toLocalTime().toString("dd.MM.yyyy HH:mm:ss");
    return times;
  }
};

TEST_F(DeletedCardsWindowTest, CardsDeletedFromTheNavigatorAndTheListComeBackAsTheyWereWithTheirKeys) {
  const QStringList before = DumpAll();
  // One answer for each of the two deletions below.
  Recorder().confirmDeleteAnswers = {true, true};
  ASSERT_EQ(Current(w), "ГОСТ 2.105-95");
  Click(w->DBNavigator1, nbDelete);
  // The next card has become current after the deletion, so Ctrl+Delete below hits this one and
  // leaves ISO 9001 alone.
  ASSERT_EQ(Current(w), "ГОСТ 12.1.004-91");
  Focus(w->DBGrid1);
  PressKey(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(db->Exec("SELECT count(*) FROM GOST").toInt(), 1);

  TDeletedCardsWindow* d = OpenDeletedCards();
  ASSERT_NE(d, nullptr);
  const QStringList times = DeletionTimes();
  ASSERT_EQ(times.size(), 2);
  // The list runs from the latest deletion to the earliest, so times[0] belongs to the card
  // deleted second.
  EXPECT_EQ(Shown(d), QStringList({"ГОСТ 12.1.004-91 | Наименование | " + times[0] + " | tester",
                                   "ГОСТ 2.105-95 | Общие требования к текстовым документам | " + times[1] + " | tester"}));
  EXPECT_TRUE(d->Edit1->hasFocus());
  TypeText(QStringLiteral("2.105"));
  ASSERT_EQ(Shown(d).size(), 1);
  PressKey(Qt::Key_Return);  // the default button restores the chosen card
  ASSERT_EQ(Recorder().Of(TAsked::Message).size(), 1u);
  EXPECT_EQ(Recorder().Of(TAsked::Message)[0].text,
            "Карточка «ГОСТ 2.105-95» восстановлена: изменений у неё 2, выданных копий 2. "
            "Окно картотеки, открытое заново, покажет её.");
  // The filter 2.105 is still in the box, so the list is empty although ГОСТ 12.1.004-91 is still
  // deleted. Esc below clears the filter and brings that card back as the current one.
  EXPECT_TRUE(Shown(d).isEmpty()) << "the list is read again";
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(Chosen(d), "ГОСТ 12.1.004-91");
  QTest::mouseClick(d->Vosstanovit, Qt::LeftButton);
  EXPECT_TRUE(Shown(d).isEmpty());
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  EXPECT_EQ(DumpAll(), before) << "every row with its key and values";
  EXPECT_EQ(Restored(), 2) << "the two cards; their amendments and copies never left";

  // Opens a new window, as the message tells the user to. The filter then makes the restored card
  // current, and its two amendments and two copies have to be attached to it again.
  TKartoteka* again = OpenWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Count(again), "3");
  Focus(again->Edit1);
  TypeText(QStringLiteral("2.105"));
  EXPECT_EQ(again->ADOTable2->RecordCount(), 2);
  EXPECT_EQ(again->ADOTable3->RecordCount(), 2);
}

TEST_F(DeletedCardsWindowTest, AKeyTakenMeanwhileIsNamedInRussianAndNothingIsRestored) {
  Recorder().confirmDeleteAnswers = {true};
  Focus(w->Edit1);
  TypeText(QStringLiteral("2.105"));
  Click(w->DBNavigator1, nbDelete);
  // Gives the deleted card's key to another card. This can be done only after the deletion has
  // freed the key, and the dump is taken afterwards so that it includes the change.
  db->Exec("UPDATE GOST SET ID_GOST = ? WHERE Name_GOST = 'ISO 9001'", {card});
  const QStringList before = DumpAll();

  TDeletedCardsWindow* d = OpenDeletedCards();
  ASSERT_NE(d, nullptr);
  QTest::mouseClick(d->Vosstanovit, Qt::LeftButton);
  ASSERT_EQ(Recorder().Of(TAsked::Error).size(), 1u);
  EXPECT_EQ(Recorder().Of(TAsked::Error)[0].text,
            QStringLiteral("Ключ %1 таблицы GOST уже занят другой записью: ничего не восстановлено.").arg(card));
  EXPECT_TRUE(Recorder().Of(TAsked::Message).empty());
  // The refusal has to leave all three tables as they were, with no restoration record written.
  EXPECT_EQ(DumpAll(), before);
  EXPECT_EQ(Restored(), 0);
  EXPECT_EQ(Shown(d).size(), 1) << "the card is still there to restore";
}

TEST_F(DeletedCardsWindowTest, TheWindowReadsThroughAccessibilityAsItShows) {
  Recorder().confirmDeleteAnswers = {true};
  Click(w->DBNavigator1, nbDelete);
  TDeletedCardsWindow* d = OpenDeletedCards();
  ASSERT_NE(d, nullptr);
  const auto name = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); };
  EXPECT_EQ(name(d->Edit1), "Обозначение");
  EXPECT_EQ(name(d->ListView1), "Удалённые карточки");
  EXPECT_EQ(name(d->Vosstanovit), "Восстановить");
  for (QWidget* control : d->findChildren<QWidget*>()) {
    // Only controls a user can reach matter here: those that take focus and are not hidden within
    // the window. Qt's internal qt_ widgets are skipped.
    if (control->focusPolicy() == Qt::NoFocus || control->objectName().startsWith("qt_") || !control->isVisibleTo(d)) continue;
    EXPECT_FALSE(control->objectName().isEmpty() || name(control).isEmpty()) << control->metaObject()->className();
  }

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(d->ListView1);
  QAccessibleTableInterface* table = list->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 1);
  ASSERT_EQ(table->columnCount(), 4);
  QStringList headers, cells;
  // Collects titles and cells through the accessibility table rather than the widget, so the
  // comparison covers what a screen reader is given.
  for (int c = 0; c < 4; ++c) {
    headers << table->columnDescription(c);
    cells << table->cellAt(0, c)->text(QAccessible::Name);
  }
  EXPECT_EQ(headers, QStringList({"Обозначение", "Наименование", "Удалена", "Кем"}));
  EXPECT_EQ(cells, QStringList({"ГОСТ 2.105-95", "Общие требования к текстовым документам", DeletionTimes()[0], "tester"}));
}

/*
 * Builds the cases from two changes, three ways to close and two answers, 2 × 3 × 2 = 12, and runs
 * one parameterised test over them. A case opens the only card in its window, types into one
 * editor, loads the answer into the recorder and then closes. What follows is judged by three
 * things: the recorded question, the database row and whether the windows are still there. The
 * answer has to be loaded before the close, because the question is asked during it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <functional>
#include <ostream>

#include "Application.h"
#include "Child_Kartoteka.h"
#include "DBEdit.h"
#include "DataSet.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "RecordingInteraction.h"
#include "TestDatabase.h"
#include "Typing.h"

// Closing a card index window whose pending change cannot be saved: the user is asked
// whether to discard it and close, or to return to the window with the values kept.

namespace {

// A change typed into the card that the save at closing refuses.
struct Unsavable {
  const char* name;
  const char* editor;  // the card editor typed into
  const char* typed;
  // Makes the change unsavable before it is typed (another workstation's save), or nothing.
  std::function<void(TestDatabase&)> meanwhile;
};

// Where the user closes from.
struct Way {
  const char* name;
  std::function<void(TMyForma*, TKartoteka*)> close;
  bool endsTheProgram;
};

struct CloseCase {
  Unsavable change;
  Way way;
  bool discard;  // the answer: «Закрыть без сохранения», else «Вернуться в окно»
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.change.name << " " << c.way.name << (c.discard ? " discard" : " return");
}

// The conflicting UPDATE has no WHERE, which suffices because the test inserts a single card. The
// date case needs no second party: there is no month 31, so its function stays empty and is
// skipped.
const Unsavable kChanges[] = {
    {"ConflictWithAnotherWorkstation", "DBEdit_Opisanie", "Мой текст",
     [](TestDatabase& db) { db.Exec("UPDATE GOST SET Opisanie_GOST = 'Другой текст'"); }},
    {"TextThatIsNoDate", "DBEdit_Data", "31.31.2020", {}},
};
const Way kWays[] = {
    {"ChildCloseBox", [](TMyForma*, TKartoteka* w) { w->SubWindow()->close(); }, false},
    {"MenuExit", [](TMyForma* main, TKartoteka*) { main->Menu_Exit->trigger(); }, true},
    {"MainCloseBox", [](TMyForma* main, TKartoteka*) { main->close(); }, true},
};

std::vector<CloseCase> AllCases() {
  std::vector<CloseCase> cases;
  for (const Unsavable& change : kChanges)
    for (const Way& way : kWays)
      for (const bool discard : {false, true}) cases.push_back({change, way, discard});
  return cases;
}

class SaveAtCloseTest : public FrameFixture<TMyForma>, public ::testing::WithParamInterface<CloseCase> {
 protected:
  // Joins both columns into one string for comparison. Without coalesce a NULL date would make the
  // whole expression NULL; a new card reads "Наименование -".
  QString StoredCard() const {
    return db.Exec("SELECT Opisanie_GOST || ' ' || coalesce(Data_GOST, '-') FROM GOST").toString();
  }
  TestDatabase db;
};

TEST_P(SaveAtCloseTest, AsksAndReturnsWithTheValuesOrDiscardsAndCloses) {
  const CloseCase& c = GetParam();
  db.Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST, ID_Sostoyanie_GOST) "
          "VALUES ('ГОСТ 1', 'Наименование', 'Т58', '1', 1)");
  main->Menu_Kartoteka->trigger();
  TKartoteka* w = Kartoteka;
  ASSERT_NE(w, nullptr);
  // Becomes null when the subwindow is destroyed, so closing can be checked without touching a
  // dead object.
  QPointer<QMdiSubWindow> window = w->SubWindow();
  auto* editor = w->findChild<TDBEdit*>(QString::fromUtf8(c.change.editor));
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }));
  // Runs after the window has read the card and before the stored row is noted, so the expected
  // row already holds the other save.
  if (c.change.meanwhile) c.change.meanwhile(db);
  const QString stored = StoredCard();
  editor->selectAll();
  TypeText(QString::fromUtf8(c.change.typed));
  Recorder().Clear();
  Recorder().confirmDiscardAnswers = {c.discard};

  c.way.close(main, w);

  ASSERT_EQ(Recorder().Count(TAsked::ConfirmDiscard), 1);
  EXPECT_EQ(Recorder().events.size(), 1u) << "the error is shown once, with the question";
  EXPECT_FALSE(Recorder().Of(TAsked::ConfirmDiscard)[0].text.isEmpty());
  EXPECT_EQ(StoredCard(), stored);
  // After a discard the card window may be destroyed, so this branch uses window and main but
  // neither w nor editor.
  if (c.discard) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(main->isVisible(), !c.way.endsTheProgram);
    if (!c.way.endsTheProgram) {
      EXPECT_TRUE(main->N2->isEnabled()) << "the window's close handler ran";
    }
  } else {
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.change.typed));
    // Still in edit state, so the refused change is pending and not lost.
    EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  }
}

// Yields names such as TextThatIsNoDate_MenuExit_Discard.
INSTANTIATE_TEST_SUITE_P(Cases, SaveAtCloseTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.change.name) + "_" + info.param.way.name +
                                  (info.param.discard ? "_Discard" : "_Return");
                         });

}  // namespace

/*
 * Runs application-level behaviour (guarded errors, beeps, message boxes, login, hints, the busy
 * pointer) and checks what the user would have seen. No real dialog opens: the interaction behind
 * the application records each request, and a test reads the events back by kind and in total. The
 * recorder outlives a test, so both fixtures clear it first. A test that changes other shared
 * state, such as the hint pause or the busy callback, puts it back itself.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <stdexcept>
#include <ostream>

#include "Application.h"
#include "Beep.h"
#include "Credentials.h"
#include "Exceptions.h"
#include "RecordingInteraction.h"
#include "Sqlite.h"
#include "TestDatabase.h"

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Recorder().Clear(); }
};

// The name becomes part of the test's name, so it has to be unique in the list and made of
// letters, digits or underscores.
struct EndingCase {
  const char* name;
  const char* message;
  const char* shown;
};

// GoogleTest finds this by argument type and prints the case's name on failure instead of the raw
// bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class FullStopTest : public ::testing::TestWithParam<EndingCase> {
 protected:
  void SetUp() override { Recorder().Clear(); }
};

TEST_P(FullStopTest, EscapedErrorIsShownOnceInTheStandardErrorBox) {
  const bool completed = Guarded([] { throw EDatabaseError(QString::fromUtf8(GetParam().message)); });

  EXPECT_FALSE(completed);
  const auto errors = Recorder().Of(TAsked::Error);
  // Stops the test here on a wrong count, as errors[0] below would read past the end of an empty
  // list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].caption, Application->Title());
  EXPECT_EQ(errors[0].text, QString::fromUtf8(GetParam().shown));
  // The total over all kinds shows that no beep or second dialog came along with the error.
  EXPECT_EQ(Recorder().events.size(), 1u);
}

// The cases lie on both sides of the full stop in character order. '-' (0x2D) comes just before
// '.' (0x2E) and gets nothing added, like '!' and ')'; '/' (0x2F) comes just after it and gets a
// full stop, like letters and digits. An empty message has no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Endings, FullStopTest,
    ::testing::Values(
                      EndingCase{"Letter", "Table does not exist", "Table does not exist."},
                      EndingCase{"CyrillicLetter", "Нет связи с базой", "Нет связи с базой."},
                      EndingCase{"Digit", "Error 42", "Error 42."},
                      EndingCase{"Exclamation", "Stop!", "Stop!"},
                      EndingCase{"Parenthesis", "Key violation (GOST)", "Key violation (GOST)"},
                      EndingCase{"FullStop", "Record changed.", "Record changed."},
                      EndingCase{"HyphenSortsBefore", "Cut off -", "Cut off -"},
                      EndingCase{"SlashSortsAfter", "Path C:/", "Path C:/."},
                      EndingCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, TitleIsTheExecutableName) { EXPECT_EQ(Application->Title(), QStringLiteral("test_ui")); }

TEST_F(ApplicationTest, AbortIsSilent) {
  // False means only that the body did not complete, not that the user was told: an abort gives
  // false with nothing recorded.
  EXPECT_FALSE(Guarded([] { throw EAbort(); }));
  EXPECT_TRUE(Recorder().events.empty());
}

TEST_F(ApplicationTest, ErrorsFromOutsideTheHierarchyAreShownToo) {
  EXPECT_FALSE(Guarded([] { throw std::runtime_error("disk full"); }));

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, QStringLiteral("disk full."));
}

TEST_F(ApplicationTest, GuardedBodyThatCompletesShowsNothing) {
  int runs = 0;
  // The result alone would not prove that the body ran, so the runs are counted as well.
  EXPECT_TRUE(Guarded([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Recorder().events.empty());
}

// An object whose event handler lets an error escape, as an unguarded override would.
class TThrowingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    // Just the User event throws; other events Qt may send to the object are handled as usual.
    if (event->type() == QEvent::User) throw EConvertError(QStringLiteral("'x' is not a valid date"));
    return QObject::event(event);
  }
};

TEST_F(ApplicationTest, NotifyIsTheBackstopForAnUnguardedHandler) {
  TThrowingObject target;
  QEvent event(QEvent::User);

  // sendEvent goes through the application's notify, which has to catch the error: if it escaped,
  // the test would end here. The sender gets false, as for an event nobody handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, QStringLiteral("'x' is not a valid date."));
}

TEST_F(ApplicationTest, DefaultBeepGoesToTheInteraction) {
  DefaultBeep();
  DefaultBeep();
  EXPECT_EQ(Recorder().Count(TAsked::Beep), 2);
  EXPECT_EQ(Recorder().events.size(), 2u);
}

TEST_F(ApplicationTest, MessageBoxShowsTextUnderCaption) {
  Application->MessageBox(QStringLiteral("Строка 1\nСтрока 2"), QStringLiteral("Заголовок"));

  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, QStringLiteral("Заголовок"));
  EXPECT_EQ(messages[0].text, QStringLiteral("Строка 1\nСтрока 2"));
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}

TEST_F(ApplicationTest, DataLayerLoginIsAskedThroughTheInteractionUntilAccepted) {
  TestDatabase db;
  // The guard needs a name: a temporary would be destroyed at the end of this statement, before
  // LogOn runs.
  const THookGuard login = AskLoginThroughTheInteraction();
  // Taken in order: "guess" is refused, which leads to the second request, and "secret" is
  // accepted.
  Recorder().loginAnswers = {TCredentials{QStringLiteral("tester"), QStringLiteral("guess")},
                             TCredentials{QStringLiteral("tester"), QStringLiteral("secret")}};

  const TCredentials account = LogOn(QStringLiteral("Data/data.dm"), QStringLiteral("admin"));

  const auto& requests = Recorder().loginRequests;
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].proposedName, QStringLiteral("admin"));
  EXPECT_FALSE(requests[0].refused);
  // The second request proposes the name typed last, not the "admin" that LogOn was given.
  EXPECT_EQ(requests[1].proposedName, QStringLiteral("tester"));
  EXPECT_TRUE(requests[1].refused);
  EXPECT_EQ(account.password, QStringLiteral("secret"));
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}

TEST_F(ApplicationTest, HintHidePauseStartsAt2500AndCanBeSet) {
  EXPECT_EQ(Application->HintHidePause(), 2500);
  Application->SetHintHidePause(6000);
  EXPECT_EQ(Application->HintHidePause(), 6000);
  // The application object is shared, so the starting value is put back for later tests and
  // repeated runs.
  Application->SetHintHidePause(2500);
}

TEST_F(ApplicationTest, WidgetHintIsShownByTheApplication) {
  QWidget widget;
  widget.resize(100, 40);
  widget.setToolTip(QStringLiteral("Количество подразделений."));
  widget.show();
  widget.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));

  // Sent directly, so the test need not rest the pointer on the widget and wait out the hint
  // delay. Both positions describe the same point, once in the widget and once on the screen.
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), widget.mapToGlobal(QPoint(10, 10)));
  EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &help));

  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), widget.toolTip());
  QToolTip::hideText();
}

// While a save waits for another program's write, the user sees the busy pointer, and the
// usual one again once the save goes through.
TEST_F(ApplicationTest, ASaveWaitingForAnotherWriterShowsTheBusyPointer) {
  TestDatabase db;
  db.Exec(QStringLiteral("INSERT INTO GOST (Name_GOST) VALUES ('ГОСТ 1')"));
  TSqliteDatabase other(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
  // An open write on a second connection to the same file, which the save below has to wait for.
  auto otherWrite = std::make_unique<TSqliteTransaction>(other);
  // The wait itself ends the other write: the first call with true commits it, so one thread is
  // enough and no timing is involved.
  Recorder().onBusy = [&](bool waiting) {
    if (waiting) otherWrite->Commit();
  };
  TSqliteDatabase mine(db.DatabasePath(), TSqliteDatabase::TMode::ReadWrite);
  {
    TSqliteTransaction write(mine);
    write.Commit();
  }
  // The callback refers to a local variable, so it is taken off the recorder before that variable
  // goes.
  Recorder().onBusy = {};
  EXPECT_EQ(Recorder().Count(TAsked::Busy), 1);
  EXPECT_EQ(Recorder().Count(TAsked::NotBusy), 1);
  EXPECT_EQ(Recorder().events.back().kind, TAsked::NotBusy);
}

}  // namespace

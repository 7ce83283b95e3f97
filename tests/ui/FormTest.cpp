/*
 * Follows child windows of an MDI frame from creation to destruction, with their placement,
 * frames, title bar and default button. A test opens forms through the application, sets on a form
 * how it should answer a close, closes the form or the whole frame, and compares the log of
 * handler calls with the expected order. Closing one form asks its close query, runs OnClose and
 * then acts on the close action. Closing the frame asks every form first and only then destroys
 * them, without OnClose. The log and the recorder are shared, so they are reset before each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTranslator>
#include <ostream>

#include "Application.h"
#include "BitBtn.h"
#include "Form.h"
#include "MdiFrame.h"
#include "RecordingInteraction.h"
#include "TestForm.h"

namespace {

// Gives each test a new active frame. Forms open inside it, so deleting the frame also removes the
// windows a test leaves open.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    // The numbering of forms starts again too: the tests expect their first window to be Form1.
    TTestForm::Reset();
    frame = new TMdiFrame;
    frame->resize(900, 700);
    frame->show();
    frame->activateWindow();
    // If the frame does not become active, this failure in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  void TearDown() override { delete frame; }

  // Each call overwrites the shared reference, so a test with several windows has to keep the
  // pointers returned here.
  TTestForm* Open() {
    Application->CreateForm(TTestForm::reference);
    return TTestForm::reference;
  }
  // A closed window may be deleted only later, from the event loop. The wait keeps events running
  // until the QPointer turns null, which it does when its window is destroyed.
  static bool Gone(const QPointer<QMdiSubWindow>& window) {
    return QTest::qWaitFor([&] { return window.isNull(); });
  }
  // The form sits inside the frame, so window() gives the top-level window, the one the system can
  // activate.
  static void MakeActive(TForm* form) {
    form->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
  }

  TMdiFrame* frame = nullptr;
};

TEST_F(FormTest, CreateFormStoresTheReferenceBeforeOnCreateAndShowsTheActiveChild) {
  TTestForm* form = Open();

  ASSERT_NE(form, nullptr);
  // Code in OnCreate may therefore already use the shared reference to reach its own form.
  EXPECT_TRUE(form->referenceSetInCreate);
  EXPECT_EQ(TTestForm::Log(), QStringList{QStringLiteral("Form1 Create")});
  ASSERT_NE(form->SubWindow(), nullptr);
  EXPECT_TRUE(form->SubWindow()->isVisible());
  EXPECT_EQ(frame->ClientArea()->activeSubWindow(), form->SubWindow());
  EXPECT_EQ(form->SubWindow()->windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(TForm::Forms(), std::vector<TForm*>{form});
}

TEST_F(FormTest, EachCreationGivesANewWindowInFront) {
  TTestForm* first = Open();
  TTestForm* second = Open();

  EXPECT_NE(first, second);
  EXPECT_EQ(TTestForm::reference, second);
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 2);
  EXPECT_EQ(frame->ClientArea()->activeSubWindow(), second->SubWindow());
  // The list keeps the order of creation, which the stop tests below rely on.
  EXPECT_EQ(TForm::Forms(), (std::vector<TForm*>{first, second}));
}

TEST_F(FormTest, TheNewActiveWindowFocusesItsFirstControl) {
  TTestForm* form = Open();
  // Focus follows the activation of the window and may need a few events to arrive.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Edit1->hasFocus(); }));
}

TEST_F(FormTest, OnCreateErrorIsShownAndTheWindowOpensAllTheSame) {
  // Static, as it has to be in place before the form exists; the errors for closing are set on the
  // form itself.
  TTestForm::createError = QStringLiteral("Cannot perform this operation on a closed dataset");
  TTestForm* form = Open();

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, QStringLiteral("Cannot perform this operation on a closed dataset."));
  EXPECT_TRUE(form->SubWindow()->isVisible());
}

TEST_F(FormTest, TopAndLeftPlaceTheWindowInTheClientArea) {
  TTestForm* first = Open();
  first->SetTop(6);
  first->SetLeft(300);
  TTestForm* second = Open();
  second->SetTop(6);
  second->SetLeft(300);

  for (TTestForm* form : {first, second}) {
    // QPoint takes x first, so Left 300 comes before Top 6. The second window at the same place
    // does not push the first one away.
    EXPECT_EQ(form->SubWindow()->pos(), QPoint(300, 6));
    EXPECT_EQ(form->Top(), 6);
    EXPECT_EQ(form->Left(), 300);
  }
  EXPECT_EQ(frame->ClientArea()->activeSubWindow(), second->SubWindow());
}

TEST_F(FormTest, FixedClientSizeCannotBeChanged) {
  TTestForm* form = Open();
  QMdiSubWindow* window = form->SubWindow();
  const QSize outer = window->size();

  window->resize(outer + QSize(150, 100));

  // 300 by 200 is the form alone; the sub-window around it is larger by its title bar and borders.
  EXPECT_EQ(form->size(), QSize(300, 200));
  EXPECT_EQ(window->size(), outer);
  // With equal limits Qt cuts any requested size back to the one allowed, so the larger resize
  // above has no effect.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(FormTest, WithoutTheThreeDLookFramedControlsHaveAFlatLineAndGetTheirSunkenFrameBack) {
  // Built by hand rather than through CreateForm, because the look has to change between the
  // constructor and AfterConstruction. The client area is the parent and deletes the form.
  TTestForm* flat = new TTestForm(frame->ClientArea());
  auto* before = new QTableView(flat);
  auto* label = new QLabel(QStringLiteral("text"), flat);
  flat->SetCtl3D(false);
  auto* after = new QTableView(flat);  // added after the setting, before the window shows
  // The second grid was added after the look was set, so the look has to reach it by the time the
  // window is shown.
  flat->AfterConstruction();
  for (QTableView* grid : {before, after}) {
    // A plain box with a line width of 1 is drawn as one flat line, without light and dark edges.
    EXPECT_EQ(grid->frameShadow(), QFrame::Plain);
    EXPECT_EQ(grid->frameShape(), QFrame::Box);
    EXPECT_EQ(grid->lineWidth(), 1);
  }
  flat->SetCtl3D(true);
  for (QTableView* grid : {before, after}) {
    // Sunken and StyledPanel are the frame a QTableView has from the start, so the old look comes
    // back in full.
    EXPECT_EQ(grid->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(grid->frameShape(), QFrame::StyledPanel);
  }
  EXPECT_EQ(label->frameShape(), QFrame::NoFrame);  // what has no frame keeps none
}

struct BorderIconsCase {
  const char* name;
  unsigned icons;
  bool minimize;
  bool maximize;
  QStringList systemMenu;  // of the fixed-size test window
};

// The entries the sub-window's system menu shows, without their mnemonics.
QStringList SystemMenuEntries(QMdiSubWindow* window) {
  QStringList entries;
  // Entries that do not apply stay in the menu as hidden actions, so visibility decides. The
  // ampersand only marks the shortcut letter: "&Move" is compared as "Move".
  for (QAction* action : window->systemMenu()->actions())
    if (action->isVisible() && !action->isSeparator()) entries << action->text().remove(QLatin1Char('&'));
  return entries;
}

void PrintTo(const BorderIconsCase& c, std::ostream* os) { *os << c.name; }

// Takes only the parameter interface, since FormTest already brings the test base class;
// TestWithParam would add a second one.
class FormBorderIconsTest : public FormTest, public ::testing::WithParamInterface<BorderIconsCase> {};

TEST_P(FormBorderIconsTest, TitleBarButtonsFollowTheBorderIcons) {
  TTestForm* form = Open();
  form->SetBorderIcons(GetParam().icons);

  const Qt::WindowFlags flags = form->SubWindow()->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), GetParam().minimize);
  EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), GetParam().maximize);
  // Changing the flags of a shown widget hides it in Qt, so the window has to be shown again after
  // the icons change.
  EXPECT_TRUE(form->SubWindow()->isVisible());
  EXPECT_EQ(SystemMenuEntries(form->SubWindow()), GetParam().systemMenu);
}

// Neither list has an entry for resizing, as the form's size is fixed. Restore, Minimize and
// Maximize come only with their icons.
INSTANTIATE_TEST_SUITE_P(Icons, FormBorderIconsTest,
                         ::testing::Values(BorderIconsCase{"SystemMenuOnly", biSystemMenu, false, false, {"Move", "Close"}},
                                           BorderIconsCase{"All", biSystemMenu | biMinimize | biMaximize, true, true,
                                                           {"Restore", "Move", "Minimize", "Maximize", "Close"}}),
                         [](const ::testing::TestParamInfo<BorderIconsCase>& info) { return std::string(info.param.name); });

// A translation that marks every text of the sub-window's system menu, as another
// language would change it.
class MarkedMenuTranslation : public QTranslator {
 public:
  // An empty result tells Qt that there is no translation here, so texts of other classes stay as
  // they are. The entry "&Move" becomes "<&Move>" and, once the ampersand is removed, "<Move>".
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (qstrcmp(context, "QMdiSubWindow") != 0) return {};
    return QStringLiteral("<%1>").arg(QString::fromLatin1(source));
  }
  // The base class reports itself empty until a translation file is loaded, and Qt would then take
  // it as having nothing to offer.
  bool isEmpty() const override { return false; }
};

TEST_F(FormTest, TheSystemMenuIsTrimmedWhateverTheLanguage) {
  MarkedMenuTranslation translation;
  // Installed before the form opens, because the menu gets its texts when the sub-window is made.
  QCoreApplication::installTranslator(&translation);
  TTestForm* form = Open();
  QCoreApplication::removeTranslator(&translation);

  // Trimming that looked for the English words would find none of them here and leave the other
  // entries in.
  EXPECT_EQ(SystemMenuEntries(form->SubWindow()), (QStringList{"<Move>", "<Close>"}));
}

TEST_F(FormTest, ClosingWithoutFreeKeepsAWindowWithoutMinimiseButton) {
  TTestForm* form = Open();
  QPointer<QMdiSubWindow> window = form->SubWindow();

  window->close();

  // The query and OnClose both ran, but the default close action does not free the form, and
  // without a minimise button the window stays as it was.
  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form1 Create", "Form1 CloseQuery", "Form1 Close"}));
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
}

TEST_F(FormTest, ClosingWithoutFreeMinimisesAWindowWithMinimiseButton) {
  TTestForm* form = Open();
  // The minimise button alone makes the difference: the same default close action now minimises
  // the window.
  form->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);

  form->Close();

  EXPECT_TRUE(form->SubWindow()->isMinimized());
  EXPECT_FALSE(TTestForm::Log().contains(QStringLiteral("Form1 Destroy")));
}

TEST_F(FormTest, CloseActionFreeRunsOnDestroyAndFreesTheWindow) {
  TTestForm* form = Open();
  form->closeAction = caFree;
  QPointer<QMdiSubWindow> window = form->SubWindow();

  form->Close();

  // OnDestroy has run and the form has left the list by the time Close returns; the sub-window may
  // go later, so that check waits.
  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form1 Create", "Form1 CloseQuery", "Form1 Close", "Form1 Destroy"}));
  EXPECT_TRUE(TForm::Forms().empty());
  EXPECT_TRUE(Gone(window));
  EXPECT_TRUE(frame->ClientArea()->subWindowList().isEmpty());
}

TEST_F(FormTest, CtrlF4ClosesTheActiveWindow) {
  TTestForm* form = Open();
  form->closeAction = caFree;
  QPointer<QMdiSubWindow> window = form->SubWindow();
  MakeActive(form);
  form->Edit1->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Edit1->hasFocus(); }));

  // Sent to the focused edit box, as real typing would be, so the shortcut has to work from inside
  // a control.
  QTest::keyClick(form->Edit1, Qt::Key_F4, Qt::ControlModifier);

  EXPECT_TRUE(Gone(window));
  EXPECT_TRUE(TTestForm::Log().contains(QStringLiteral("Form1 Destroy")));
}

// Two ways a close query can say no: it answers no, which is silent, or it fails with an error,
// which brings up the question about discarding.
struct RefusalCase {
  const char* name;
  bool refuse;
  const char* error;
  int discardsAsked;  // the failed save is shown with the question, answered «Вернуться в окно»
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FormRefusalTest : public FormTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  static void Refuse(TTestForm* form) {
    form->refuseClose = GetParam().refuse;
    form->closeQueryError = QString::fromUtf8(GetParam().error);
  }
};

TEST_P(FormRefusalTest, RefusedUserCloseKeepsTheWindowWithoutOnClose) {
  TTestForm* form = Open();
  form->closeAction = caFree;
  Refuse(form);

  form->Close();

  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form1 Create", "Form1 CloseQuery"}));
  EXPECT_TRUE(form->SubWindow()->isVisible());
  // No answer was queued, and the window stays, so the recorder's default is to go back to the
  // window.
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDiscard), GetParam().discardsAsked);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}

TEST_P(FormRefusalTest, ARefusingChildKeepsTheProgramOpenWithEveryWindow) {
  TTestForm* oldest = Open();
  TTestForm* refusing = Open();
  TTestForm* newest = Open();
  Refuse(refusing);
  // Drops the three Create entries, so that the log below holds only what the close did.
  TTestForm::Log().clear();

  EXPECT_FALSE(frame->close());

  // Asking starts with the newest form and ends at the first refusal, so Form1 is never asked.
  // Form3 had agreed, yet it stays open too, because nothing is destroyed before every form has
  // agreed.
  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form3 CloseQuery", "Form2 CloseQuery"}));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(TForm::Forms(), (std::vector<TForm*>{oldest, refusing, newest}));
  for (TTestForm* form : {oldest, refusing, newest}) EXPECT_TRUE(form->SubWindow()->isVisible());
  EXPECT_EQ(Recorder().Count(TAsked::ConfirmDiscard), GetParam().discardsAsked);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FormRefusalTest,
    ::testing::Values(RefusalCase{"Answer", true, "", 0}, RefusalCase{"FailedSave", false, "Field Name_GOST must have a value", 1}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A close query that fails asks whether to discard; «Закрыть без сохранения» closes the window
// as a close that succeeded does, by the user's close box and by the frame's stop alike.
TEST_F(FormTest, AFailedCloseQueryAnsweredDiscardClosesTheWindow) {
  const struct {
    const char* way;
    std::function<void(TTestForm*)> close;
    const char* closeLog;  // what closing logs after the question
  } ways[] = {{"close box", [](TTestForm* f) { f->Close(); }, "Form1 Close"},
              {"stop", [this](TTestForm*) { EXPECT_TRUE(frame->close()); }, "Form1 Destroy"}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    // Does again for each round what SetUp did once, so that the second round also starts with
    // Form1 and no old events.
    TTestForm::Reset();
    Recorder().Clear();
    TTestForm* form = Open();
    form->closeAction = caFree;
    form->closeQueryError = QStringLiteral("Field Name_GOST must have a value");
    QPointer<QMdiSubWindow> window = form->SubWindow();
    // One answer for one question; true means discard.
    Recorder().confirmDiscardAnswers = {true};

    way.close(form);

    const auto asked = Recorder().Of(TAsked::ConfirmDiscard);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Field Name_GOST must have a value."));
    EXPECT_EQ(asked[0].caption, Application->Title());
    // The close box goes on to OnClose, while the stop skips it and goes straight to OnDestroy, so
    // each way is known by its own entry.
    EXPECT_TRUE(TTestForm::Log().contains(QString::fromUtf8(way.closeLog)));
    EXPECT_TRUE(Gone(window));
    // The stop hides the frame, which has to be visible for a round that follows.
    frame->show();
  }
}

TEST_F(FormTest, FailingOnCloseShowsItsErrorAndKeepsTheWindow) {
  TTestForm* form = Open();
  form->closeAction = caFree;
  form->closeError = QStringLiteral("Could not convert variant of type (Null) into type (String)");

  form->Close();

  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The message ends in a parenthesis, so it is shown without an added full stop.
  EXPECT_EQ(errors[0].text, QStringLiteral("Could not convert variant of type (Null) into type (String)"));
  EXPECT_TRUE(form->SubWindow()->isVisible());
  // The form was set to be freed, but the error in OnClose comes before the close action is
  // carried out.
  EXPECT_FALSE(TTestForm::Log().contains(QStringLiteral("Form1 Destroy")));
}

TEST_F(FormTest, StopAsksNewestFirstThenDestroysNewestFirstWithoutOnClose) {
  QList<QPointer<QMdiSubWindow>> windows;
  for (int i = 0; i < 3; ++i) windows << Open()->SubWindow();
  TTestForm::Log().clear();

  EXPECT_TRUE(frame->close());

  // Two separate passes, each from the newest to the oldest: the last query is answered before the
  // first form is destroyed, so a refusal can still keep them all.
  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form3 CloseQuery", "Form2 CloseQuery", "Form1 CloseQuery",
                                           "Form3 Destroy", "Form2 Destroy", "Form1 Destroy"}));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(TForm::Forms().empty());
  // The stop deletes the windows before it returns, so no wait is needed here, unlike after a
  // single close.
  for (const auto& window : windows) EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(Recorder().events.empty());
}

TEST_F(FormTest, StopSkipsAWindowAlreadyFreedByTheUser) {
  TTestForm* freed = Open();
  Open();
  freed->closeAction = caFree;
  // No wait follows, so the stop may meet a sub-window whose form is already done; that form must
  // not be asked or destroyed twice.
  freed->Close();
  TTestForm::Log().clear();

  EXPECT_TRUE(frame->close());

  // Numbers are given at creation and do not move up, so the remaining form is still Form2.
  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form2 CloseQuery", "Form2 Destroy"}));
}

// Adds an OK button to an open form and leaves the focus in the edit box, so that Enter has to
// reach the button from another control.
class DefaultButtonTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form = Open();
    ok = new TBitBtn(QStringLiteral("Ок"), form);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->SetKind(bkOK);
    ok->setGeometry(10, 150, 153, 25);
    // A widget added to a parent that is already visible stays hidden until it is shown.
    ok->show();
    ok->OnClick = [this](TObject* sender) {
      ++clicks;
      EXPECT_EQ(sender, ok);
    };
    MakeActive(form);
    form->Edit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Edit1->hasFocus(); }));
  }

  TTestForm* form = nullptr;
  TBitBtn* ok = nullptr;
  int clicks = 0;
};

TEST_F(DefaultButtonTest, PlainEnterInAnEditBoxClicksTheDefaultButton) {
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  // Return is the key of the main block and Enter that of the keypad, which always carries the
  // keypad modifier. That one must not count as a held key, so both presses click.
  QTest::keyClick(form->Edit1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(clicks, 2);
}

TEST_F(DefaultButtonTest, EnterWithShiftCtrlOrAltDoesNot) {
  for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
    QTest::keyClick(form->Edit1, Qt::Key_Return, modifier);
  EXPECT_EQ(clicks, 0);
}

TEST_F(DefaultButtonTest, NoDefaultButtonNoClick) {
  // Changing the kind takes the default role away, although the button is still there with its
  // handler.
  ok->SetKind(bkCustom);
  QTest::keyClick(form->Edit1, Qt::Key_Return);
  EXPECT_EQ(clicks, 0);
}

}  // namespace

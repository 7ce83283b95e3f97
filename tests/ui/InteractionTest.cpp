/*
 * Drives the real Qt message boxes of TQtInteraction and the real login dialog, and checks what
 * they show and what they return. A box test arms an answer first and then makes the call that
 * opens the box, since that call returns only when a button is pressed. The armed timer fires in
 * the box's own event loop, copies what is on screen into `box` and clicks. The expectations on
 * `box` run afterwards, on the copy. The login dialog tests use show(), which does not block, so
 * they arm nothing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "LoginDialog.h"
#include "QtInteraction.h"

namespace {

// Looks at the next message box the production interaction opens and presses `button`
// in it; the box is never left waiting for a person.
class QtInteractionTest : public ::testing::Test {
 protected:
  void AnswerNextBox(QMessageBox::StandardButton button) {
    AnswerNextBoxWith([button](QMessageBox* shown) { return shown->button(button); });
  }
  // Presses the button of the next box named `name`.
  void AnswerNextBoxWith(const QString& name) {
    AnswerNextBoxWith([name](QMessageBox* shown) { return shown->findChild<QPushButton*>(name); });
  }
  // Arms one answer for one box and returns at once. `pick` gets the open box and returns the
  // button to click; the other two overloads only supply a different `pick`.
  void AnswerNextBoxWith(std::function<QAbstractButton*(QMessageBox*)> pick) {
    // A zero timer runs at the next turn of an event loop, which here is the loop of the box under
    // test. `pick` is captured by value because this function has returned by then.
    QTimer::singleShot(0, &answering, [this, pick] {
      // Emptied first, so that a box that never comes cannot pass for the one seen before it, and
      // the test's own ASSERT_TRUE(box) fails.
      box.reset();
      // The timer may fire before the box is the active modal widget, so this keeps processing
      // events until it is. A failed ASSERT leaves only this lambda, not the test.
      ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QStringList buttons;
      for (QAbstractButton* b : shown->buttons()) buttons << b->text();
      // Copied by value before the click, because the box may be destroyed as soon as the call
      // under test returns. The values stand in the order of the fields of Seen; a box with no
      // default or escape button gives an empty string there.
      box = Seen{shown->windowTitle(), shown->text(), shown->icon(), shown->standardButtons(),
                 shown->windowModality(), shown->informativeText(), buttons,
                 shown->defaultButton() ? shown->defaultButton()->text() : QString(),
                 shown->escapeButton() ? shown->escapeButton()->text() : QString()};
      QAbstractButton* button = pick(shown);
      // Null when the box has no such standard button or no child of that name; stopping here
      // reports it instead of clicking through a null pointer.
      ASSERT_NE(button, nullptr);
      button->click();
    });
  }

  struct Seen {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality;
    // The informative text, which Qt shows below the main text.
    QString question;
    QStringList buttonTexts;
    QString defaultButton;
    QString escapeButton;
  };
  // Empty until an armed answer has found its box.
  std::optional<Seen> box;
  TQtInteraction interaction;
  // An answer still pending when the test ends goes with the fixture.
  QObject answering;
};

TEST_F(QtInteractionTest, ErrorBoxHasTheErrorIconAndOk) {
  AnswerNextBox(QMessageBox::Ok);
  interaction.ShowError(QStringLiteral("Normfond"), QStringLiteral("Table does not exist."));

  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, QStringLiteral("Normfond"));
  EXPECT_EQ(box->text, QStringLiteral("Table does not exist."));
  EXPECT_EQ(box->icon, QMessageBox::Critical);
  EXPECT_EQ(box->buttons, QMessageBox::Ok);
  EXPECT_EQ(box->modality, Qt::ApplicationModal);
}

TEST_F(QtInteractionTest, MessageBoxHasNoIconAndOk) {
  AnswerNextBox(QMessageBox::Ok);
  interaction.ShowMessage(QStringLiteral("О программе"), QStringLiteral("Программа: Normfond v1.0"));

  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, QStringLiteral("О программе"));
  EXPECT_EQ(box->icon, QMessageBox::NoIcon);
  EXPECT_EQ(box->buttons, QMessageBox::Ok);
}

TEST_F(QtInteractionTest, DeleteConfirmationAnswersWithTheButtonPressed) {
  AnswerNextBox(QMessageBox::Ok);
  EXPECT_TRUE(interaction.ConfirmDelete());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, QStringLiteral("Delete record?"));
  EXPECT_EQ(box->buttons, QMessageBox::Ok | QMessageBox::Cancel);

  // An armed answer serves a single box, so the second question needs its own.
  AnswerNextBox(QMessageBox::Cancel);
  EXPECT_FALSE(interaction.ConfirmDelete());
}

TEST_F(QtInteractionTest, DiscardQuestionShowsTheErrorAndReturnsUnlessDiscardIsPressed) {
  // Each button is paired with the result it must give. They are found by object name, since they
  // carry texts of their own.
  for (const auto& [button, discard] : {std::pair{"DiscardAndClose", true}, std::pair{"ReturnToTheWindow", false}}) {
    AnswerNextBoxWith(QString::fromLatin1(button));
    EXPECT_EQ(interaction.ConfirmDiscard(QStringLiteral("normfond"), QStringLiteral("The disk is full.")), discard);

    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, QStringLiteral("normfond"));
    EXPECT_EQ(box->text, QStringLiteral("The disk is full."));
    EXPECT_EQ(box->question, QStringLiteral("Изменения не удалось сохранить. Закрыть окно без них?"));
    // The count and one text are checked, not the order in which the box lists its buttons.
    EXPECT_EQ(box->buttonTexts.size(), 2);
    EXPECT_TRUE(box->buttonTexts.contains(QStringLiteral("Закрыть без сохранения")));
    // Enter and Escape both lead back to the window, so the changes are given up only by pressing
    // the other button.
    EXPECT_EQ(box->defaultButton, QStringLiteral("Вернуться в окно"));
    EXPECT_EQ(box->escapeButton, QStringLiteral("Вернуться в окно"));
    EXPECT_EQ(box->modality, Qt::ApplicationModal);
  }
}

TEST(LoginDialog, ProposesTheNameAndNeverEchoesThePassword) {
  TLoginDialog dialog(TLoginRequest{QStringLiteral("admin"), false});
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("UserName"));
  auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
  ASSERT_TRUE(name && password);
  dialog.show();
  dialog.activateWindow();
  // A widget has the keyboard focus only in an active window, so the focus check below depends on
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  EXPECT_EQ(name->text(), QStringLiteral("admin"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // With the name already proposed, typing can start in the password box.
  EXPECT_TRUE(password->hasFocus());
  QTest::keyClicks(password, QStringLiteral("s3cret"));

  const TCredentials given = dialog.Credentials();
  EXPECT_EQ(given.userName, QStringLiteral("admin"));
  EXPECT_EQ(given.password, QStringLiteral("s3cret"));
}

TEST(LoginDialog, SaysSoOnlyWhenTheAnswerBeforeWasNotAccepted) {
  for (const bool refused : {false, true}) {
    TLoginDialog dialog(TLoginRequest{QStringLiteral("clerk"), refused});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* refusal = dialog.findChild<QLabel*>(QStringLiteral("Refusal"));
    ASSERT_NE(refusal, nullptr);
    // isVisible() is true only when the parents are shown too, hence the show() above. The label
    // exists with the same text in both rounds; only its visibility tells them apart.
    EXPECT_EQ(refusal->isVisible(), refused);
    EXPECT_EQ(refusal->text(), QStringLiteral("Имя учётной записи или пароль не приняты."));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("UserName"))->text(), QStringLiteral("clerk"));
  }
}

}  // namespace

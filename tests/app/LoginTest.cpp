/*
 * Opens the card index from the main window's menu with scripted login answers, and checks how
 * often the login is asked, what each request carries and what ends up open. OpenCardIndex loads
 * the script and triggers the menu item; the recorder collects the requests and errors that the
 * tests read back. One recorder serves both tests, so a count covers everything since it was last
 * cleared.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <optional>
#include <vector>

#include "Application.h"
#include "Child_Kartoteka.h"
#include "DataSet.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "RecordingInteraction.h"
#include "TestDatabase.h"

namespace {

const TCredentials kRight{QStringLiteral("tester"), QStringLiteral("secret")};
const TCredentials kWrong{QStringLiteral("tester"), QStringLiteral("guess")};
const QString kCancelled = QStringLiteral("Login cancelled: the card index was not opened.");

// The main window over a card index whose account the login box asks for, as in the
// program; the recorder answers the box.
class LoginTest : public FrameFixture<TMyForma> {
 protected:
  // Chooses "Картотека ГОСТ-ов" with the box's next answers scripted.
  void OpenCardIndex(std::vector<std::optional<TCredentials>> answers) {
    Recorder().loginAnswers.assign(answers.begin(), answers.end());
    main->Menu_Kartoteka->trigger();
    QApplication::processEvents();
  }
  int Windows() const { return static_cast<int>(main->ClientArea()->subWindowList().size()); }

  TestDatabase db;
  // After the card index, which answers the login itself until this sends it to the box.
  const THookGuard login_ = AskLoginThroughTheInteraction();
};

TEST_F(LoginTest, AWrongPasswordAsksAgainSayingSoAndTheRightOneIsKeptForTheRun) {
  OpenCardIndex({kWrong, kWrong, kRight});

  const auto& requests = Recorder().loginRequests;
  ASSERT_EQ(requests.size(), 3u);
  // A request is marked as refused when the answer before it was wrong, so three answers give
  // false, true, true.
  EXPECT_FALSE(requests[0].refused);
  EXPECT_TRUE(requests[1].refused && requests[2].refused);
  EXPECT_EQ(requests[1].proposedName, QStringLiteral("tester"));
  EXPECT_TRUE(Errors().empty());
  ASSERT_EQ(Windows(), 1);
  for (TADOTable* table : {Kartoteka->ADOTable1, Kartoteka->ADOTable2, Kartoteka->ADOTable3, Kartoteka->ADOTable4,
                           Kartoteka->ADOTable5, Kartoteka->ADOTable6})
    EXPECT_TRUE(table->Active()) << table->objectName().toStdString();

  OpenCardIndex({});
  EXPECT_EQ(Recorder().loginRequests.size(), 3u) << "the accepted account is kept for the run";
  EXPECT_EQ(Windows(), 2);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LoginTest, ACancelOpensNoWindowWithOneMessageAndTheNextWindowAsksAgain) {
  for (const auto& answers : {std::vector<std::optional<TCredentials>>{std::nullopt},
                              std::vector<std::optional<TCredentials>>{kWrong, std::nullopt}}) {
    // Makes the counts below belong to this round alone: one request for the plain cancel, two for
    // a wrong password and then a cancel.
    Recorder().Clear();
    OpenCardIndex(answers);

    EXPECT_EQ(Recorder().loginRequests.size(), answers.size()) << "no data set after the cancel asks";
    EXPECT_EQ(Errors(), std::vector<QString>{kCancelled});
    EXPECT_EQ(Windows(), 0);
    EXPECT_TRUE(main->N2->isEnabled()) << "the window that was not opened disables nothing";
  }

  // The recorder is not cleared here: the three requests are the last round's two plus this one,
  // and the single error is that round's cancel.
  OpenCardIndex({kRight});
  EXPECT_EQ(Recorder().loginRequests.size(), 3u);
  EXPECT_EQ(Windows(), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 1);
  EXPECT_TRUE(Kartoteka->ADOTable1->Active());
}

}  // namespace

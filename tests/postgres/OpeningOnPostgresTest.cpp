// The card index's six data sets on a server log in at the same time on their reading threads,
// the login box asked once, on the program's own thread, before any of them.
#include "CardIndexDataSets.h"
#include "Credentials.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {
class OpeningOnPostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec(R"(INSERT INTO "GOST" ("Name_GOST", "ID_Sostoyanie_GOST") VALUES ('ГОСТ 1', 1))");
    db.Exec(R"(INSERT INTO "Izmeneniya" ("ID_GOST", "Nomer_Izmeneniya") SELECT "ID_GOST", 1 FROM "GOST")");
  }
  // Settings without the password, so the run's account is asked for.
  QString AsksTheRun() const { return db.ConnectionString(QString::fromLatin1(PgTestServer::kClerk), QString()); }

  PgTestDatabase db;
  std::vector<TLoginRequest> asked;
  std::vector<QThread*> askedOn;
  // Answers with `answer` (a cancel when empty), noting each request and its thread.
  THookGuard Answering(std::optional<TCredentials> answer) {
    return SetCredentialsProvider([this, answer](const TLoginRequest& request) {
      asked.push_back(request);
      askedOn.push_back(QThread::currentThread());
      return answer;
    });
  }
};

TEST_F(OpeningOnPostgresTest, TheLoginIsAskedOnceOnTheProgramsThreadAndServesAllSix) {
  const THookGuard login =
      Answering(TCredentials{QString::fromLatin1(PgTestServer::kClerk), QString::fromLatin1(PgTestServer::kClerkPassword)});
  CardIndexDataSets sets(AsksTheRun());
  sets.Open();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(askedOn[0], QCoreApplication::instance()->thread());
  for (TADOTable* ds : sets.InOrder()) EXPECT_TRUE(ds->Active()) << ds->objectName().toStdString();
  EXPECT_EQ(sets.cards->FieldByName("Name_GOST")->AsString(), "ГОСТ 1");
  EXPECT_EQ(sets.amendments->RecordCount(), 1);
  EXPECT_GT(sets.statuses->RecordCount(), 0);
}

TEST_F(OpeningOnPostgresTest, ALaterOpeningLogsInWithTheAccountTheRunAccepted) {
  const THookGuard login =
      Answering(TCredentials{QString::fromLatin1(PgTestServer::kClerk), QString::fromLatin1(PgTestServer::kClerkPassword)});
  for (int opening = 0; opening < 2; ++opening) {
    CardIndexDataSets sets(AsksTheRun());
    sets.Open();
    for (TADOTable* ds : sets.InOrder()) EXPECT_TRUE(ds->Active()) << ds->objectName().toStdString();
  }
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(OpeningOnPostgresTest, ACancelledLoginOpensNoneOfThem) {
  const THookGuard login = Answering(std::nullopt);
  CardIndexDataSets sets(AsksTheRun());
  EXPECT_THROW(sets.Open(), ELoginCancelled);
  EXPECT_EQ(asked.size(), 1u);
  for (TADOTable* ds : sets.InOrder()) EXPECT_FALSE(ds->Active()) << ds->objectName().toStdString();
}
}  // namespace

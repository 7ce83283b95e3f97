// A card whose save lost the server at the commit is stored once: after the server is back
// the next save finds out whether the first was stored, takes that row or saves it once, and
// says which.
#include "DataSet.h"
#include "Exceptions.h"
#include "PgDatabase.h"
#include "PgTestDatabase.h"
#include "StoreNotice.h"
#include "TableFields.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
struct LostCommitCase {
  const char* name;
  TPgCommitStage stage;   // when the server goes
  const char* told;       // what the save after its return says (the tests speak English)
};

void PrintTo(const LostCommitCase& c, std::ostream* os) { *os << c.name; }

class SaveTokenTest : public ::testing::TestWithParam<LostCommitCase> {};

TEST_P(SaveTokenTest, ACardWhoseCommitLostTheServerIsStoredOnceAndTheUserToldWhich) {
  PgTestDatabase db;
  QStringList told;
  THookGuard notices = SetStoreNoticeHandler([&](const QString& text) { told << text; });
  TADOTable cards;
  cards.ConnectionString = db.ConnectionString();
  DeclareTableFields(&cards, QStringLiteral("GOST"));
  cards.Open();
  cards.Append();
  cards.FieldByName("Name_GOST")->SetAsString("ГОСТ 34.602-2020");
  cards.FieldByName("ID_Sostoyanie_GOST")->SetValue(1);
  {
    bool lost = false;
    THookGuard atCommit = SetPgCommitHook([&](TPgCommitStage stage, TPgDatabase& session) {
      if (lost || stage != GetParam().stage) return;
      lost = true;
      db.CutConnections();
      if (stage == TPgCommitStage::Sending) return;
      // The server carried the COMMIT out, and its answer never arrives: the session finds
      // its server gone instead.
      session.Exec(QStringLiteral("SELECT 1"));
    });
    EXPECT_THROW(cards.Post(), EDatabaseError);
    ASSERT_TRUE(lost);
  }
  EXPECT_EQ(cards.State(), dsInsert) << "the values typed are kept";
  EXPECT_TRUE(told.isEmpty());
  db.AllowConnections();

  cards.Post();
  EXPECT_EQ(cards.State(), dsBrowse);
  EXPECT_EQ(db.Exec(R"(SELECT count(*) FROM "GOST" WHERE "Name_GOST" = 'ГОСТ 34.602-2020')").toInt(), 1);
  EXPECT_EQ(db.Exec(R"(SELECT count(*) FROM "Istoriya_Izmeneniy" WHERE "Tablitsa" = 'GOST')").toInt(), 1);
  const qlonglong key = db.Exec(R"(SELECT "ID_GOST" FROM "GOST")").toLongLong();
  EXPECT_EQ(cards.FieldByName("ID_GOST")->Value().toLongLong(), key);
  ASSERT_EQ(told.size(), 1);
  EXPECT_NE(told[0].indexOf(QString::fromUtf8(GetParam().told)), -1) << told[0].toStdString();
  EXPECT_NE(told[0].indexOf(QString::number(key)), -1) << told[0].toStdString();

  // The next card is saved as any other, and says nothing.
  cards.AppendRecord({QVariant(), QStringLiteral("ГОСТ 2"), QVariant(), QVariant(), QVariant(), 1});
  EXPECT_EQ(db.Exec(R"(SELECT count(*) FROM "GOST")").toInt(), 2);
  EXPECT_EQ(told.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SaveTokenTest,
    ::testing::Values(LostCommitCase{"NotStored", TPgCommitStage::Sending, "It had not been stored"},
                      LostCommitCase{"Stored", TPgCommitStage::Answered, "It had been stored"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

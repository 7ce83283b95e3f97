#include "Credentials.h"
#include "Exceptions.h"
#include "TestDatabase.h"
#include "Workgroup.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
const QString kWorkgroup = QStringLiteral("Data/data.dm");

QString RefusalOf(const QString& path, const QString& name, const QString& password) {
  try {
    CheckAccount(path, name, password);
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return QString();
}

class CredentialsTest : public ::testing::Test {
 protected:
  // Replaces the workgroup file with one where `name` has `password`.
  void Rewrite(const QString& name, const QString& password) const {
    TWorkgroup workgroup;
    workgroup.AddAccount(name, password, TWorkgroup::Strength::Minimal);
    workgroup.Save(kWorkgroup);
  }
  TestDatabase db;
};

TEST_F(CredentialsTest, AcceptsTheAccountAndRefusesOthers) {
  EXPECT_NO_THROW(CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")));
  const QString refused = QStringLiteral("Not a valid account name or password.");
  EXPECT_EQ(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("wrong")), refused);
  EXPECT_EQ(RefusalOf(kWorkgroup, QStringLiteral("intruder"), QStringLiteral("secret")), refused);
  EXPECT_EQ(RefusalOf(kWorkgroup, QStringLiteral("tester"), QString()), refused);
}

TEST_F(CredentialsTest, MissingWorkgroupFileIsNamed) {
  const QString missing = QStringLiteral("Data/none.dm");
  EXPECT_EQ(RefusalOf(missing, QStringLiteral("tester"), QStringLiteral("secret")),
            QStringLiteral("Cannot open the workgroup information file 'Data/none.dm': the file does not exist."));
}

TEST_F(CredentialsTest, PassedCheckIsRememberedForTheRunOnly) {
  CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret"));
  Rewrite(QStringLiteral("tester"), QStringLiteral("other"));
  EXPECT_NO_THROW(CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")));
  EXPECT_NO_THROW(CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("other")));
  EXPECT_FALSE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secreT")).isEmpty());

  SetCredentialsProvider({});
  EXPECT_FALSE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")).isEmpty());
}

TEST_F(CredentialsTest, RemovedFileIsNoticedAfterAPass) {
  CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret"));
  ASSERT_TRUE(QFile::remove(kWorkgroup));
  EXPECT_TRUE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")).contains("does not exist"));
}

TEST_F(CredentialsTest, DamagedFileIsRefused) {
  QFile file(kWorkgroup);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a workgroup\n");
  file.close();
  EXPECT_FALSE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")).isEmpty());
}

TEST(RunCredentialsTest, AsksTheProviderOnceAndKeepsItsAnswer) {
  const struct {
    std::optional<TCredentials> answer;
  } cases[] = {{TCredentials{QStringLiteral("Иван"), QStringLiteral("пароль")}}, {std::nullopt}};
  for (const auto& c : cases) {
    int asked = 0;
    QString proposed;
    SetCredentialsProvider([&](const QString& name) {
      ++asked;
      proposed = name;
      return c.answer;
    });
    for (int i = 0; i < 3; ++i) {
      const std::optional<TCredentials> got = RunCredentials(QStringLiteral("tester"));
      ASSERT_EQ(got.has_value(), c.answer.has_value());
      if (got) {
        EXPECT_EQ(got->userName, c.answer->userName);
        EXPECT_EQ(got->password, c.answer->password);
      }
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(proposed, QStringLiteral("tester"));
  }
  SetCredentialsProvider({});
  EXPECT_FALSE(RunCredentials(QStringLiteral("tester")).has_value());
}
}  // namespace

/*
 * Checks how a connection string is split into ordered pairs, looked up, put together again and
 * how its file paths are resolved. Parse and ToString are tested as inverses, so order and
 * spelling must survive.
 */
#include "ConnectionString.h"
#include "Exceptions.h"
#include "TestDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
TEST(ConnectionStringTest, ParsesTheSettingsInTheirOrder) {
  const TConnectionString c = TConnectionString::Parse(TestDatabase::ConnectionString());
  QStringList keys;
  for (const auto& pair : c.Pairs()) keys.append(pair.first);
  EXPECT_EQ(keys, (QStringList{"Provider", "Password", "User ID", "Data Source", "Persist Security Info",
                               "Jet OLEDB:System database"}));
  // Keys are found whatever their case, while values keep theirs.
  EXPECT_EQ(c.Value(QStringLiteral("user id")), QStringLiteral("tester"));
  EXPECT_EQ(c.Value(QStringLiteral("DATA SOURCE")), QStringLiteral("Data\\Baza.dat"));
  EXPECT_EQ(c.Value(QStringLiteral("Jet OLEDB:System database")), QStringLiteral("Data\\data.dm"));
  EXPECT_EQ(c.ToString(), TestDatabase::ConnectionString());
}

TEST(ConnectionStringTest, KeepsValuesAsWritten) {
  // Blanks are trimmed around a key but kept in its value, and the first "=" separates the two, so
  // the password is " a=b ". The empty part between the two semicolons is skipped, which leaves
  // three pairs.
  const TConnectionString c = TConnectionString::Parse(QStringLiteral(" Password = a=b ;User ID=;;Mode=Read;"));
  EXPECT_EQ(c.Value(QStringLiteral("Password")), QStringLiteral(" a=b "));
  // Value gives an empty string both for an empty setting and for an absent one; Has tells them
  // apart.
  EXPECT_TRUE(c.Has(QStringLiteral("user id")));
  EXPECT_EQ(c.Value(QStringLiteral("User ID")), QString());
  EXPECT_FALSE(c.Has(QStringLiteral("Provider")));
  EXPECT_EQ(c.Value(QStringLiteral("Provider")), QString());
  EXPECT_EQ(c.Pairs().size(), 3);
}

TEST(ConnectionStringTest, RefusesASettingWithoutValue) {
  EXPECT_THROW(TConnectionString::Parse(QStringLiteral("Provider=x;Data Source")), EDatabaseError);
}

TEST(ConnectionStringTest, BuildsFromPairsInTheGivenOrder) {
  const TConnectionString c = TConnectionString::FromPairs(
      {{QStringLiteral("User ID"), QStringLiteral("Иван")}, {QStringLiteral("Provider"), QStringLiteral("p")}});
  EXPECT_EQ(c.ToString(), QStringLiteral("User ID=Иван;Provider=p"));
  EXPECT_EQ(TConnectionString::Parse(c.ToString()).Pairs(), c.Pairs());
}

TEST(ConnectionStringTest, ResolvesPathsFromTheWorkingFolder) {
  const TestDatabase folder(false);
  // Read after the folder object is made, because the expected paths start from the current folder
  // at that moment.
  const QString here = QDir::currentPath();
  const struct {
    const char* value;
    // Both kinds of slash separate folders, and "..", "." and doubled separators are reduced. A
    // path starting with either slash is not joined to the current folder.
    QString resolved;
  } cases[] = {{"Data\\Baza.dat", here + "/Data/Baza.dat"},
               {"Data/Baza.dat", here + "/Data/Baza.dat"},
               {".\\Data\\data.dm", here + "/Data/data.dm"},
               {"Data\\..\\Data\\\\data.dm", here + "/Data/data.dm"},
               {"/var/lib/normfond/Baza.dat", "/var/lib/normfond/Baza.dat"},
               {"\\var\\Baza.dat", "/var/Baza.dat"}};
  for (const auto& c : cases)
    EXPECT_EQ(TConnectionString::ResolvePath(QString::fromUtf8(c.value)), c.resolved) << c.value;
}
}  // namespace

/*
 * Checks that the stored settings, or the defaults where nothing is stored, become one connection
 * string with its keys in a fixed order and its password empty.
 */
#include "ConnectionSettings.h"
#include "QtPrinting.h"

#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The installation's connection settings and the connection string built from them.

class ConnectionSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")).clear();
  }
  // The settings outlive the QSettings object that wrote them, so values set by one test would
  // otherwise reach the next.
  void TearDown() override { QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")).clear(); }
};

TEST_F(ConnectionSettingsTest, DefaultsGiveTheSixKeysInOrderWithoutAPassword) {
  // The default user ID comes from this variable; setting it makes the expected text the same on
  // every machine.
  qputenv("USER", "ivanova");
  EXPECT_EQ(ConnectionSettings::Load().ToConnectionString(),
            "Provider=Normfond.SQLite;Password=;User ID=ivanova;Data Source=Data\\Baza.dat;"
            "Persist Security Info=True;Jet OLEDB:System database=Data\\data.dm");
}

TEST_F(ConnectionSettingsTest, TheSettingsFileOverridesEachValueButNeverHoldsAPassword) {
  {
    // Lives in a block of its own because its destructor writes out pending changes, which must
    // happen before Load reads them.
    QSettings s(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
    s.setValue("Connection/DataSource", "archive/Baza.dat");
    s.setValue("Connection/SystemDatabase", "archive/data.dm");
    s.setValue("Connection/UserID", "petrov");
    s.setValue("Connection/Password", "leaked");
  }
  const QString text = ConnectionSettings::Load().ToConnectionString();
  EXPECT_EQ(text, "Provider=Normfond.SQLite;Password=;User ID=petrov;Data Source=archive/Baza.dat;"
                  "Persist Security Info=True;Jet OLEDB:System database=archive/data.dm");
  EXPECT_FALSE(text.contains("leaked"));
}

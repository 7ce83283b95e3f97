// The value a recorded write's entry gives before the server stores it is the one the server
// then holds: every value PgStoredValue foretells is read back alike from a real column.
#include "PgDatabase.h"
#include "PgTestServer.h"
#include "PgValues.h"
#include "ValueEquality.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
struct StoredCase {
  const char* type;  // the column's type
  QVariant value;    // what the program writes
  bool told;         // whether the value stored can be told beforehand
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.type << " <- " << c.value.toString().toStdString(); }

class PgStoredValueTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(PgStoredValueTest, WhatItForetellsIsWhatTheServerHolds) {
  TPgDatabase db(TPgLogin{TestServer().AdminDataSource(QStringLiteral("postgres")), {}, {}});
  TPgTransaction scratch(db);  // rolled back: the table is gone after the test
  db.ExecScript(QStringLiteral("CREATE TEMP TABLE t (v %1)").arg(QString::fromLatin1(GetParam().type)));
  const TPgResult written = db.Exec(QStringLiteral("INSERT INTO t VALUES ($1) RETURNING v"), {GetParam().value}, true);
  const std::optional<QVariant> told = PgStoredValue(written.Type(0), GetParam().value);
  ASSERT_EQ(told.has_value(), GetParam().told);
  if (!told) return;
  const QVariant stored = written.Value(0, 0);
  EXPECT_EQ(told->typeId(), stored.typeId());
  EXPECT_TRUE(SameStoredValue(*told, stored)) << stored.toString().toStdString();
  EXPECT_EQ(told->toString(), stored.toString());
}

const QDateTime kMoment(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::UTC);

INSTANTIATE_TEST_SUITE_P(
    Types, PgStoredValueTest,
    ::testing::Values(StoredCase{"integer", 42, true}, StoredCase{"smallint", QVariant(qlonglong(-7)), true},
                      StoredCase{"bigint", QVariant(qlonglong(1) << 40), true},
                      StoredCase{"integer", QStringLiteral(" 12"), true}, StoredCase{"integer", QVariant(), true},
                      StoredCase{"text", QStringLiteral("Общие требования  "), true},
                      StoredCase{"varchar(5)", QStringLiteral("ГОСТ1"), true},
                      StoredCase{"varchar(5)", QStringLiteral("ГОСТ1  "), false},
                      StoredCase{"char(5)", QStringLiteral("ГОСТ"), false},
                      StoredCase{"timestamp", kMoment, true}, StoredCase{"timestamptz", kMoment, true},
                      StoredCase{"timestamp", QDateTime(QDate(1995, 8, 8), QTime(0, 0), Qt::UTC), true},
                      StoredCase{"date", kMoment, false}, StoredCase{"double precision", 0.1, true},
                      StoredCase{"real", 0.1, false}, StoredCase{"numeric(5,2)", 1.5, false},
                      StoredCase{"boolean", true, true}, StoredCase{"boolean", 1, false}));
}  // namespace

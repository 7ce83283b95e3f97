/*
 * Runs the Jet import over three fixture databases and compares what comes out with the JSON
 * description of each. The streamed batches are first joined into whole tables, then checked for
 * columns, rows and values, each value turned into the JSON form the description uses. Warnings
 * and notices are compared last, on the same import object, after its tables have been streamed.
 */
#include "DateText.h"
#include "Exceptions.h"
#include "JetFixtures.h"
#include "JetImport.h"
#include "JetReader.h"
#include "StreamedTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// The value as the new card index stores it, in the form the fixture's description gives:
// a day count that names no date is kept as that number.
QJsonValue Stored(const QVariant& value, const QString& kind) {
  // Null is tested first, since the conversion at the end would turn an invalid value into 0.
  if (!value.isValid()) return QJsonValue::Null;
  // The kind decides here: a double in a column of another kind falls through to the plain number.
  if (kind == QLatin1String("date") && value.typeId() == QMetaType::Double)
    return QJsonObject{{QStringLiteral("daycount"), value.toDouble()}};
  if (value.typeId() == QMetaType::QDateTime) return StoreDateTime(value.toDateTime());
  if (value.typeId() == QMetaType::QString) return value.toString();
  return value.toDouble();
}

QJsonObject Description(const char* variant) {
  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(JetFixtureBytes(QStringLiteral("six-tables/six-tables-%1.json").arg(variant)), &error);
  // A parse error does not stop the test here; the empty object returned fails the check of
  // "refusal" there.
  EXPECT_EQ(error.error, QJsonParseError::NoError) << variant;
  return doc.object();
}

// `w` holds table, row, column, value and problem, in that order. A null value accepts whatever
// the warning gives, and the problem need only be part of the warning's text. Gives null when
// nothing matches.
const TImportWarning* Matching(const TJetImport& import, const QJsonArray& w) {
  for (const TImportWarning& warning : import.Warnings())
    if (warning.table == w[0].toString() && warning.row == w[1].toString() && warning.column == w[2].toString() &&
        (w[3].isNull() || warning.value == w[3].toString()) && warning.problem.contains(w[4].toString()))
      return &warning;
  return nullptr;
}

class SixTablesTest : public ::testing::TestWithParam<const char*> {};

// Each old card index gives the rows its description lists, in the old table's order and
// with each value as stored, and warns of exactly the values it names.
TEST_P(SixTablesTest, ImportGivesWhatTheDescriptionSays) {
  REQUIRE_JET_FIXTURES();
  const QJsonObject description = Description(GetParam());
  const TJetReader reader(JetFixture(QStringLiteral("six-tables/six-tables-%1.mdb").arg(GetParam())));
  // The key must be present and null: a missing one reads as undefined, for which isNull() is
  // false.
  ASSERT_TRUE(description.value("refusal").isNull());
  const TJetImport import(reader, [](const QString&) {});

  const QJsonArray tables = description.value("tables").toArray();
  const QVector<TImportTable> imported = StreamedTables(import);
  ASSERT_EQ(imported.size(), tables.size());
  for (const QJsonValue& t : tables) {
    const QJsonObject expected = t.toObject();
    const QString name = expected.value("name").toString();
    const auto table = std::find_if(imported.begin(), imported.end(), [&](const TImportTable& it) { return it.name == name; });
    ASSERT_NE(table, imported.end()) << name.toStdString();
    QStringList columns, kinds;
    for (const QJsonValue& c : expected.value("columns").toArray()) {
      columns.append(c.toObject().value("name").toString());
      kinds.append(c.toObject().value("kind").toString());
    }
    // Names and order must both agree, because the index `c` below picks the cell, its kind and
    // the expected value alike.
    ASSERT_EQ(table->columns, columns) << name.toStdString();
    const QJsonArray rows = expected.value("rows").toArray();
    ASSERT_EQ(table->rows.size(), rows.size()) << name.toStdString();
    for (qsizetype r = 0; r < rows.size(); ++r)
      for (qsizetype c = 0; c < columns.size(); ++c)
        ASSERT_EQ(Stored(table->rows[r][c], kinds[c]), rows[r].toArray()[c])
            << name.toStdString() << " row " << r + 1 << " " << columns[c].toStdString();
  }

  const QJsonArray warnings = description.value("warnings").toArray();
  // The count catches a warning the description does not list; the loop below catches a listed one
  // that was not given.
  EXPECT_EQ(import.Warnings().size(), warnings.size());
  for (const QJsonValue& w : warnings)
    EXPECT_NE(Matching(import, w.toArray()), nullptr) << QJsonDocument(w.toArray()).toJson().toStdString();
  const QJsonArray notices = description.value("notices").toArray();
  // Fatal on a difference, as the loop uses one index for both lists. Notices are compared in
  // order, by their beginnings.
  ASSERT_EQ(import.Notices().size(), notices.size());
  for (qsizetype i = 0; i < notices.size(); ++i)
    EXPECT_TRUE(import.Notices()[i].startsWith(notices[i].toString())) << import.Notices()[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(CleanUsedAndDirty, SixTablesTest, ::testing::Values("clean", "used", "dirty"));
}  // namespace

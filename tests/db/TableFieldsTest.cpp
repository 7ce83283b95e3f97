/*
 * Checks that InFieldOrder lays out named values by the declared fields of a dataset that is never
 * opened: a field not named stays an invalid QVariant, and a name that is no field throws.
 */
#include "CardIndexNames.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "TableFields.h"

#include <gtest/gtest.h>

namespace {
using namespace dbname;

TEST(TableFieldsTest, NamedValuesTakeTheirFieldsPlacesAndTheRestStaysNull) {
  TADOTable cards;
  DeclareTableFields(&cards, GOST);
  const QVariantList row = InFieldOrder(cards, {{Srok_Deystviya, 7}, {Name_GOST, QStringLiteral("ГОСТ 1")}});
  ASSERT_EQ(row.size(), qsizetype(cards.Fields().size()));
  // Goes through every position, so a value in the wrong place fails as well as a missing one.
  for (qsizetype i = 0; i < row.size(); ++i) {
    const QString& field = cards.Fields()[size_t(i)]->FieldName();
    if (field == Srok_Deystviya) EXPECT_EQ(row[i], QVariant(7));
    else if (field == Name_GOST) EXPECT_EQ(row[i], QVariant(QStringLiteral("ГОСТ 1")));
    else EXPECT_FALSE(row[i].isValid()) << field.toStdString();
  }
}

TEST(TableFieldsTest, ANameThatIsNoFieldIsRefused) {
  TADOTable cards;
  DeclareTableFields(&cards, GOST);
  EXPECT_THROW(InFieldOrder(cards, {{Name_Podrazdeleniya, 1}}), EDatabaseError);
}
}  // namespace

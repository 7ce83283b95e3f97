#include "DataSetFixture.h"
#include "Exceptions.h"

// A new record's key is given by the store; past the 32-bit field's range it is refused.
TEST_F(DataSetTest, ANewKeyPastTheFieldsRangeIsRefusedAndNothingIsStored) {
  db.Exec("INSERT INTO GOST (ID_GOST, Name_GOST) VALUES (2147483647, 'ГОСТ последний')");
  auto cards = Open("GOST");
  cards->Append();
  cards->FieldByName("Name_GOST")->SetAsString("ГОСТ новый");
  try {
    cards->Post();
    FAIL() << "posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "No key is left for a new record of GOST: its keys have reached 2147483647, the largest "
                           "the field holds");
  }
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 1);
  EXPECT_EQ(cards->State(), dsInsert) << "what was typed is kept";
}

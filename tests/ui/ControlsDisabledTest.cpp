/*
 * Checks that a TControlsDisabled guard holds back what data controls show while the record moves,
 * and that they catch up when the outermost guard ends, even through an exception.
 */
#include "ControlsDisabled.h"
#include "DBEdit.h"
#include "DataControlFixture.h"
#include "Exceptions.h"

namespace {

// Two cards in designation order and a box showing the designation of the current one.
class ControlsDisabledTest : public DataControlTest {
 protected:
  void SetUp() override {
    DataControlTest::SetUp();
    db.Exec("INSERT INTO GOST (Name_GOST, Papka_GOST, ID_Sostoyanie_GOST) VALUES ('GOST 1', '1', 1), ('GOST 2', '2', 1)");
    cards = OpenTable("GOST", "Name_GOST ASC");
    source.SetDataSet(cards.get());
    name->SetDataSource(&source);
    name->SetDataField("Name_GOST");
  }

  std::unique_ptr<TADOTable> cards;
  TDataSource source;
  // The window's layout takes the box over, so the window deletes it.
  TDBEdit* name = Place(new TDBEdit);
};

TEST_F(ControlsDisabledTest, TheControlsFollowOnlyOnceTheGuardEnds) {
  {
    const TControlsDisabled outer(cards.get());
    {
      const TControlsDisabled inner(cards.get());
      // The table is on GOST 2 from here, while the box still shows GOST 1.
      cards->Next();
    }
    EXPECT_EQ(name->text(), "GOST 1") << "the outer guard still holds the controls";
  }
  EXPECT_EQ(name->text(), "GOST 2");
}

TEST_F(ControlsDisabledTest, AnErrorInTheGuardedScopeLeavesTheControlsFollowing) {
  EXPECT_THROW(
      {
        const TControlsDisabled disabled(cards.get());
        cards->Next();
        throw EAbort();
      },
      EAbort);
  EXPECT_EQ(name->text(), "GOST 2");
  // A second move shows that the box follows again, not just that it was refreshed once.
  cards->Prior();
  EXPECT_EQ(name->text(), "GOST 1");
}

}  // namespace

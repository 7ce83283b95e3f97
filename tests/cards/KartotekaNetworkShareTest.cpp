#include "KartotekaFixture.h"
#include "NetworkShare.h"

// A card index on a network share: the program says once per run that a database server is
// the safe way for several workstations, and works on.

class KartotekaNetworkShareTest : public KartotekaTest {
 protected:
  void SetUp() override {
    SetNetworkShareProbe([](const QString&) { return true; });
    KartotekaTest::SetUp();
  }
  void TearDown() override {
    KartotekaTest::TearDown();
    SetNetworkShareProbe({});
  }
};

TEST_F(KartotekaNetworkShareTest, TheFirstWindowSaysOnceThatAServerIsTheSafeWay) {
  AddCard("ГОСТ 1");
  TKartoteka* first = OpenWindow();
  ASSERT_NE(first, nullptr);
  OpenWindow();
  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.indexOf("PostgreSQL"), -1) << messages[0].text.toStdString();
  EXPECT_EQ(messages[0].caption, Application->Title());
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  EXPECT_EQ(Count(first), "1");
}

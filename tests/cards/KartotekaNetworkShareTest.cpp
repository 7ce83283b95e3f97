#include "KartotekaFixture.h"
#include "NetworkShare.h"

// A card index on a network share: the program says once per run that a database server is
// the safe way for several workstations, and works on.

class KartotekaNetworkShareTest : public KartotekaTest {
 protected:
  // Made before the fixture opens the window, ended after it closed it.
  const THookGuard share_ = SetNetworkShareProbe([](const QString&) { return true; });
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

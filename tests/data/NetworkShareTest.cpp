// A card index on a network share: SQLite keeps no write-ahead log there, and says once
// that a database server is the safe way for several workstations.
#include "DataSetFixture.h"
#include "NetworkShare.h"
#include "StoreNotice.h"

#include <QFileInfo>

namespace {
TEST(NetworkShareTest, TellsTheNetworkFileSystemsByTheirMagic) {
  // Where long has 64 bits, 0xFF534D42 is a positive number, but the same word passed through a
  // signed int becomes negative. Both forms must be recognised.
  const struct {
    const char* name;
    long type;
    bool share;
  } cases[] = {{"NFS", 0x6969, true},          {"SMB", 0x517B, true},       {"CIFS", long(0xFF534D42), true},
               {"SMB2", long(0xFE534D42), true}, {"CIFS as a signed word", long(int(0xFF534D42)), true},
               {"ext4", 0xEF53, false},         {"tmpfs", 0x01021994, false}, {"overlayfs", 0x794C7630, false},
               {"btrfs", 0x9123683E, false}};
  for (const auto& c : cases) EXPECT_EQ(IsNetworkFileSystemType(c.type), c.share) << c.name;
}

// Holds only where the temporary folder is on a local disk.
TEST(NetworkShareTest, ALocalFolderIsNoShare) { EXPECT_FALSE(OnNetworkShare(QDir::tempPath())); }

class CardIndexOnAShareTest : public DataSetTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Declared before the handler that writes to it, so it is destroyed after the handler's guard.
  QStringList notices;
  // Answers for whatever folder is asked about, so the share case needs no real network mount.
  const THookGuard probe_ = SetNetworkShareProbe([share = GetParam()](const QString&) { return share; });
  const THookGuard noticeHandler_ = SetStoreNoticeHandler([this](const QString& text) { notices << text; });
};

TEST_P(CardIndexOnAShareTest, OpensWithTheJournalTheFolderAllowsAndSaysSoOncePerRun) {
  const bool share = GetParam();
  AddCard("ГОСТ 1");
  auto cards = Open("GOST");
  // A second table of the same database is opened to show that the notice is not repeated.
  auto codes = Open("Kody_OKC");
  EXPECT_EQ(db.Exec("PRAGMA journal_mode").toString(), share ? "delete" : "wal");
  ASSERT_EQ(notices.size(), share ? 1 : 0);
  if (share) {
    EXPECT_NE(notices[0].indexOf(db.DatabasePath()), -1) << notices[0].toStdString();
    EXPECT_NE(notices[0].indexOf("PostgreSQL"), -1) << notices[0].toStdString();
  }
  cards->Edit();
  cards->FieldByName("Opisanie_GOST")->SetAsString("Сохранено");
  cards->Post();
  EXPECT_EQ(db.Exec("SELECT Opisanie_GOST FROM GOST").toString(), "Сохранено");
  // Checked while the database is still open, since SQLite normally removes the log when the last
  // connection closes.
  EXPECT_EQ(QFileInfo::exists(db.DatabasePath() + "-wal"), !share);
}

// The names replace the plain indexes in the test report.
INSTANTIATE_TEST_SUITE_P(Folders, CardIndexOnAShareTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NetworkShare" : "LocalFolder"; });
}  // namespace

/*
 * Takes write permission from the database file and its folder, opens the window and checks that
 * browsing and filtering still work while a save is refused. The fixture stores two cards but
 * opens no window, because permissions and tables must be set up first. MakeReadOnly and Writable
 * are a pair, and TearDown calls the second in any case.
 */
#include "FileOverride.h"
#include "KartotekaFixture.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// A card index this user may only read: browsed, said so once, and no typing lost.

class KartotekaReadOnlyTest : public KartotekaTest {
 protected:
  void SetUp() override {
    KartotekaTest::SetUp();
    AddCard("ГОСТ 1");
    AddCard("ГОСТ 2");
  }
  void TearDown() override {
    // The window is closed first; the permissions come back after it, so that the temporary folder
    // can be removed.
    KartotekaTest::TearDown();
    Writable();
  }
  QString Folder() const { return QFileInfo(db->DatabasePath()).absolutePath(); }
  static bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }
  void MakeReadOnly() {
    ASSERT_TRUE(SetMode(db->DatabasePath(), 0444));
    // The folder is closed too, because SQLite creates its journal beside the database file.
    ASSERT_TRUE(SetMode(Folder(), 0555));
    asUser = std::make_unique<TWithoutFileOverride>();
  }
  // Gives the file back to the user, who may also write it again.
  void Writable() {
    // Undoes MakeReadOnly in reverse: the override object goes before the modes change. Calling it
    // twice does no harm, as TearDown does after a test that already called it.
    asUser.reset();
    SetMode(Folder(), 0755);
    SetMode(db->DatabasePath(), 0644);
  }
  QString ReadOnlyPanel() const { return main->StatusBar1->Panel(1)->Text(); }

  std::unique_ptr<TWithoutFileOverride> asUser;
};

TEST_F(KartotekaReadOnlyTest, TheWindowOpensForBrowsingAndSaysSoOnce) {
  MakeReadOnly();
  TKartoteka* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  EXPECT_EQ(Count(w), "2");
  EXPECT_EQ(ReadOnlyPanel(), "Только чтение: картотека открыта для просмотра");
  w->Edit1->SetText("2");
  EXPECT_EQ(Current(w), "ГОСТ 2");

  Retype(w->DBEdit_Papka, "77");
  Focus(w->DBEdit_Vzamen);
  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text,
            QStringLiteral("The database file '%1' is read-only; changes cannot be saved.").arg(db->DatabasePath()));
  // The refused save keeps the edit open with "77" in the editor, while the stored folder is still
  // "1".
  EXPECT_EQ(w->ADOTable1->State(), dsEdit);
  EXPECT_EQ(w->DBEdit_Papka->text(), "77");
  Writable();
  EXPECT_EQ(db->Exec("SELECT Papka_GOST FROM GOST WHERE Name_GOST = 'ГОСТ 2'").toString(), "1");
}

TEST_F(KartotekaReadOnlyTest, AWritableCardIndexSaysNothing) {
  TKartoteka* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->ADOTable1->ReadOnly());
  EXPECT_EQ(ReadOnlyPanel(), "");
}

TEST_F(KartotekaReadOnlyTest, OneWithoutATableOfChangesIsBrowsedAsBeforeAndGainsNone) {
  // Has to run while the file can still be written.
  db->Exec("DROP TABLE Istoriya_Izmeneniy");
  MakeReadOnly();
  TKartoteka* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ADOTable1->RecordCount(), 2);
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty());
  Writable();
  // No row in sqlite_master means that opening the window did not create the table.
  EXPECT_FALSE(db->Exec("SELECT 1 FROM sqlite_master WHERE name = 'Istoriya_Izmeneniy'").isValid());
}

// On a server a card deleted in the card index window comes back from the deleted cards
// window as the clerk, and from normfond-admin undelete as the administrator.
#include "AdminOnPostgres.h"
#include "AdminProcess.h"
#include "Application.h"
#include "Button.h"
#include "CardIndexCopy.h"
#include "ChangeHistory.h"
#include "Child_Kartoteka.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "DeletedCardsWindow.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "RecordingInteraction.h"
#include "Schema.h"
#include "ServerWriter.h"
#include "SqliteConnection.h"
#include "TableDefinitions.h"
#include "Undelete.h"
#include "Typing.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Runs the real main window against a server database with one card and one amendment. The tests
// delete the card through the window, restore it in different ways and then check the tables and
// the history with SQL.
class UndeleteOnPostgresTest : public FrameFixture<TMyForma> {
 protected:
  PgTestDatabase db;
  qlonglong card = 0;

  // The program is pointed at the test database and the card is stored before the base fixture
  // sets up the main window, so the window finds both from the start.
  void SetUp() override {
    db.UseInTheProgram();
    db.Exec(R"(INSERT INTO "GOST" ("Name_GOST", "Opisanie_GOST", "ID_Sostoyanie_GOST") VALUES ('ГОСТ 1', 'Болты', 1))");
    card = db.Exec(R"(SELECT "ID_GOST" FROM "GOST")").toLongLong();
    db.Exec(R"(INSERT INTO "Izmeneniya" ("ID_GOST", "Nomer_Izmeneniya") VALUES ($1, 3))", {card});
    FrameFixture::SetUp();
  }
  // The window goes first and the settings after it; left in place, they would lead a later test
  // to this test's database.
  void TearDown() override {
    FrameFixture::TearDown();
    QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")).clear();
  }
  // Deletes the card with Ctrl+Delete in a card index window's list.
  void DeleteTheCard() {
    main->Menu_Kartoteka->trigger();
    QApplication::processEvents();
    ASSERT_NE(Kartoteka, nullptr);
    // The answer to the confirmation is put ready before the key press, because the question comes
    // up while the key is being handled.
    Recorder().confirmDeleteAnswers = {true};
    Focus(Kartoteka->DBGrid1);
    PressKey(Qt::Key_Delete, Qt::ControlModifier);
    // A failed ASSERT leaves only this helper, and the calling test goes on. This count proves
    // that the card is really gone before a test tries to bring it back.
    ASSERT_EQ(db.Exec(R"(SELECT count(*) FROM "GOST")").toInt(), 0);
  }
  QString Restorer() const {
    // Returns the user recorded for the card's restoration, or an empty text when the history
    // holds no such entry.
    return db.Exec(R"(SELECT "Polzovatel" FROM "Istoriya_Izmeneniy" WHERE "Vid" = 'Vosstanovlenie' AND "Klyuch" = $1)", {card})
        .toString();
  }
};

TEST_F(UndeleteOnPostgresTest, TheDeletedCardsWindowBringsTheCardBackAsTheClerk) {
  DeleteTheCard();
  main->Menu_DeletedCards->trigger();
  QApplication::processEvents();
  // The window just opened is expected to be the active one; a window of another type gives null
  // and stops the test on the next line.
  auto* d = qobject_cast<TDeletedCardsWindow*>(main->ClientArea()->activeSubWindow()->widget());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->ListView1->topLevelItemCount(), 1);
  // The list names who deleted the card, which must be the clerk's server account.
  EXPECT_EQ(d->ListView1->topLevelItem(0)->text(3), QString::fromLatin1(PgTestServer::kClerk));
  QTest::mouseClick(d->Vosstanovit, Qt::LeftButton);
  // Taking element 0 of an empty list is no danger here: gtest evaluates the streamed message only
  // when the check fails, and then there is an error to show.
  EXPECT_TRUE(Recorder().Of(TAsked::Error).empty()) << Recorder().Of(TAsked::Error)[0].text.toStdString();
  EXPECT_EQ(d->ListView1->topLevelItemCount(), 0);
  EXPECT_EQ(db.Exec(R"(SELECT "Opisanie_GOST" FROM "GOST" WHERE "ID_GOST" = $1)", {card}).toString(), "Болты");
  // The amendment stored in SetUp was deleted with the card and must return with it under its
  // number 3.
  EXPECT_EQ(db.Exec(R"(SELECT "Nomer_Izmeneniya" FROM "Izmeneniya" WHERE "ID_GOST" = $1)", {card}).toInt(), 3);
  EXPECT_EQ(Restorer(), QString::fromLatin1(PgTestServer::kClerk));
}

TEST_F(UndeleteOnPostgresTest, NormfondAdminUndeleteBringsTheCardBackOnTheServer) {
  DeleteTheCard();
  const Outcome o = Admin({QStringLiteral("undelete"), AdminTarget(db), QStringLiteral("--card"), QString::number(card)});
  ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
  // SetUp stored one amendment and no issued copy, which gives the counts 1 and 0.
  EXPECT_EQ(o.out, QStringLiteral("Restored the card 'ГОСТ 1' (key %1) with its amendments (1) and issued copies (0).\n").arg(card));
  EXPECT_EQ(db.Exec(R"(SELECT "Name_GOST" FROM "GOST" WHERE "ID_GOST" = $1)", {card}).toString(), "ГОСТ 1");
  // The administrator's account name depends on the server, so it is only required that some name
  // was recorded.
  EXPECT_FALSE(Restorer().isEmpty());
  // A second run must not restore the card twice: it fails with exit code 1 and says that there is
  // no deleted card with this key.
  const Outcome again = Admin({QStringLiteral("undelete"), AdminTarget(db), QStringLiteral("--card"), QString::number(card)});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("No deleted card has the key %1").arg(card))) << again.err.toStdString();
}
// The card deleted last in a folder holds the largest key there; copied to a server, it
// comes back there and the server's counter hands out a new key after it.
TEST(UndeleteAfterCopyTest, ACardDeletedInAFolderComesBackOnTheServerAndTheNextCardGetsANewKey) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("Baza.dat"));
  CreateDatabase(path);
  TSqliteConnection source(path, DatabaseAccess(path, true), {}, QStringLiteral("tester"));
  const QVector<TStoreColumn> columns = source.Columns(dbname::GOST);
  // The change history is passed along so that the deletion below is recorded; the later
  // restoration depends on that record.
  const auto cards = source.OpenTable(dbname::GOST, columns, ChangeHistoryOf(TableDefinitionOf(dbname::GOST)));
  // Cell 0 is the key and cell 1 the designation; the cells left Null are stored without a value.
  QVector<QVariant> card(columns.size());
  card[1] = QStringLiteral("ГОСТ 1");
  cards->Insert(card);
  // The key cell is emptied again so that the store assigns the second card a key of its own.
  card[0] = QVariant();
  card[1] = QStringLiteral("ГОСТ 2");
  const qint64 last = cards->Insert(card);
  cards->Delete(last, card);

  PgTestDatabase db;
  TPgDatabase admin(TPgLogin{TestServer().AdminDataSource(db.Name()), {}, {}});
  TServerImportTarget target(admin);
  const auto every = [](const QString&, const QString&) { return true; };
  // The history table is copied along with the card index tables, because the deleted card is no
  // longer in its own table and the server can learn of it only from there.
  CopyTables(source, CardIndexTables(source, every) << CopiedTable(source, HistoryTableDefinition().name, every), target, 1);

  const auto server = OpenStoreConnection(db.ConnectionString());
  UndeleteCard(*server, last);
  QVector<QVariant> next(columns.size());
  next[1] = QStringLiteral("ГОСТ 3");
  // With keys 1 and 2, only card 1 arrives as a row. A counter set from the copied rows alone
  // would hand out 2 again, the key of the restored card, so the new key must be greater than
  // `last`.
  EXPECT_GT(server->OpenTable(dbname::GOST, server->Columns(dbname::GOST))->Insert(next), last);
}
}  // namespace

/*
 * Runs the backup and restore commands of the main window from the menu trigger to the finished
 * file. A test queues its answers to the coming dialogs in the recorder, triggers the action, then
 * checks the recorded events, the files in a temporary folder and the row counts in the database.
 * The restore fixture builds on the backup one: it makes a backup, deletes some cards and opens
 * the card window, so that a restore has something visible to change. The queued answers must
 * stand in the order in which the command asks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QTemporaryDir>

#include "Backup.h"
#include "Child_Kartoteka.h"
#include "CountPanel.h"
#include "DemoData.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "RecordingInteraction.h"
#include "Sqlite.h"
#include "TestDatabase.h"

namespace {
// Chooses `path` in the file dialog, keeping the name it proposed.
std::function<int(QDialog&)> ChooseFile(const QString& path, QString* proposed = nullptr) {
  return [path, proposed](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    // Read before selectFile, which changes the selection; value(0) gives an empty string where
    // nothing is selected.
    if (proposed) *proposed = files.selectedFiles().value(0);
    files.selectFile(path);
    return int(QDialog::Accepted);
  };
}

// Opens its own read-only connection for the one query, so the number comes from the file and not
// through a connection the window holds. A result that is no number counts as 0.
int Value(const QString& database, const char* sql) {
  TSqliteDatabase connection(database, TSqliteDatabase::TMode::ReadOnly);
  return connection.Value(QString::fromLatin1(sql)).toInt();
}

// "Файл → Резервная копия…" over a card index with the demonstration cards and enough more
// that the copy takes several steps.
class BackupMenuTest : public FrameFixture<TMyForma> {
 protected:
  void SetUp() override {
    // The cards go in before the base fixture is set up, so whatever that opens finds the full
    // database.
    FillDemo(db.DatabasePath());
    // The recursion yields 1 to 3000 and ends there, as the row with i = 3000 is not extended.
    // printf repeats the letter 200 times, so the descriptions alone take 3000 × 200 = 600,000
    // bytes, spread over many pages.
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO GOST (Name_GOST, Opisanie_GOST) SELECT 'ГОСТ ' || i, printf('%.200c', 'x') FROM n"));
    FrameFixture::SetUp();
  }
  QString BackupFile() const { return elsewhere.filePath(QStringLiteral("office.backup")); }
  static std::vector<int> ProgressShown() {
    std::vector<int> values;
    for (const TAskedEvent& e : Recorder().Of(TAsked::Progress)) values.push_back(e.text.toInt());
    return values;
  }

  TestDatabase db;
  QTemporaryDir elsewhere;
};

TEST_F(BackupMenuTest, WritesTheCardIndexToTheChosenFileShowingItsProgress) {
  QString proposed;
  Recorder().dialogAnswers.push_back(ChooseFile(BackupFile(), &proposed));
  main->Menu_Backup->trigger();

  EXPECT_TRUE(proposed.endsWith("/Картотека " + QDate::currentDate().toString("yyyy-MM-dd") + ".backup"))
      << proposed.toStdString();
  const std::vector<int> shown = ProgressShown();
  // More than two values give the order check below something to prove, and the fatal assertion
  // keeps back() off an empty vector.
  ASSERT_GT(shown.size(), 2u);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), Value(db.DatabasePath(), "PRAGMA page_count")) << "every page copied";
  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(BackupFile())) << messages[0].text.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);

  // Nothing has made the folder restored/Data so far, so the restore has to create it.
  const QString restored = elsewhere.filePath(QStringLiteral("restored/Data/Baza.dat"));
  RestoreCardIndex(BackupFile(), {restored, elsewhere.filePath(QStringLiteral("restored/Data/data.dm"))}, false);
  EXPECT_EQ(Value(restored, "SELECT count(*) FROM GOST"), Value(db.DatabasePath(), "SELECT count(*) FROM GOST"));
}

TEST_F(BackupMenuTest, ACancelledFileChoiceOrAStoppedCopyWritesNothing) {
  // With no answer queued the file dialog counts as cancelled: it is recorded, but no progress
  // follows.
  main->Menu_Backup->trigger();
  EXPECT_EQ(Recorder().Count(TAsked::Dialog), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Progress), 0);

  Recorder().Clear();
  Recorder().dialogAnswers.push_back(ChooseFile(BackupFile()));
  Recorder().cancelProgressAt = 1;
  main->Menu_Backup->trigger();
  EXPECT_EQ(Recorder().Count(TAsked::Progress), 1);
  EXPECT_EQ(Recorder().Count(TAsked::Message), 0);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0) << "stopping is no error";
  // Hidden entries are listed too, so a partial copy left under a dotted name would fail the test.
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(BackupMenuTest, AFailedBackupShowsItsErrorAndNoWordOfSuccess) {
  Recorder().dialogAnswers.push_back(ChooseFile(elsewhere.filePath(QStringLiteral("no-such-folder/office.backup"))));
  main->Menu_Backup->trigger();
  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].text.contains(QStringLiteral("no-such-folder"))) << errors[0].text.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Message), 0);
}
// "Файл → Восстановить из резервной копии…" over the same card index, a backup of it made
// before some of its cards were deleted.
class RestoreMenuTest : public BackupMenuTest {
 protected:
  void SetUp() override {
    BackupMenuTest::SetUp();
    // Counted before the deletion below, so this is the number the backup holds and a restore must
    // bring back.
    cardsInBackup = Value(db.DatabasePath(), "SELECT count(*) FROM GOST");
    BackupCardIndex({db.DatabasePath(), db.Dir() + QStringLiteral("/Data/data.dm")}, BackupFile(), false);
    // Matches 1, 10 to 19, 100 to 199 and 1000 to 1999, which is 1 + 10 + 100 + 1000 = 1111 of the
    // 3000 generated cards.
    db.Exec(QStringLiteral("DELETE FROM GOST WHERE Name_GOST LIKE 'ГОСТ 1%'"));
    main->Menu_Kartoteka->trigger();
    QApplication::processEvents();
    // Drops what opening the window recorded, so the tests count just the events of the restore.
    Recorder().Clear();
  }
  // Answers the question before the restore, keeping its text.
  std::function<int(QDialog&)> AnswerRestore(bool yes) {
    return [this, yes](QDialog& dialog) {
      auto& box = dynamic_cast<QMessageBox&>(dialog);
      EXPECT_EQ(box.objectName(), QStringLiteral("RestoreQuestion"));
      question = box.text();
      return int(yes ? QMessageBox::Yes : QMessageBox::Cancel);
    };
  }
  int Windows() const { return int(main->ClientArea()->subWindowList().size()); }

  int cardsInBackup = 0;
  QString question;
};

TEST_F(RestoreMenuTest, TellsWhatTheBackupHoldsThenReplacesTheCardIndexAndOpensIt) {
  const int cardsNow = Value(db.DatabasePath(), "SELECT count(*) FROM GOST");
  // With equal counts the later checks could not tell a restored card index from an untouched one.
  ASSERT_LT(cardsNow, cardsInBackup);
  // Kept for its address alone: the window may be gone after the restore, so the pointer is
  // compared and not dereferenced.
  TKartoteka* before = Kartoteka;
  Recorder().dialogAnswers = {ChooseFile(BackupFile()), AnswerRestore(true)};
  main->Menu_Restore->trigger();

  EXPECT_TRUE(question.contains(QStringLiteral("сделана ") +
                                QFileInfo(BackupFile()).lastModified().toString(QStringLiteral("dd.MM.yyyy H:mm"))))
      << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("в ней %1 карточ").arg(cardsInBackup))) << question.toStdString();
  EXPECT_TRUE(question.contains(db.DatabasePath())) << "names the card index it replaces";
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
  EXPECT_EQ(Value(db.DatabasePath(), "SELECT count(*) FROM GOST"), cardsInBackup);
  const auto& forms = TForm::Forms();
  EXPECT_EQ(std::find(forms.begin(), forms.end(), before), forms.end()) << "the window on the card index before is closed";
  ASSERT_EQ(Windows(), 1);
  EXPECT_EQ(Kartoteka->Kolichestvo_GOSTOV->Caption(), QString::number(cardsInBackup)) << "the restored one opens";
  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(BackupFile())) << messages[0].text.toStdString();
}

TEST_F(RestoreMenuTest, ACancelOrAFileThatIsNoBackupChangesNothing) {
  const int cardsNow = Value(db.DatabasePath(), "SELECT count(*) FROM GOST");
  Recorder().dialogAnswers = {ChooseFile(BackupFile()), AnswerRestore(false)};
  main->Menu_Restore->trigger();
  // A text here proves that the question was reached and that the cancel came from it, not from
  // the file dialog.
  EXPECT_FALSE(question.isEmpty());
  EXPECT_EQ(Windows(), 1);

  const QString notABackup = elsewhere.filePath(QStringLiteral("copy.backup"));
  // A plain copy of the database is a readable SQLite file under a fitting name, yet it has to be
  // refused.
  ASSERT_TRUE(QFile::copy(db.DatabasePath(), notABackup));
  // No answer to the question is queued, since the file is turned down first.
  Recorder().dialogAnswers = {ChooseFile(notABackup)};
  main->Menu_Restore->trigger();
  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].text.contains(QStringLiteral("это не резервная копия картотеки"))) << errors[0].text.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Message), 0);
  EXPECT_EQ(Windows(), 1);
  EXPECT_EQ(Value(db.DatabasePath(), "SELECT count(*) FROM GOST"), cardsNow);
}
}  // namespace

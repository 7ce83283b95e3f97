/*
 * Takes the program through a start without a card index: creating one, opening an existing folder
 * or importing an old database. Scripted answers work the real widgets of the dialog, and
 * OfferFirstRun shows it again after a refused choice until one succeeds or the user cancels. The
 * tests then look at the outcome, the current folder, the files made and, in several cases, a main
 * window opened on them. The desktop folder, the settings file, the current folder and the
 * accepted account outlive a single test, so the fixture resets them around it. The import tests
 * pass in their own opener for the old file.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "Application.h"
#include "CardIndexSample.h"
#include "Child_Kartoteka.h"
#include "CountPanel.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "StoreServices.h"
#include "FirstRun.h"
#include "FirstRunDialog.h"
#include "Forma.h"
#include "RecordingInteraction.h"
#include "Schema.h"
#include "Sqlite.h"
#include "StatusBar.h"
#include "StatusPanel.h"
#include "WorkingFolder.h"
#include "Workgroup.h"

namespace {
// Leaves `action` at its default, which Choose treats as creation as long as it is neither Open
// nor Import. The password has exactly 8 characters, the shortest length the dialog takes.
TFirstRunChoice Create(bool demo) {
  TFirstRunChoice choice;
  choice.userName = QStringLiteral("office");
  choice.password = QStringLiteral("drawer-7");
  choice.demo = demo;
  return choice;
}

// Needs no name or password, because Choose types just the folder for this action.
TFirstRunChoice Open(const QString& folder) {
  TFirstRunChoice choice;
  choice.action = TFirstRunAction::Open;
  choice.folder = folder;
  return choice;
}

// Builds on Create(false), since an import makes a new account too and fills in the same name and
// password fields.
TFirstRunChoice Import(const QString& oldDatabase) {
  TFirstRunChoice choice = Create(false);
  choice.action = TFirstRunAction::Import;
  choice.oldDatabase = oldDatabase;
  return choice;
}

// Looks a widget up by type and object name. It uses EXPECT because the fatal ASSERT macros need a
// function returning void; callers use the result unchecked, so a renamed widget has to be renamed
// here as well.
template <class T>
T* Find(QDialog& dialog, const char* name) {
  T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

void Type(QDialog& dialog, const char* field, const QString& text) {
  // The field may come up filled in, so it is emptied first. The text then goes in as key events,
  // which lets the dialog react as it does to real typing.
  QLineEdit* line = Find<QLineEdit>(dialog, field);
  line->clear();
  QTest::keyClicks(line, text);
}

// The fields of the first run's dialog as it came up.
struct TShown {
  TFirstRunAction action = TFirstRunAction::Create;
  QString userName;
  QString password;
  QString folder;
  QString oldDatabase;
};

// Answers the first run's dialog as a user does: picks the way `choice` names, types its
// fields and presses "Продолжить" (nothing happens while the button is disabled). What the
// dialog showed first goes to `shown`.
std::function<int(QDialog&)> Choose(const TFirstRunChoice& choice, TShown* shown = nullptr) {
  // Copies `choice`, because the answer runs long after the temporary it was made from is gone.
  // `shown` is kept as a pointer, so its target must live until the dialog has been answered.
  return [choice, shown](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("FirstRunDialog"));
    // Has to come before the clicks and typing below, which overwrite what the dialog offered.
    if (shown) {
      shown->action = Find<QRadioButton>(dialog, "Open")->isChecked()     ? TFirstRunAction::Open
                      : Find<QRadioButton>(dialog, "Import")->isChecked() ? TFirstRunAction::Import
                                                                         : TFirstRunAction::Create;
      shown->userName = Find<QLineEdit>(dialog, "UserName")->text();
      shown->password = Find<QLineEdit>(dialog, "Password")->text();
      shown->folder = Find<QLineEdit>(dialog, "Folder")->text();
      shown->oldDatabase = Find<QLineEdit>(dialog, "OldDatabase")->text();
    }
    // These are object names of the radio buttons, not their visible labels.
    const char* way = choice.action == TFirstRunAction::Open     ? "Open"
                      : choice.action == TFirstRunAction::Import ? "Import"
                                                                 : "Create";
    Find<QRadioButton>(dialog, way)->click();
    if (choice.action == TFirstRunAction::Open) {
      Type(dialog, "Folder", choice.folder);
    } else {
      Type(dialog, "UserName", choice.userName);
      Type(dialog, "Password", choice.password);
      // Typed twice alike, so this helper cannot produce a mismatch; the test of differing
      // passwords fills in the fields itself.
      Type(dialog, "PasswordAgain", choice.password);
      if (choice.action == TFirstRunAction::Import) Type(dialog, "OldDatabase", choice.oldDatabase);
      // A click toggles the box, so it is made just when the state differs from the one wanted.
      if (Find<QCheckBox>(dialog, "Demo")->isChecked() != choice.demo) Find<QCheckBox>(dialog, "Demo")->click();
    }
    // On a disabled button the click does nothing and result() stays at 0, QDialog::Rejected, so a
    // refused entry reads as a cancel.
    Find<QPushButton>(dialog, "OK")->click();
    return dialog.result();
  };
}

// Answers the question before an import with warnings, keeping its text.
std::function<int(QDialog&)> AnswerWarnings(bool import, QString* text) {
  return [import, text](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    EXPECT_EQ(box.objectName(), QStringLiteral("ImportWarnings"));
    *text = box.text();
    return int(import ? QMessageBox::Yes : QMessageBox::No);
  };
}

// A table name cannot be bound as a parameter, so it is put into the query text; pass fixed names
// from the tests.
int Rows(const QString& database, const char* table) {
  TSqliteDatabase db(database, TSqliteDatabase::TMode::ReadOnly);
  return db.Value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
}

// The program started in an empty folder, with no card index anywhere: nothing in the
// desktop folder and no folder opened before.
class FirstRunTest : public ::testing::Test {
 protected:
  // Clears the shared state before the test as well as after it, so leftovers of an interrupted
  // run do no harm. The fatal assertion keeps the test body from running in the wrong folder.
  void SetUp() override {
    Recorder().Clear();
    ForgetEverything();
    previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started.path()));
  }
  void TearDown() override {
    // Leaves the temporary folder before the member `started` is destroyed and removes it.
    QDir::setCurrent(previousDir);
    ForgetEverything();
    StoreServices().accepted.reset();  // the account a first run made is the run's
  }
  // Deletes the folder DesktopFolder() names with all it contains, and the settings file, so that
  // no folder opened earlier is remembered. A folder or file that does not exist is no error.
  static void ForgetEverything() {
    QDir(DesktopFolder()).removeRecursively();
    QFile::remove(QSettings(QStringLiteral("Normfond"), QStringLiteral("Normfond")).fileName());
  }
  static QString DesktopDatabase() { return DesktopFolder() + QStringLiteral("/Data/Baza.dat"); }

  QTemporaryDir started;
  QString previousDir;
};

TEST_F(FirstRunTest, FindsNoCardIndexAndACancelCreatesNothing) {
  EXPECT_FALSE(EnterWorkingFolder());
  EXPECT_EQ(QDir::currentPath(), started.path());

  QString offeredFolder;
  Recorder().dialogAnswers.push_back([&offeredFolder](QDialog& dialog) {
    // The label is read while the dialog is still up; it ends with the folder a new card index
    // would go to.
    offeredFolder = Find<QRadioButton>(dialog, "Create")->text();
    Find<QPushButton>(dialog, "Cancel")->click();
    return dialog.result();
  });
  EXPECT_EQ(OfferFirstRun(), TFirstRunOutcome::Cancelled);
  EXPECT_EQ(Recorder().Count(TAsked::Dialog), 1);
  EXPECT_TRUE(offeredFolder.endsWith(DesktopFolder())) << offeredFolder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(DesktopFolder()));
  EXPECT_EQ(QDir(started.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(QDir::currentPath(), started.path());
}

TEST_F(FirstRunTest, CreatesACardIndexInTheDesktopFolderThatTheMainWindowOpens) {
  Recorder().dialogAnswers.push_back(Choose(Create(true)));
  ASSERT_EQ(OfferFirstRun(), TFirstRunOutcome::Created);

  // The current path comes back with symbolic links resolved, hence the canonical form on the
  // other side.
  EXPECT_EQ(QDir::currentPath(), QDir(DesktopFolder()).canonicalPath());
  EXPECT_TRUE(TWorkgroup::Load(DesktopFolder() + QStringLiteral("/Data/data.dm"))
                  .Verify(QStringLiteral("office"), QStringLiteral("drawer-7")));
  EXPECT_EQ(CheckDatabase(DesktopDatabase()), QStringList());
  const int cards = Rows(DesktopDatabase(), "GOST");
  EXPECT_GT(cards, 0) << "the demonstration cards were asked for";
  EXPECT_TRUE(Errors().empty());

  // Login requests go to the recorder for as long as this guard lives, that is to the end of the
  // test.
  const THookGuard login = AskLoginThroughTheInteraction();
  Recorder().loginAnswers.push_back(TCredentials{QStringLiteral("office"), QStringLiteral("drawer-7")});
  TMyForma window;
  window.show();
  window.Menu_Kartoteka->trigger();
  QApplication::processEvents();
  // Fatal, because the next line goes through the global Kartoteka, which needs an open window.
  ASSERT_EQ(window.ClientArea()->subWindowList().size(), 1);
  EXPECT_EQ(Kartoteka->Kolichestvo_GOSTOV->Caption(), QString::number(cards));
  EXPECT_TRUE(Errors().empty());
  TForm::DestroyAll();
}

TEST_F(FirstRunTest, ANewCardIndexWithoutTheDemonstrationIsEmptyAndFoundAtTheNextStart) {
  Recorder().dialogAnswers.push_back(Choose(Create(false)));
  ASSERT_EQ(OfferFirstRun(), TFirstRunOutcome::Created);
  EXPECT_EQ(Rows(DesktopDatabase(), "GOST"), 0);

  QTemporaryDir elsewhere;
  // Moves to a folder without a card index, so EnterWorkingFolder has to find the desktop one by
  // itself.
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  EXPECT_TRUE(EnterWorkingFolder());
  EXPECT_EQ(QDir::currentPath(), QDir(DesktopFolder()).canonicalPath());
  // Still the one dialog of the creation: entering the folder at the next start asks nothing.
  EXPECT_EQ(Recorder().Count(TAsked::Dialog), 1);
}

TEST_F(FirstRunTest, TheFolderItMakesGivesOtherUsersNoBitsWhateverTheUmask) {
  // A folder that was there before would keep its own permissions and prove nothing about the ones
  // set at creation.
  ASSERT_FALSE(QFileInfo::exists(DesktopFolder()));
  Recorder().dialogAnswers.push_back(Choose(Create(false)));
  // A umask of 0 takes no bits away: a folder made with mode 0777 would stay open to others, so
  // the check passes just when the program narrows the mode itself. The mask belongs to the whole
  // process and is put back before the assertion below, which may leave the test early.
  const mode_t before = ::umask(0);
  const TFirstRunOutcome outcome = OfferFirstRun();
  ::umask(before);
  ASSERT_EQ(outcome, TFirstRunOutcome::Created);
  for (const QString& folder : {DesktopFolder(), DesktopFolder() + QStringLiteral("/Data")})
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), 0)
        << folder.toStdString();
}

TEST_F(FirstRunTest, TheDialogTakesNoPasswordsThatDifferOrAreShorterThanEightCharacters) {
  struct Case {
    const char* password;
    const char* again;
    const char* missing;
  };
  // Each case breaks one rule alone. The first pair has 8 characters on both sides but differs in
  // the last; the second pair agrees but has 7.
  for (const Case& c : {Case{"drawer-7", "drawer-8", "Пароли не совпадают."},
                        Case{"drawer7", "drawer7", "Пароль должен быть не короче 8 знаков."}}) {
    QString missing;
    // Starts as true, so the check below also fails if the dialog is not shown at all.
    bool enabled = true;
    Recorder().dialogAnswers.push_back([&](QDialog& dialog) {
      Type(dialog, "UserName", QStringLiteral("office"));
      Type(dialog, "Password", QString::fromUtf8(c.password));
      Type(dialog, "PasswordAgain", QString::fromUtf8(c.again));
      missing = Find<QLabel>(dialog, "Missing")->text();
      enabled = Find<QPushButton>(dialog, "OK")->isEnabled();
      // Pressed although disabled, to show that the dialog does not close as accepted; the outcome
      // below is therefore Cancelled.
      Find<QPushButton>(dialog, "OK")->click();
      return dialog.result();
    });
    EXPECT_EQ(OfferFirstRun(), TFirstRunOutcome::Cancelled) << c.password;
    EXPECT_EQ(missing, QString::fromUtf8(c.missing));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(QFileInfo::exists(DesktopFolder()));
  }
}

TEST_F(FirstRunTest, AfterACreationTheCardIndexOpensWithoutAskingThePasswordAgain) {
  const THookGuard login = AskLoginThroughTheInteraction();
  // No login answer is queued: the account typed in this dialog has to be enough to open the
  // tables.
  Recorder().dialogAnswers.push_back(Choose(Create(true)));
  TMyForma window;
  window.show();
  // Finds no card index, so it brings up the first run's dialog and then opens the card window on
  // the new one, without a menu command.
  window.FindCardIndex();
  QApplication::processEvents();
  EXPECT_TRUE(Recorder().loginRequests.empty()) << "the password was typed in the first run's dialog";
  ASSERT_EQ(window.ClientArea()->subWindowList().size(), 1);
  EXPECT_TRUE(Kartoteka->ADOTable1->Active());
  EXPECT_EQ(Kartoteka->Kolichestvo_GOSTOV->Caption(), QString::number(Rows(DesktopDatabase(), "GOST")));
  EXPECT_EQ(window.StatusBar1->Panel(1)->Text(), QString());
  window.Menu_Kartoteka->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Recorder().loginRequests.empty()) << "and is kept for the run";
  EXPECT_TRUE(Errors().empty());
  TForm::DestroyAll();
}

TEST_F(FirstRunTest, WithoutACardIndexTheMainWindowSaysSoAndItsMenuOffersTheDialogAgain) {
  const QString kWayOut = QStringLiteral("Файл → Создать или открыть картотеку…");
  Recorder().dialogAnswers.push_back([](QDialog& dialog) {
    Find<QPushButton>(dialog, "Cancel")->click();
    return dialog.result();
  });
  TMyForma window;
  window.show();
  window.FindCardIndex();
  EXPECT_EQ(window.StatusBar1->Panel(1)->Text(), QStringLiteral("Картотека не открыта: ") + kWayOut);

  // The card window opens even without a database, and its data sets fail one after another, each
  // with its own error box.
  window.Menu_Kartoteka->trigger();
  QApplication::processEvents();
  std::vector<TAskedEvent> boxes;
  for (const TAskedEvent& e : Recorder().events)
    if (e.kind == TAsked::Message || e.kind == TAsked::Error) boxes.push_back(e);
  ASSERT_GE(boxes.size(), 6u) << "a box for each data set";
  for (const TAskedEvent& box : boxes) EXPECT_EQ(box.kind, TAsked::Error) << "no other box: " << box.text.toStdString();
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Could not find file"))) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.endsWith(kWayOut)) << "the first names the way out: " << boxes[0].text.toStdString();
  // Starts at 1, as the first box is the one that has to carry the hint.
  for (std::size_t i = 1; i < boxes.size(); ++i)
    EXPECT_FALSE(boxes[i].text.contains(kWayOut)) << boxes[i].text.toStdString();
  ASSERT_EQ(window.ClientArea()->subWindowList().size(), 1);

  Recorder().Clear();
  Application->HandleException(EDatabaseError(QStringLiteral("Another failure")));
  // The text gains a full stop but no hint, so the hint stays used up after the events were
  // cleared.
  EXPECT_EQ(Errors(), std::vector<QString>{QStringLiteral("Another failure.")}) << "the way out is named once";

  Recorder().Clear();
  Recorder().dialogAnswers.push_back([](QDialog& dialog) {
    Find<QPushButton>(dialog, "Cancel")->click();
    return dialog.result();
  });
  window.Menu_CreateOrOpen->trigger();
  EXPECT_EQ(Recorder().Count(TAsked::Dialog), 1);
  EXPECT_EQ(window.ClientArea()->subWindowList().size(), 1) << "a cancel leaves the windows open";

  QTemporaryDir existing;
  // Made behind the program's back in a folder of its own, so the menu command has something to
  // open.
  CreateCardIndex(existing.filePath(QStringLiteral("Data/Baza.dat")), existing.filePath(QStringLiteral("Data/data.dm")),
                  QStringLiteral("office"), QStringLiteral("pw"), TWorkgroup::Strength::Minimal);
  Recorder().dialogAnswers.push_back(Choose(Open(existing.path())));
  window.Menu_CreateOrOpen->trigger();
  QApplication::processEvents();
  // A window kept open would go on showing the folder left behind; the cancel above, by contrast,
  // changed no folder and closed nothing.
  EXPECT_TRUE(window.ClientArea()->subWindowList().isEmpty()) << "the windows on the folder before are closed";
  EXPECT_EQ(QDir::currentPath(), existing.path());
  EXPECT_EQ(window.StatusBar1->Panel(1)->Text(), QString());
  EXPECT_TRUE(Errors().empty());
  TForm::DestroyAll();
}

TEST_F(FirstRunTest, OpensAFolderWithACardIndexAfterOneWithoutAndWorksThereFromThen) {
  QTemporaryDir existing;
  CreateCardIndex(existing.filePath(QStringLiteral("Data/Baza.dat")), existing.filePath(QStringLiteral("Data/data.dm")),
                  QStringLiteral("office"), QStringLiteral("pw"), TWorkgroup::Strength::Minimal);
  QTemporaryDir empty;
  TShown again;
  // The first folder holds no card index, so the choice ends in an error and the dialog comes up
  // again. `again` records that second showing, where the action and folder typed before must
  // still stand.
  Recorder().dialogAnswers = {Choose(Open(empty.path())), Choose(Open(existing.path()), &again)};
  ASSERT_EQ(OfferFirstRun(), TFirstRunOutcome::Opened);

  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Errors()[0].contains(QStringLiteral("нет картотеки"))) << Errors()[0].toStdString();
  EXPECT_EQ(again.action, TFirstRunAction::Open);
  EXPECT_EQ(again.folder, empty.path()) << "offered again as typed";
  EXPECT_EQ(QDir::currentPath(), existing.path());
  EXPECT_FALSE(QFileInfo::exists(DesktopFolder()));
  // Turning a folder down must not leave a half-made card index in it.
  EXPECT_EQ(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

  // Back in the empty starting folder, the program can find the opened one just by having
  // remembered it.
  ASSERT_TRUE(QDir::setCurrent(started.path()));
  EXPECT_TRUE(EnterWorkingFolder());
  EXPECT_EQ(QDir::currentPath(), existing.path());
}

TEST_F(FirstRunTest, AFolderWithACardIndexItIsStartedInIsKept) {
  // Two card indexes exist here, one in the starting folder and one in the desktop folder; the
  // starting folder has to win.
  CreateCardIndex(started.filePath(QStringLiteral("Data/Baza.dat")), started.filePath(QStringLiteral("Data/data.dm")),
                  QStringLiteral("office"), QStringLiteral("pw"), TWorkgroup::Strength::Minimal);
  CreateCardIndex(DesktopDatabase(), DesktopFolder() + QStringLiteral("/Data/data.dm"), QStringLiteral("office"),
                  QStringLiteral("pw"), TWorkgroup::Strength::Minimal);
  EXPECT_TRUE(EnterWorkingFolder());
  EXPECT_EQ(QDir::currentPath(), started.path());
}

// The old card index, read from tables a test made instead of a Jet file.
class FirstRunImportTest : public FirstRunTest {
 protected:
  // Stands in for OpenJetFile as the opener given to OfferFirstRun. Just the exact name "old.mdb"
  // gets tables from memory; any other path goes to the real opener, so a missing file fails as it
  // would for a user.
  static std::unique_ptr<TJetSource> Sample(const QString& path, std::stop_token stop) {
    if (path != QLatin1String("old.mdb")) return OpenJetFile(path, stop);
    auto sample = std::make_unique<TMemorySource>(SampleCardIndex());
    // The row that provokes the import's warning: the tests look for its key 50 and its column in
    // the warning text.
    sample->Add(QStringLiteral("GOST"), {{QStringLiteral("ID_GOST"), 50},
                                         {QStringLiteral("Name_GOST"), QStringLiteral("ГОСТ Р ИСО 9001-2015 (с поправкой)")}});
    return sample;
  }
};

TEST_F(FirstRunImportTest, ImportsTheOldCardIndexOnceItsWarningsAreAccepted) {
  TShown afterMissing;
  QString declined, accepted;
  // Five answers for three rounds of the dialog. The missing file ends the first with an error,
  // the declined warnings end the second without one, and the third goes through.
  Recorder().dialogAnswers = {Choose(Import(started.filePath(QStringLiteral("none.mdb")))),
                              Choose(Import(QStringLiteral("old.mdb")), &afterMissing),
                              AnswerWarnings(false, &declined),
                              Choose(Import(QStringLiteral("old.mdb"))),
                              AnswerWarnings(true, &accepted)};
  ASSERT_EQ(OfferFirstRun(&Sample), TFirstRunOutcome::Created);

  ASSERT_EQ(Errors().size(), 1u) << "the missing file, and nothing for the warnings turned down";
  EXPECT_TRUE(Errors()[0].contains(QStringLiteral("none.mdb"))) << Errors()[0].toStdString();
  EXPECT_EQ(afterMissing.action, TFirstRunAction::Import);
  EXPECT_EQ(afterMissing.userName, QStringLiteral("office"));
  EXPECT_EQ(afterMissing.oldDatabase, started.filePath(QStringLiteral("none.mdb")));
  EXPECT_EQ(afterMissing.password, QString()) << "a password is never offered back";
  EXPECT_TRUE(declined.contains(QStringLiteral("GOST, key 50, Name_GOST"))) << declined.toStdString();
  // The second attempt reads the same file and must warn in the same words, so the declined one
  // has left no trace.
  EXPECT_EQ(accepted, declined);
  // An empty queue shows that every step asked its question and none was skipped.
  EXPECT_TRUE(Recorder().dialogAnswers.empty());

  EXPECT_EQ(Rows(DesktopDatabase(), "GOST"), 3);
  EXPECT_EQ(Rows(DesktopDatabase(), "Izmeneniya"), 2);
  EXPECT_EQ(QDir::currentPath(), QDir(DesktopFolder()).canonicalPath());
  TSqliteDatabase db(DesktopDatabase(), TSqliteDatabase::TMode::ReadOnly);
  EXPECT_EQ(db.Value(QStringLiteral("SELECT count(*) FROM Istoriya_Izmeneniy WHERE Polzovatel = 'office' AND "
                                    "instr(Znacheniya, ?) > 0"),
                     {QFileInfo(QStringLiteral("old.mdb")).absoluteFilePath()})
                .toInt(),
            1)
      << "the one entry saying which old file the cards came from";
}

TEST_F(FirstRunImportTest, TheNextStartsLoginBoxProposesTheAccountAFirstRunMade) {
  // `choice` is a copy, so its name can be changed here. Both ways of making an account run
  // through the same steps.
  for (TFirstRunChoice choice : {Create(false), Import(QStringLiteral("old.mdb"))}) {
    ForgetEverything();
    // Differs from the name the other tests use, so a fixed proposal could not pass.
    choice.userName = QStringLiteral("registrar");
    QString warnings;
    // The second answer serves the import; a plain creation has no old file to warn about.
    Recorder().dialogAnswers = {Choose(choice), AnswerWarnings(true, &warnings)};
    ASSERT_EQ(OfferFirstRun(&Sample), TFirstRunOutcome::Created);
    Recorder().Clear();

    StoreServices().accepted.reset();  // the next start: no account accepted yet
    const THookGuard login = AskLoginThroughTheInteraction();
    Recorder().loginAnswers.push_back(TCredentials{choice.userName, choice.password});
    TMyForma window;
    window.show();
    window.FindCardIndex();
    window.Menu_Kartoteka->trigger();
    QApplication::processEvents();
    // One request for both the search and the menu command: once accepted, the account is not
    // asked for again.
    ASSERT_EQ(Recorder().loginRequests.size(), 1u);
    EXPECT_EQ(Recorder().loginRequests[0].proposedName, choice.userName) << int(choice.action);
    EXPECT_TRUE(Kartoteka->ADOTable1->Active());
    EXPECT_TRUE(Errors().empty());
    // Closes the forms of this pass, so the next one starts without windows on a folder about to
    // be deleted.
    TForm::DestroyAll();
  }
}
}  // namespace

namespace {
// An old file whose reading runs on until it is told to stop (or gives up after a while,
// so that a reading nobody stops fails the test instead of hanging it).
class TReadingThatRunsOn : public TJetSource {
 public:
  // Copies of a stop token share one state, so the token kept here sees a stop requested elsewhere
  // later.
  explicit TReadingThatRunsOn(std::stop_token stop) : stop_(std::move(stop)) {}
  QString Name() const override { return QStringLiteral("slow.mdb"); }
  // Checks the token every 10 ms, at most 5000 / 10 = 500 times, so it gives up after about five
  // seconds. It leaves by an exception either way: EAbort after a stop, which the test expects to
  // pass without an error box, or a database error that the test's check for errors catches.
  QStringList TableNames() const override {
    for (int waited = 0; waited < 5000; waited += 10) {
      if (stop_.stop_requested()) throw EAbort();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw EDatabaseError(QStringLiteral("the reading was never stopped"));
  }
  // Empty, as TableNames does not return any table to ask about.
  QVector<TJetColumn> Columns(const QString&) const override { return {}; }
  void ReadRows(const QString&, const TJetRowBatch&) const override {}

 private:
  std::stop_token stop_;
};

TEST_F(FirstRunImportTest, StopInTheProgressWindowEndsTheReadingAndCreatesNothing) {
  Recorder().cancelProgressAt = 3;
  // The stopped import leads back to the first run's dialog, so a second answer is needed to
  // cancel it and end OfferFirstRun.
  Recorder().dialogAnswers = {Choose(Import(QStringLiteral("slow.mdb"))), [](QDialog& dialog) {
                                Find<QPushButton>(dialog, "Cancel")->click();
                                return dialog.result();
                              }};
  // Ignores the path and hands the token on; without it the reading could not learn of the stop
  // and would run into its time limit.
  EXPECT_EQ(OfferFirstRun([](const QString&, std::stop_token stop) {
              return std::make_unique<TReadingThatRunsOn>(std::move(stop));
            }),
            TFirstRunOutcome::Cancelled);
  // Errors()[0] is evaluated just when the expectation fails, and then the list has a first entry.
  EXPECT_TRUE(Errors().empty()) << Errors()[0].toStdString();
  EXPECT_GE(Recorder().Count(TAsked::Progress), 4) << "the window went on answering while the file was read";
  EXPECT_TRUE(Recorder().dialogAnswers.empty()) << "the first run's dialog was offered again";
  EXPECT_FALSE(QFileInfo::exists(DesktopFolder()));
}
}  // namespace

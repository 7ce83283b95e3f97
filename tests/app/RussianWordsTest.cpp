/*
 * Checks that the desktop program words its messages in Russian, apart from a few described texts
 * that must stay English. Each test provokes a failure, a notice or a box, collects its texts and
 * passes them to Russian(), which rejects stray Latin words. Texts come from the recorder, from
 * exceptions caught by MessageOf, or from real widgets and message boxes read by ShownTexts and
 * BoxTexts. The language is a setting of the whole process, so the fixture switches it before the
 * window is set up and back to English afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>

#include <sqlite3.h>

#include "Application.h"
#include "CardIndexSample.h"
#include "Child_Kartoteka.h"
#include "Credentials.h"
#include "DBEdit.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "JetImport.h"
#include "JetReader.h"
#include "LoginDialog.h"
#include "NetworkShare.h"
#include "MemorySource.h"
#include "QtInteraction.h"
#include "RussianSpeech.h"
#include "Schema.h"
#include "SqliteError.h"
#include "Store.h"
#include "TableFields.h"
#include "TestDatabase.h"
#include "Wording.h"

namespace {
// Names a Russian text may carry as they stand: programs, products, keys.
const QStringList kNames{"normfond-admin check", "normfond-admin", "Normfond.PostgreSQL", "PostgreSQL", "SQLite", "Esc",
                         "Access", "Office", "Jet", "mdb", "like", "is"};

// True when `text` is worded in Russian: Cyrillic words and no Latin word beside the names
// it may carry and what it quotes in «».
bool Russian(QString text) {
  // Quoted parts go first, since paths and user data in them may be Latin: "Не найден файл
  // «/x/Baza.dat»" is judged as "Не найден файл ".
  text.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
  // Longer names must stand before the shorter ones they contain. Were "normfond-admin" removed
  // ahead of "normfond-admin check", the word "check" would remain and fail the text.
  for (const QString& name : kNames) text.remove(name);
  // At least one Cyrillic letter is required, so an empty text or one of digits alone does not
  // count as Russian. Ё and ё lie outside the А-я ranges in Unicode and are listed separately.
  return text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))) &&
         !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// True for a text the platform gives as it stands, in the error box's form (full stop added).
bool Described(const QString& text) {
  return text == QStringLiteral("Cannot perform this operation on a closed dataset.");
}

// The texts of the widgets a window shows: its caption, labels and buttons.
QStringList ShownTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  // Empty labels are skipped because Russian() rejects an empty text. Buttons are not filtered, so
  // one without a caption would fail the test that reads it.
  for (auto* label : window->findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts << label->text();
  for (auto* button : window->findChildren<QAbstractButton*>()) texts << button->text();
  return texts;
}

// The desktop program as it starts on a Russian desktop; the English of normfond-admin again
// after each test.
class RussianWordsTest : public FrameFixture<TMyForma> {
 protected:
  void SetUp() override {
    // Comes before the base SetUp so that the language is already Russian when the frame is set
    // up. The result can be null when Qt's translations are not installed, which is why TearDown
    // tests it.
    toolkit = SpeakRussian(QLocale(QLocale::Russian, QLocale::Russia));
    FrameFixture::SetUp();
  }
  void TearDown() override {
    // The frame goes first, while Russian is still in force. The translator belongs to this
    // fixture and is taken out of the application before it is deleted, and the recorder is
    // cleared last so that events from the teardown do not reach the next test.
    FrameFixture::TearDown();
    SetLanguage(TLanguage::English);
    if (toolkit) QCoreApplication::removeTranslator(toolkit);
    delete toolkit;
    Recorder().Clear();
  }
  // Opens a card index window through the menu and gives back the error boxes it showed.
  std::vector<QString> OpenCardIndexErrors() {
    Recorder().Clear();
    main->Menu_Kartoteka->trigger();
    QApplication::processEvents();
    return Errors();
  }
  // Runs `show`, which opens a modal box, and gives back the texts of that box, answered by
  // the button `pick` chooses.
  static QStringList BoxTexts(const std::function<void()>& show,
                              const std::function<QAbstractButton*(QMessageBox*)>& pick) {
    QStringList texts;
    QObject answering;
    // show() blocks in the box's own event loop, so the answer is queued beforehand. The zero
    // timer fires inside that loop, reads the box and clicks a button, which closes it and lets
    // show() return. The answering object is the timer's context: if show() returns without
    // running a loop, its destruction cancels the call, which would otherwise use locals that are
    // gone.
    QTimer::singleShot(0, &answering, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The title is put first on purpose: a caller can leave it out with mid(1).
      texts << box->windowTitle() << box->text() << box->informativeText();
      for (QAbstractButton* b : box->buttons()) texts << b->text();
      pick(box)->click();
    });
    show();
    return texts;
  }

  QTranslator* toolkit = nullptr;
};

TEST_F(RussianWordsTest, EveryFailureOfTheStoreIsWordedInRussian) {
  const QString path = QStringLiteral("/home/anna/Картотека/Data/Baza.dat");
  for (const int rc : {SQLITE_BUSY, SQLITE_LOCKED, SQLITE_READONLY, SQLITE_FULL, SQLITE_IOERR, SQLITE_NOTADB,
                       SQLITE_CORRUPT, SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_ERROR}) {
    // The detail handed in is itself Cyrillic, so a message that repeats it is not failed for that
    // part.
    const QString message = SqliteError(path, rc, QStringLiteral("сбой"), 0).Message();
    EXPECT_TRUE(Russian(message)) << rc << ": " << message.toStdString();
  }
  for (const QString& message : {ReadOnlyFileMessage(path), RowChangedMessage(), ELoginCancelled().Message()})
    EXPECT_TRUE(Russian(message)) << message.toStdString();
  EXPECT_TRUE(RowChangedMessage().contains(QStringLiteral("Нажмите Esc")));

  // Needs no switch back at the end, because TearDown sets English anyway.
  SetLanguage(TLanguage::English);
  EXPECT_EQ(SqliteError(path, SQLITE_FULL, QString(), 0).Message(),
            QStringLiteral("The disk holding the database '%1' is full; changes cannot be saved").arg(path))
      << "normfond-admin words the same failure in English";
}

TEST_F(RussianWordsTest, ACardIndexThatCannotOpenSaysWhyInRussian) {
  {
    // Lives in its own block so that it is destroyed before the second database is set up.
    TestDatabase missing(false);
    const std::vector<QString> errors = OpenCardIndexErrors();
    ASSERT_GE(errors.size(), 6u) << "a box for each data set";
    for (const QString& e : errors) EXPECT_TRUE(Russian(e) || Described(e)) << e.toStdString();
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Не найден файл"))) << errors.front().toStdString();
  }
  // Removes the forms left by the first half, so that the second opening starts without them.
  TForm::DestroyAll();
  TestDatabase db;
  // The database file stays and just the workgroup file goes, so this half reaches a different
  // failure from the missing database above.
  ASSERT_TRUE(QFile::remove(db.Dir() + QStringLiteral("/Data/data.dm")));
  const THookGuard login = AskLoginThroughTheInteraction();
  const std::vector<QString> errors = OpenCardIndexErrors();
  ASSERT_FALSE(errors.empty());
  for (const QString& e : errors) EXPECT_TRUE(Russian(e) || Described(e)) << e.toStdString();
}

// The message `fail` throws, or a test failure when it throws nothing.
QString MessageOf(const std::function<void()>& fail) {
  // Catches Exception alone; anything else thrown escapes and fails the test. When nothing is
  // thrown, the empty result is also refused by Russian(), so the caller reports which case it
  // was.
  try {
    fail();
  } catch (const Exception& e) {
    return e.Message();
  }
  ADD_FAILURE() << "nothing was refused";
  return {};
}

// The table `table` of the test's card index, open with its declared fields.
std::unique_ptr<TADOTable> OpenTable(const char* table) {
  auto dataSet = std::make_unique<TADOTable>();
  dataSet->ConnectionString = TestDatabase::ConnectionString();
  dataSet->TableName = QString::fromLatin1(table);
  // The fields are declared for the named table before Open, so the data set opens with them
  // already in place.
  DeclareTableFields(dataSet.get(), dataSet->TableName);
  dataSet->Open();
  return dataSet;
}

TEST_F(RussianWordsTest, TheDataSetsAndTheFiltersRefusalsAreRussian) {
  TestDatabase db;
  const auto departments = OpenTable("Podrazdeleniya");
  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  // The cases share one data set and depend on their order: the delete needs the table still
  // empty, and later cases first undo what an earlier one left behind.
  const Case cases[] = {
      {"an empty data set's delete", [&] { departments->Delete(); }},
      {"a read-only field's change",
       [&] {
         // Append gives the field a row to be written to, so that the refusal comes from the
         // read-only flag and not from the lack of a record.
         departments->Append();
         TField* name = departments->FieldByName(QStringLiteral("Name_Podrazdeleniya"));
         name->SetReadOnly(true);
         name->SetValue(QStringLiteral("Отдел"));
       }},
      {"a filter that cannot be read",
       [&] {
         // Drops the row that the previous case left half entered, before the filter is tried.
         departments->Cancel();
         departments->SetFilter(QStringLiteral("Name_Podrazdeleniya like"));
         departments->SetFiltered(true);
       }},
      {"a filter's stray character",
       [&] {
         departments->SetFiltered(false);
         departments->SetFilter(QStringLiteral("Name_Podrazdeleniya = ?"));
         departments->SetFiltered(true);
       }},
      {"a sort order that cannot be read", [&] { departments->SetIndexFieldNames(QStringLiteral("Name_Podrazdeleniya UP")); }},
      {"an unknown store", [&] {
         TADOTable other;
         other.ConnectionString = QStringLiteral("Provider=Chto-to;Data Source=x");
         other.TableName = QStringLiteral("Podrazdeleniya");
         other.Open();
       }},
  };
  for (const Case& c : cases) {
    const QString message = MessageOf(c.fail);
    EXPECT_TRUE(Russian(message)) << c.what << ": " << message.toStdString();
  }
}

TEST_F(RussianWordsTest, TheOldDatabasesAndTheNewCardIndexsRefusalsAreRussian) {
  QTemporaryDir folder;
  const QString notJet = folder.filePath(QStringLiteral("old.mdb"));
  QFile file(notJet);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file exists and has content, but not that of a Jet database, which keeps this case apart
  // from the missing file below.
  file.write(QByteArray(4096, 'x'));
  file.close();
  const QString database = folder.filePath(QStringLiteral("Data/Baza.dat"));
  const QString workgroup = folder.filePath(QStringLiteral("Data/data.dm"));
  // This first creation must succeed; the last case repeats it with the same paths and expects to
  // be refused.
  CreateCardIndex(database, workgroup, QStringLiteral("office"), QStringLiteral("drawer-7"),
                  TWorkgroup::Strength::Minimal);
  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"a file that is no Jet database", [&] { TJetReader reader(notJet); }},
      {"a Jet database that is not there", [&] { TJetReader reader(folder.filePath(QStringLiteral("none.mdb"))); }},
      {"a card index made over one",
       [&] {
         CreateCardIndex(database, workgroup, QStringLiteral("office"), QStringLiteral("drawer-7"),
                         TWorkgroup::Strength::Minimal);
       }},
  };
  for (const Case& c : cases) {
    const QString message = MessageOf(c.fail);
    EXPECT_TRUE(Russian(message)) << c.what << ": " << message.toStdString();
  }

  TMemorySource old = SampleCardIndex();
  old.Add(QStringLiteral("GOST"), {{QStringLiteral("ID_GOST"), 50},
                                  {QStringLiteral("Name_GOST"), QStringLiteral("ГОСТ Р ИСО 9001-2015 (с поправкой)")}});
  const TJetImport import(old, [](const QString&) {});
  // Without a warning the loop below would pass having checked nothing.
  ASSERT_FALSE(import.Warnings().isEmpty());
  // The card index's own names (tables, columns) stand in the warnings as they are.
  static const QRegularExpression names(QStringLiteral("\\b[A-Z][A-Za-z]*(_[A-Za-z]+)*\\b"));
  for (const TImportWarning& warning : import.Warnings()) {
    // remove() changes the string in place, so it works on a copy of the warning's text. Names
    // such as ID_GOST or Name_GOST are cut out, while a Latin word in lower case stays and fails
    // the check.
    EXPECT_TRUE(Russian(QString(warning.row).remove(names))) << warning.Line().toStdString();
    EXPECT_TRUE(Russian(QString(warning.problem).remove(names))) << warning.Line().toStdString();
  }
}

TEST_F(RussianWordsTest, AValueAnotherProgramStoredSaysWhyItCannotBeChangedInRussian) {
  TestDatabase db;
  // Plain SQL puts a text that is not a date into the date column, past the program's own fields.
  db.Exec("INSERT INTO GOST (Name_GOST, Data_GOST) VALUES ('ГОСТ 1', 'до 2025 г.')");
  const THookGuard login = AskLoginThroughTheInteraction();
  ASSERT_TRUE(OpenCardIndexErrors().empty());
  ASSERT_TRUE(Kartoteka->DBEdit_Data->ShowsForeignValue());
  EXPECT_TRUE(Russian(Kartoteka->DBEdit_Data->toolTip())) << Kartoteka->DBEdit_Data->toolTip().toStdString();
  // The new text is a well-formed date, so the refusal is due to the value already stored and not
  // to the one entered.
  const QString changed = MessageOf([] { Kartoteka->ADOTable1->FieldByName(QStringLiteral("Data_GOST"))->SetText(QStringLiteral("01.01.2020")); });
  EXPECT_TRUE(Russian(changed)) << changed.toStdString();
}

TEST_F(RussianWordsTest, AnErrorOfNoKnownKindIsShownInRussian) {
  Recorder().Clear();
  // An int is neither an Exception nor a std::exception, so it can be caught just by a handler for
  // anything at all.
  Guarded([] { throw 17; });
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Russian(Errors()[0])) << Errors()[0].toStdString();
}

TEST_F(RussianWordsTest, TheNetworkShareNoticeIsRussian) {
  TestDatabase db;
  {
    // The probe reports every path as a network share, so the notice appears without a real one.
    const THookGuard share = SetNetworkShareProbe([](const QString&) { return true; });
    EXPECT_TRUE(OpenCardIndexErrors().empty());
  }
  // The notice is a message and not an error: the card index opens with no error box and exactly
  // one message.
  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Russian(messages[0].text)) << messages[0].text.toStdString();
}

TEST_F(RussianWordsTest, TheLoginBoxIsRussianAndSaysARefusalInRussian) {
  // The second value marks the request as following a refusal, so the box opens with its refusal
  // line. It is shown with show(), which does not block, and can be read at once.
  TLoginDialog dialog(TLoginRequest{QStringLiteral("anna"), true});
  dialog.show();
  const QStringList texts = ShownTexts(&dialog);
  EXPECT_TRUE(texts.contains(QStringLiteral("Имя учётной записи или пароль не приняты.")));
  for (const QString& text : texts) EXPECT_TRUE(Russian(text)) << text.toStdString();
}

TEST_F(RussianWordsTest, TheClosingQuestionIsRussian) {
  TQtInteraction interaction;
  const QStringList texts =
      BoxTexts([&] { interaction.ConfirmDiscard(QStringLiteral("normfond"), RowChangedMessage()); },
               [](QMessageBox* box) { return box->escapeButton(); });
  // Title, text and informative text make three entries, so five means at least two buttons to
  // choose from.
  ASSERT_GE(texts.size(), 5);
  // The title is the program's name in Latin letters, which is not among kNames, so it is left
  // out.
  for (const QString& text : texts.mid(1)) EXPECT_TRUE(Russian(text)) << text.toStdString();
}

TEST_F(RussianWordsTest, TheDescribedTextsOfThePlatformStandUnderTheTranslations) {
  // Without the translator the English texts would stand anyway and the test would prove nothing.
  ASSERT_NE(toolkit, nullptr) << "Qt's Russian translations (qt6-translations-l10n) are installed";
  TQtInteraction interaction;
  const QStringList asked = BoxTexts([&] { interaction.ConfirmDelete(); },
                                     [](QMessageBox* box) { return box->button(QMessageBox::Cancel); });
  EXPECT_TRUE(asked.contains(QStringLiteral("Delete record?")));
  EXPECT_TRUE(asked.contains(QStringLiteral("OK")) && asked.contains(QStringLiteral("Cancel")))
      << asked.join(QLatin1Char('|')).toStdString();
  const QStringList shown =
      BoxTexts([&] { interaction.ShowError(QStringLiteral("normfond"), QStringLiteral("Cannot perform this operation on a closed dataset")); },
               [](QMessageBox* box) { return box->button(QMessageBox::Ok); });
  EXPECT_TRUE(shown.contains(QStringLiteral("Cannot perform this operation on a closed dataset")));
  EXPECT_TRUE(shown.contains(QStringLiteral("OK"))) << shown.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(main->N4->title(), QStringLiteral("Help"));
}

TEST_F(RussianWordsTest, TheToolkitsOwnMenusSpeakRussian) {
  QLineEdit edit;
  // The caller owns the menu that createStandardContextMenu returns, so it is held in a
  // unique_ptr.
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  // An action's text can carry a mnemonic mark and, after a tab, its shortcut: "&Вставить\tCtrl+V"
  // becomes "Вставить". Left in, "Ctrl" would count as a Latin word.
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
  ASSERT_FALSE(items.isEmpty());
  for (const QString& item : items) EXPECT_TRUE(Russian(item)) << item.toStdString();
}
}  // namespace

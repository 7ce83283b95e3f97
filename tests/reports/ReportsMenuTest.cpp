/*
 * Drives the report commands of the main window the way a user does and checks the files, dialogs
 * and messages that result. A test opens card index windows, queues its replies in
 * Recorder().dialogAnswers, then triggers the command; the replies run inside trigger(), so they
 * must be queued beforehand. Afterwards the test reads back the written file and the events the
 * recorder kept. Where a file dialog opens from inside a preview, the preview's own reply queues
 * the next one.
 */
#include "CardIndexFixture.h"
#include "KartotekaFixture.h"
#include "Readers.h"
#include "Typing.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>

namespace {
// Object names of the report actions, as findChild() looks them up; a command missing here escapes
// the enabled-state test.
const char* const kCommands[] = {"Menu_ExportList", "Menu_CardReport", "Menu_CopyRegister", "Menu_DocumentList",
                                 "Menu_Expiring"};

// An answer to the file dialog: the user picks `path` (and, for an export, the kind of file).
std::function<int(QDialog&)> ChooseFile(const QString& path, int filter = 0) {
  // Captures by value, since the reply runs after ChooseFile() has returned. The reference cast
  // throws if some other dialog takes this reply.
  return [path, filter](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    // Index 1 is the CSV filter in these tests; an index past the end selects an empty filter
    // name.
    files.selectNameFilter(files.nameFilters().value(filter));
    files.selectFile(path);
    return int(QDialog::Accepted);
  };
}

// An answer to the replace question, keeping its text.
std::function<int(QDialog&)> AnswerReplace(bool yes, QString* text) {
  // `text` is kept as a pointer, so the caller's string must outlive the dialog.
  return [yes, text](QDialog& dialog) {
    *text = dynamic_cast<QMessageBox&>(dialog).text();
    return int(yes ? QMessageBox::Yes : QMessageBox::No);
  };
}

// A file that can't be opened reads as empty, so comparing with known content also fails when the
// file is gone.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main window over the filled card index; card index windows open through its menu.
class ReportsMenuTest : public KartotekaTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because filling the card index needs its `db`.
    KartotekaTest::SetUp();
    FillCardIndex(*db, today);
  }
  void TearDown() override {
    // The recorder is cleared last, so that events from closing the windows don't reach the next
    // test.
    KartotekaTest::TearDown();
    Recorder().Clear();
  }
  QAction* Command(const char* name) const { return main->findChild<QAction*>(QString::fromLatin1(name)); }
  QString OutPath(const QString& name) const { return out.Path(name); }
  QStringList OutFiles() const { return out.Files(); }
  // What the window's list shows, top to bottom, read off its grid.
  static QStringList GridDesignations(TKartoteka* w) {
    QStringList names;
    // Reading through the view's own model gives the rows as filtered and sorted on screen, not as
    // stored.
    QAbstractItemModel* model = w->DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r) names.append(model->index(r, 0).data().toString());
    return names;
  }
  // The first column of an exported sheet below its header.
  static QStringList SheetDesignations(const QString& path) {
    QStringList names;
    const TSheet sheet = ReadXlsx(path);
    // Row 0 is the header; a sheet with nothing below it gives an empty list.
    for (int r = 1; r < sheet.rows.size(); ++r) names.append(sheet.rows[r][0].value);
    return names;
  }
  int DialogsNamed(const QString& name) const {
    int n = 0;
    for (const TAskedEvent& e : Recorder().Of(TAsked::Dialog)) n += e.text == name;
    return n;
  }

  TOutputFolder out;
  // One date for both the sample cards and the expected file name.
  const QDate today = QDate::currentDate();
};

TEST_F(ReportsMenuTest, TheMenuSitsBetweenTheReferenceListsAndHelp) {
  QStringList menus;
  for (QAction* a : main->menuBar()->actions()) menus.append(a->text());
  EXPECT_EQ(menus, (QStringList{"Файл", "Картотека", "Справочники", "Отчёты", "Help"}));
  auto* reports = main->findChild<QMenu*>("Menu_Reports");
  ASSERT_NE(reports, nullptr);
  QStringList items;
  // Pairing name with caption catches two captions swapped between commands as well as a changed
  // order.
  for (QAction* a : reports->actions()) items.append(a->objectName() + ":" + a->text());
  EXPECT_EQ(items, (QStringList{"Menu_ExportList:Экспорт списка…", "Menu_CardReport:Карточка документа",
                                "Menu_CopyRegister:Реестр выданных копий", "Menu_DocumentList:Перечень документов",
                                "Menu_Expiring:Истекающие сроки действия"}));
}

TEST_F(ReportsMenuTest, TheCommandsAreEnabledExactlyWhileACardIndexWindowIsOpen) {
  // True when all the commands share the given state. A mixed state fails for both true and false,
  // so allEnabled(false) is not the negation of allEnabled(true).
  const auto allEnabled = [this](bool enabled) {
    for (const char* name : kCommands)
      if (Command(name)->isEnabled() != enabled) return false;
    return true;
  };
  EXPECT_TRUE(allEnabled(false));
  TKartoteka* first = OpenWindow();
  EXPECT_TRUE(allEnabled(true));
  TKartoteka* second = OpenWindow();
  EXPECT_TRUE(allEnabled(true));
  second->Close();
  // `Kartoteka` becomes null once the second window is gone, although the first is still open. The
  // commands must stay enabled then, so their state can't hang on that pointer alone.
  EXPECT_TRUE(QTest::qWaitFor([] { return Kartoteka == nullptr; }));
  EXPECT_TRUE(allEnabled(true));
  first->Close();
  // Waits because the window's closing may take effect only after events have been processed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return allEnabled(false); }));
  Command("Menu_DocumentList")->trigger();
  EXPECT_EQ(Recorder().Count(TAsked::Dialog), 0) << "a disabled command asks nothing";
}

TEST_F(ReportsMenuTest, TheExportHoldsWhatTheNewestWindowShowsInItsOrder) {
  // This older window stays unfiltered, so an export taken from it would hold other rows than
  // `shown`.
  OpenWindow();
  TKartoteka* w = OpenWindow();
  Focus(w->Edit1);
  TypeText("ГОСТ");
  QHeaderView* titles = w->DBGrid1->horizontalHeader();
  // Two clicks on the first column's title leave it in descending order; the point lies 10 pixels
  // inside the section, clear of its edge.
  for (int click = 0; click < 2; ++click)
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
  const QStringList shown = GridDesignations(w);
  // Numbers inside a designation compare by value: descending, 12.1.004 stands before 2.105,
  // whereas plain text order would put "2" ahead of "12".
  ASSERT_EQ(shown, (QStringList{"ГОСТ Р 51000.4-2011", "ГОСТ 12.1.004-91", "ГОСТ 2.105-95"}));

  Recorder().dialogAnswers.push_back(ChooseFile(OutPath("list.xlsx")));
  Command("Menu_ExportList")->trigger();
  EXPECT_EQ(SheetDesignations(OutPath("list.xlsx")), shown);

  Recorder().dialogAnswers.push_back(ChooseFile(OutPath("list"), 1));
  Command("Menu_ExportList")->trigger();
  const auto records = ReadCsv(OutPath("list.csv"));
  // The header plus the three filtered cards.
  ASSERT_EQ(records.size(), 4) << "the CSV filter gives a name without suffix its own";
  EXPECT_EQ(records[1][0], shown[0]);
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 2u) << "each export says where its file went";
  EXPECT_EQ(messages[0].text, "Список записан в файл " + OutPath("list.xlsx") + ".");
  EXPECT_EQ(messages[1].text, "Список записан в файл " + OutPath("list.csv") + ".");
}

TEST_F(ReportsMenuTest, TheFileDialogProposesADatedNameAndACancelWritesNothing) {
  OpenWindow();
  QString proposed;
  // Reads the proposal before rejecting; value(0) gives an empty string if nothing was proposed,
  // which fails the check below.
  Recorder().dialogAnswers.push_back([&proposed](QDialog& dialog) {
    proposed = dynamic_cast<QFileDialog&>(dialog).selectedFiles().value(0);
    return int(QDialog::Rejected);
  });
  Command("Menu_ExportList")->trigger();
  EXPECT_TRUE(proposed.endsWith("/Картотека " + today.toString("yyyy-MM-dd") + ".xlsx")) << proposed.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Progress), 0);
  EXPECT_TRUE(OutFiles().isEmpty());
}

TEST_F(ReportsMenuTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  OpenWindow();
  const QString path = OutPath("list.csv");
  {
    // The inner block closes the file, so "old" is on disk before the command looks at it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  QString question;
  Recorder().dialogAnswers = {ChooseFile(path, 1), AnswerReplace(false, &question)};
  Command("Menu_ExportList")->trigger();
  EXPECT_EQ(question, "Файл «list.csv» уже существует.\nЗаменить его?");
  EXPECT_EQ(ReadBytes(path), "old");
  // No progress recorded means the refusal came before any writing began.
  EXPECT_EQ(Recorder().Count(TAsked::Progress), 0);

  Recorder().dialogAnswers = {ChooseFile(path, 1), AnswerReplace(true, &question)};
  Command("Menu_ExportList")->trigger();
  // The header and four cards have taken the place of "old"; the folder check below also shows
  // that no helper file stayed behind.
  EXPECT_EQ(ReadCsv(path).size(), 5);
  EXPECT_EQ(OutFiles(), QStringList{"list.csv"});
}

TEST_F(ReportsMenuTest, ACancelledExportLeavesNoFileAndShowsNothing) {
  OpenWindow();
  Recorder().dialogAnswers.push_back(ChooseFile(OutPath("list.xlsx")));
  Recorder().cancelProgressAt = 4;
  Command("Menu_ExportList")->trigger();
  ASSERT_GE(Recorder().Count(TAsked::Progress), 2);
  // The last progress told is the one cancelled at, so none followed the cancel.
  EXPECT_EQ(Recorder().Of(TAsked::Progress).back().text, "4");
  EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
  EXPECT_EQ(Recorder().Count(TAsked::Message), 0) << "no word of a file that was not written";
}

TEST_F(ReportsMenuTest, AnUnsavedCardIsSavedBeforeTheExport) {
  TKartoteka* w = OpenWindow();
  Focus(w->DBEdit_Opisanie);
  w->DBEdit_Opisanie->selectAll();
  // The focus stays in the edit and nothing saves the card here; the export command itself has to
  // do it.
  TypeText("Новое наименование");
  Recorder().dialogAnswers.push_back(ChooseFile(OutPath("list.xlsx")));
  Command("Menu_ExportList")->trigger();
  const TSheet sheet = ReadXlsx(OutPath("list.xlsx"));
  ASSERT_GE(sheet.rows.size(), 2);
  EXPECT_EQ(sheet.rows[1][1].value, "Новое наименование");
  // Looks the card up by the designation in the exported row, so file and database are compared
  // for the same card.
  EXPECT_EQ(db->Exec("SELECT Opisanie_GOST FROM GOST WHERE Name_GOST = ?", {sheet.rows[1][0].value}).toString(),
            "Новое наименование");
}

// Each report through its command: the preview shows it, and its button saves it as PDF.
struct PreviewCase {
  const char* command;
  const char* title;
  QStringList phrases;
};

// GoogleTest finds this overload by argument type and names a failing case by its command instead
// of dumping raw bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.command; }

class ReportPreviewTest : public ReportsMenuTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ReportPreviewTest, ThePreviewShowsTheReportAndSavesItAsPdf) {
  const PreviewCase& c = GetParam();
  TKartoteka* w = OpenWindow();
  Focus(w->Edit1);
  // Narrows the list to one card, which is why the document list below expects a total of 1 and
  // quotes "12.1" as its filter.
  TypeText("12.1");
  const QString pdf = OutPath("report.pdf");
  int pages = 0;
  QString title;
  Recorder().dialogAnswers.push_back([&](QDialog& dialog) {
    auto& preview = dynamic_cast<QPrintPreviewDialog&>(dialog);
    title = preview.windowTitle();
    auto* view = preview.findChild<QPrintPreviewWidget*>();
    // The pages are laid out here, so the count has to be read afterwards.
    view->updatePreview();
    pages = view->pageCount();
    // The save button opens the file dialog while the preview is still running, so its reply is
    // queued just before the click.
    Recorder().dialogAnswers.push_back(ChooseFile(pdf));
    preview.findChild<QAction*>("SavePdf")->trigger();
    return int(QDialog::Accepted);
  });
  Command(c.command)->trigger();
  EXPECT_EQ(title, c.title);
  EXPECT_GE(pages, 1);
  const QStringList text = PdfPages(pdf);
  EXPECT_EQ(text.size(), pages) << "the preview and the file break the same pages";
  // Joins the pages and collapses line breaks, so that a phrase wrapped in the layout is still
  // found.
  const QString flat = text.join(' ').simplified();
  for (const QString& phrase : c.phrases) EXPECT_TRUE(flat.contains(phrase)) << phrase.toStdString() << "\n" << flat.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
  const auto messages = Recorder().Of(TAsked::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Отчёт записан в файл " + pdf + ".");
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportPreviewTest,
    ::testing::Values(PreviewCase{"Menu_CardReport", "Карточка документа", {kCardWithLists, "Изменения: 2", "Выданные копии: 3", "История изменений: 0"}},
                      PreviewCase{"Menu_CopyRegister", "Реестр выданных копий", {"Всего выдано копий: 3", "Подпись"}},
                      PreviewCase{"Menu_DocumentList", "Перечень документов",
                                  {"Отбор: обозначение содержит «12.1»", "Всего документов: 1", kCardWithLists}}));

TEST_F(ReportsMenuTest, ALongReportIsPaintedAndSavedUnderAProgressBoxWhoseCancelLeavesNoFile) {
  AddPlainCards(*db, 600);
  OpenWindow();
  const QString pdf = OutPath("list.pdf");
  int paintedTo = 0;
  Recorder().dialogAnswers.push_back([&](QDialog& dialog) {
    auto& preview = dynamic_cast<QPrintPreviewDialog&>(dialog);
    preview.findChild<QPrintPreviewWidget*>()->updatePreview();
    // Copied before Clear(), which drops the progress told while the preview was painted.
    const auto painted = Recorder().Of(TAsked::Progress);
    if (!painted.empty()) paintedTo = painted.back().text.toInt();
    Recorder().Clear();
    // Set after painting, so that the cancel hits the saving and not the preview.
    Recorder().cancelProgressAt = 5;
    Recorder().dialogAnswers.push_back(ChooseFile(pdf));
    preview.findChild<QAction*>("SavePdf")->trigger();
    return int(QDialog::Accepted);
  });
  Command("Menu_DocumentList")->trigger();
  // Painting got past 5, so a later stop at 5 is a stop midway.
  EXPECT_GT(paintedTo, 5) << "the preview's pages are told one by one, to the last";
  ASSERT_GE(Recorder().Count(TAsked::Progress), 2);
  EXPECT_EQ(Recorder().Of(TAsked::Progress).back().text, "5");
  EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
  EXPECT_EQ(Recorder().Count(TAsked::Message), 0) << "no word of a file that was not written";
}

TEST_F(ReportsMenuTest, TheExpiringReportAsksTheDaysNinetyUnlessChanged) {
  OpenWindow();
  int proposed = -1;
  QString title;
  const auto answerDays = [&](int days) {
    return [&proposed, days](QDialog& dialog) {
      auto* spin = dialog.findChild<QSpinBox*>("SpinEdit_Days");
      // The proposed value is read before it is overwritten.
      proposed = spin->value();
      spin->setValue(days);
      return int(QDialog::Accepted);
    };
  };
  QString pdf;
  const auto savePreview = [&](const QString& path) {
    return [&title, &pdf, path](QDialog& dialog) {
      title = dialog.windowTitle();
      pdf = path;
      // Goes to the front so that the file dialog, which opens next, takes it ahead of anything
      // still queued.
      Recorder().dialogAnswers.push_front(ChooseFile(path));
      dialog.findChild<QAction*>("SavePdf")->trigger();
      return int(QDialog::Accepted);
    };
  };
  Recorder().dialogAnswers = {answerDays(365), savePreview(OutPath("year.pdf"))};
  Command("Menu_Expiring")->trigger();
  EXPECT_EQ(proposed, 90);
  EXPECT_EQ(title, "Истекающие сроки действия");
  const QString text = PdfText(OutPath("year.pdf")).simplified();
  EXPECT_TRUE(text.contains("в течение 365 дн.")) << text.toStdString();
  EXPECT_TRUE(text.contains("Всего документов: 3"));

  // Makes the counts below cover the second run alone.
  Recorder().Clear();
  Command("Menu_Expiring")->trigger();  // the days question cancelled
  EXPECT_EQ(DialogsNamed("DaysDialog"), 1);
  EXPECT_EQ(DialogsNamed("ReportPreview"), 0);
}
}  // namespace

namespace {
TEST_F(ReportsMenuTest, TheWindowsExportNeutralisesFormulasInCsvAndNamesTheCellsCutInXlsx) {
  db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES ('Формула', '@SUM(A1:A9)')");
  // An .xlsx cell holds at most 32767 characters, so 40000 must be cut.
  db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST) VALUES ('Длинный', ?)", {QString(40000, QChar(u'ж'))});
  OpenWindow();
  Recorder().dialogAnswers.push_back(ChooseFile(OutPath("list.csv"), 1));
  Command("Menu_ExportList")->trigger();
  // Stays false if the row is missing, so a lost card fails the test like an unprefixed formula
  // does.
  bool found = false;
  for (const QStringList& record : ReadCsv(OutPath("list.csv")))
    if (record.value(0) == "Формула") found = record.value(1) == "'@SUM(A1:A9)";
  EXPECT_TRUE(found);
  ASSERT_EQ(Recorder().Count(TAsked::Message), 1);
  EXPECT_FALSE(Recorder().Of(TAsked::Message).back().text.contains("знаков")) << "CSV cuts nothing";

  Recorder().dialogAnswers.push_back(ChooseFile(OutPath("list.xlsx")));
  Command("Menu_ExportList")->trigger();
  ASSERT_EQ(Recorder().Count(TAsked::Message), 2);
  const QString message = Recorder().Of(TAsked::Message).back().text;
  // The message gives the full length, 40000, not the length left after the cut.
  EXPECT_TRUE(message.contains("«Длинный», поле «Наименование»: 40000 знаков")) << message.toStdString();
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
}
}  // namespace

/*
 * Checks the card, register, list and expiring reports by building them from a filled card index,
 * saving them as PDF and reading the pages back. Most tests choose a card or a filter on the
 * opened tables, call Pages and look for phrases in the flattened text. Others compare a saved
 * file with one painted page after page by a single painter, as text or as images. The tables are
 * opened in SetUp, so tests that add cards to the database open them again before building a
 * report.
 */
#include "CardIndexFixture.h"
#include "OpenedCardIndex.h"
#include "Exceptions.h"
#include "ReportPrinting.h"
#include "Readers.h"
#include "Reports.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSettings>

#include <numeric>

namespace {
// The text of `text` with runs of blanks and line breaks made single blanks, for phrases that wrap.
QString Flat(const QString& text) { return text.simplified(); }

QString Dotted(const QDate& d) { return d.toString("dd.MM.yyyy"); }

class ReportTest : public CardIndexTest {
 protected:
  void SetUp() override {
    CardIndexTest::SetUp();
    tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  }
  // Writes the report of `kind` to PDF and returns its pages' text.
  QStringList Pages(TReportKind kind, int days = 90, bool layout = false) {
    // Each call overwrites the same file, so a test may call this repeatedly and gets the pages of
    // the latest report.
    const QString path = OutPath("report.pdf");
    const TReport report = BuildReport(kind, tables->Data(), days, today);
    const int count = SaveReportPdf(report, path);
    const QStringList pages = PdfPages(path, layout);
    // The page count the save returns must agree with the pages actually found in the file.
    EXPECT_EQ(pages.size(), count);
    return pages;
  }
  // Every page carries the report's title, the date of printing and its number.
  void ExpectPageMargins(const QStringList& pages, const QString& title) {
    for (int i = 0; i < pages.size(); ++i) {
      EXPECT_TRUE(pages[i].contains(title)) << i;
      EXPECT_TRUE(pages[i].contains("Напечатано " + Dotted(today))) << i;
      // Numbering starts at 1: the second of five pages must say "Страница 2 из 5".
      EXPECT_TRUE(pages[i].contains(QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages.size()))) << i;
    }
  }
  // Positions of `phrases` in `text` rise: they come in this order.
  static void ExpectInOrder(const QString& text, const QStringList& phrases) {
    // Starting at -1 lets the first phrase stand at position 0. Each search begins one character
    // after the start of the previous match, so a repeated phrase must be found again further on.
    // A missing phrase fails the check but leaves the position alone, and the phrases after it are
    // still checked.
    qsizetype at = -1;
    for (const QString& phrase : phrases) {
      const qsizetype found = text.indexOf(phrase, at + 1);
      EXPECT_GT(found, at) << phrase.toStdString() << " in order in\n" << text.toStdString();
      if (found > at) at = found;
    }
  }
  std::unique_ptr<TOpenedCardIndex> tables;
};

TEST_F(ReportTest, TheCardReportShowsEveryFieldAmendmentsAndCopiesWithDepartments) {
  tables->LocateCard(kCardWithLists);
  // Layout mode keeps a table row's cells on one line, so a label and its value follow each other
  // in the text.
  const QStringList pages = Pages(TReportKind::Card, 90, true);
  ASSERT_EQ(pages.size(), 1);
  ExpectPageMargins(pages, "Карточка документа");
  const QString text = Flat(pages[0]);
  // The title is looked for by two separate pieces, because it wraps and other cells' text may
  // come between its lines.
  ExpectInOrder(text, {"Обозначение", kCardWithLists, "Наименование", "Система стандартов", "при возникновении пожара", "Группа", "Т58", "Папка", "2",
                       "Состояние", "Действует", "Дата документа", "01.07.1992 12:30:00", "Срок действия",
                       Dotted(today.addDays(30))});
  ExpectInOrder(text, {"Изменения: 2", "01.01.2015 1 Изм. 1 «введено»", "04.03.2019 2 Изменение № 2: пункт 4.1"});
  // The third copy has no department, so its number is followed directly by its date.
  ExpectInOrder(text, {"Выданные копии: 3", "1 Отдел главного технолога 15.01.2020", "2 Цех № 3, участок «Б» 03.02.2020",
                       "3 06.05.2021"});
}

TEST_F(ReportTest, TheCardReportOfACardWithoutListsSaysSo) {
  tables->LocateCard("ОСТ 1-2-3");
  const QString text = Flat(Pages(TReportKind::Card).join(' '));
  EXPECT_TRUE(text.contains("Изменений нет.")) << text.toStdString();
  EXPECT_TRUE(text.contains("Копии не выдавались.")) << text.toStdString();
  EXPECT_TRUE(text.contains("Не действует на территории РФ"));
}

TEST_F(ReportTest, TheCardReportEndsWithTheCardsHistoryNewestFirstAsTheHistoryWindowShowsIt) {
  const QVariant card = db->Exec("SELECT ID_GOST FROM GOST WHERE Name_GOST = ?", {kCardWithLists});
  const QVariant department = db->Exec("SELECT ID_Podrazdeleniya FROM Podrazdeleniya WHERE Name_Podrazdeleniya = 'Отдел главного технолога'");
  // Writes one history row; the owner is the card the change belongs to, whichever table was
  // changed.
  const auto record = [&](const QString& table, const QVariant& owner, const QString& kind, const QString& time, const QString& values) {
    db->Exec("INSERT INTO Istoriya_Izmeneniy (Tablitsa, Klyuch, ID_GOST, Vid, Polzovatel, Rabochee_Mesto, Vremya, Znacheniya) "
             "VALUES (?, 1, ?, ?, 'ivanova', 'ws-7', ?, ?)",
             {table, owner, kind, time, values});
  };
  // Each value is a triple of field, old value and new value. A deletion has null as every new
  // value, and the report then shows the old value alone. The department is stored by its number,
  // yet the report must give its name.
  record("Vydacha_Kopiy", card, "Udalenie", "2026-01-01 08:00:00",
         QStringLiteral(R"([["ID_Podrazdeleniya","i:%1",null],["Data_Vydachi","d:2020-01-15 00:00:00",null],["Nomer_Ekzemplyara","i:4",null]])")
             .arg(department.toLongLong()));
  // The old state 3 and the new state 1 must come out as "Заменён → Действует". This row is added
  // after the January one but expected above it, so the order comes from the time and not from
  // insertion.
  record("GOST", card, "Izmenenie", "2026-02-01 08:00:00", R"([["ID_Sostoyanie_GOST","i:3","i:1"]])");
  // The owner 999 is not the located card, so this newest row must neither appear nor be counted:
  // the heading says 2, not 3.
  record("GOST", 999, "Izmenenie", "2026-03-01 08:00:00", R"([["Papka_GOST","t:1","t:9"]])");
  tables->LocateCard(kCardWithLists);
  const QString text = Flat(Pages(TReportKind::Card).join(' '));
  // The times are stored in UTC and shown in local time, so the expected text is converted the
  // same way. At three hours ahead of UTC, 08:00 is expected as 11:00:00.
  const auto local = [](int month) {
    return QDateTime(QDate(2026, month, 1), QTime(8, 0), Qt::UTC).toLocalTime().toString("dd.MM.yyyy HH:mm:ss");
  };
  ExpectInOrder(text, {"Выданные копии: 3", "История изменений: 2", "Время", "Пользователь", "Рабочее место", "Что",
                       local(2), "ivanova", "ws-7", "Карточка исправлена Состояние: Заменён → Действует", local(1), "ivanova", "ws-7",
                       "Выдача копии удалена Структурное подразделение: Отдел главного технолога Дата: 15.01.2020 Экземпляр: 4"});
  EXPECT_FALSE(text.contains("Папка: 1 → 9")) << "another card's change";
}

TEST_F(ReportTest, TheCardReportSaysWhenNoChangeIsRecordedOrTheCardIndexKeepsNoHistory) {
  tables->LocateCard("ОСТ 1-2-3");
  EXPECT_TRUE(Flat(Pages(TReportKind::Card).join(' ')).contains("История изменений: 0 Изменений не записано."));
  // With the table gone the report must still be built, and its wording must differ from that for
  // a card with no recorded changes.
  db->Exec("DROP TABLE Istoriya_Izmeneniy");
  EXPECT_TRUE(Flat(Pages(TReportKind::Card).join(' ')).contains("История изменений Картотека не ведёт историю изменений."));
}

TEST_F(ReportTest, TheRegisterListsTheCopiesByNumberWithRoomToSign) {
  tables->LocateCard(kCardWithLists);
  const QStringList pages = Pages(TReportKind::Register, 90, true);
  ExpectPageMargins(pages, "Реестр выданных копий");
  const QString text = Flat(pages.join(' '));
  // The heading "Дата выдачи" wraps in its narrow column, so "Подпись" from the first line comes
  // between its two words.
  ExpectInOrder(text, {"Документ: " + kCardWithLists, "Состояние: Действует", "Всего выдано копий: 3", "Экземпляр",
                       "Структурное подразделение", "Дата", "Подпись", "выдачи", "1 Отдел главного технолога 15.01.2020",
                       "2 Цех № 3, участок «Б» 03.02.2020", "3 06.05.2021"});
}

TEST_F(ReportTest, TheListShowsTheCardsAsTheListDoesWithTheFilterNamed) {
  QStringList pages = Pages(TReportKind::List);
  ExpectPageMargins(pages, "Перечень документов");
  QString text = Flat(pages.join(' '));
  EXPECT_TRUE(text.contains("Всего документов: 4"));
  EXPECT_FALSE(text.contains("Отбор"));
  ExpectInOrder(text, {"ГОСТ 2.105-95", "ГОСТ 12.1.004-91", "ГОСТ Р 51000.4-2011", "ОСТ 1-2-3"});
  // This second check searches from the top again, for the cells of one row.
  ExpectInOrder(text, {"ГОСТ 2.105-95", "Единая система", "Заменён", "1"});

  // The filter is set on the tables already open; the next report must take up both the shorter
  // list and the wording of the filter.
  tables->FilterByDesignation("ГОСТ");
  pages = Pages(TReportKind::List);
  text = Flat(pages.join(' '));
  EXPECT_TRUE(text.contains("Отбор: обозначение содержит «ГОСТ»"));
  EXPECT_TRUE(text.contains("Всего документов: 3"));
  EXPECT_FALSE(text.contains("ОСТ 1-2-3"));
}

// Works on lines rather than flattened text, since the point is where the line breaks fall. The
// end of the title must come after its start but fewer than eight lines below, and the first line
// must also hold the designation, so the row's cells share their top line.
TEST_F(ReportTest, ALongTitleWrapsWithinItsColumn) {
  const QStringList pages = Pages(TReportKind::List, 90, true);
  const QStringList lines = pages.join('\n').split('\n');
  const auto lineWith = [&lines](const QString& phrase) {
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains(phrase)) return i;
    return -1;
  };
  const int first = lineWith("Система стандартов");
  const int last = lineWith("возникновении пожара");
  ASSERT_GE(first, 0);
  ASSERT_GE(last, 0);
  EXPECT_GT(last, first) << "the title goes on over several lines";
  EXPECT_LT(last - first, 8);
  EXPECT_TRUE(lines[first].contains(kCardWithLists)) << "its first line is the card's line";
}

TEST_F(ReportTest, ALongListBreaksIntoNumberedPagesEachWithTheTitleRow) {
  AddPlainCards(*db, 1500);
  // Opened again so that the report is built from data that includes the added cards: 1500 and the
  // 4 already there make 1504.
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QStringList pages = Pages(TReportKind::List);
  ASSERT_GT(pages.size(), 20);
  ExpectPageMargins(pages, "Перечень документов");
  for (int i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i].contains("Обозначение")) << "title row on page " << i + 1;
  const QString text = pages.join(' ');
  EXPECT_TRUE(text.contains("Всего документов: 1504"));
  const auto found = QRegularExpression("ГОСТ 90000-(\\d{5})").globalMatch(text);
  QStringList numbers;
  for (auto it = found; it.hasNext();) numbers.append(it.next().captured(1));
  // A card lost at a page break or printed twice would change this count; the loop below then
  // checks the sequence, where "00001" must be 1.
  ASSERT_EQ(numbers.size(), 1500) << "each card once";
  for (int i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i].toInt(), i + 1) << "in list order";
}

// Paints `report` page after page on one PDF writer at `path`, set up as a saved report is;
// returns the number of pages.
int PaintedPdf(const TReport& report, const QString& path) {
  QPdfWriter writer(path);
  // Resolution and layout are set before painting starts, as a layout set later would take effect
  // only from the next page. Both must match the saved report's, or the comparisons between the
  // two files fail.
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                   QPageLayout::Millimeter));
  return PaintReport(report, writer);
}

// The list is saved in runs of pages painted at once and joined: the file shows what one
// painter painting page after page shows, and its progress is told page by page.
class LongReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    AddPlainCards(*db, 3000);
    // The base SetUp opened the tables before the 3000 cards were added, so they are opened anew
    // before the report is built.
    tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
    report = BuildReport(TReportKind::List, tables->Data(), 90, today);
  }
  TReport report;
};

TEST_F(LongReportTest, TheSavedFileShowsThePagesOnePainterPaintsInTurn) {
  const QString saved = OutPath("saved.pdf"), painted = OutPath("painted.pdf");
  const int count = SaveReportPdf(report, saved);
  EXPECT_EQ(PaintedPdf(report, painted), count);
  ASSERT_GT(count, 50) << "enough pages for several runs";
  const QStringList pages = PdfPages(saved, true);
  EXPECT_EQ(pages.size(), count);
  // Compared inside EXPECT_TRUE, so a mismatch does not print the text of every page.
  EXPECT_TRUE(pages == PdfPages(painted, true)) << "the same text at the same places on every page";
}

TEST_F(LongReportTest, SavingTellsEachPageOnceInOrderAndACancelLeavesNoFile) {
  std::vector<qint64> told;
  qint64 total = 0;
  const int count = SaveReportPdf(report, OutPath("whole.pdf"), [&](qint64 done, qint64 of) {
    told.push_back(done);
    total = of;
    return true;
  });
  EXPECT_EQ(total, count);
  // Progress runs from 0 to the page count inclusive: for three pages 0, 1, 2, 3. The comparison
  // fails on a skipped, repeated or swapped step, even though the pages are painted in parallel
  // runs.
  std::vector<qint64> each(size_t(count) + 1);
  std::iota(each.begin(), each.end(), 0);
  EXPECT_EQ(told, each);

  told.clear();
  // Makes a callback that asks to stop by returning false once the given page is reached. The
  // limit is captured by value, since the callback outlives this call.
  const auto cancelAt = [&](qint64 at) {
    return [&told, at](qint64 done, qint64) {
      told.push_back(done);
      return done < at;
    };
  };
  EXPECT_THROW(SaveReportPdf(report, OutPath("cancelled.pdf"), cancelAt(count / 2)), EAbort);
  EXPECT_EQ(told.back(), count / 2) << "told no further than the cancel";
  // The folder may hold only the earlier complete file, so neither the cancelled report nor a
  // temporary file may remain.
  EXPECT_EQ(OutFiles(), QStringList{"whole.pdf"});
}

// A list of 150 cards whose titles wrap over several lines, each title ending in its number.
void AddLongTitledCards(const TestDatabase& db) {
  // The recursive query counts from 1 to 150. Card 7 gets the designation "ГОСТ 80000-007" and a
  // title that ends in "(7)", so the end of a wrapped title can be matched to its card.
  db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                         "INSERT INTO GOST (Name_GOST, Opisanie_GOST, ID_Sostoyanie_GOST) "
                         "SELECT printf('ГОСТ 80000-%03d', i), ? || ' (' || i || ')', 1 FROM n"),
          {kLongTitle});
}

// The numbers of the long-titled cards whose designation page `text` shows.
QList<int> LongTitledOn(const QString& text) {
  QList<int> numbers;
  for (auto it = QRegularExpression("ГОСТ 80000-(\\d{3})").globalMatch(text); it.hasNext();)
    numbers.append(it.next().captured(1).toInt());
  return numbers;
}

TEST_F(ReportTest, ATableRowIsNeverSplitAcrossAPageBreak) {
  AddLongTitledCards(*db);
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QStringList pages = Pages(TReportKind::List);
  ASSERT_GT(pages.size(), 3);
  for (int p = 0; p < pages.size(); ++p) {
    const QString text = Flat(pages[p]);
    // The designation stands on a row's first line and the number ends the title, so finding both
    // on one page shows the row was not split. The closing bracket keeps "(1)" from matching
    // "(15)".
    for (const int i : LongTitledOn(text))
      EXPECT_TRUE(text.contains(QStringLiteral("пожара (%1)").arg(i))) << "card " << i << " ends on its page " << p + 1;
  }
  const QString text = Flat(pages.join(' '));
  // The loop above says nothing of a card whose designation is missing altogether, so here each of
  // the 150 is looked for in the whole text.
  for (int i = 1; i <= 150; ++i)
    ASSERT_TRUE(text.contains(QStringLiteral("пожара (%1)").arg(i))) << "every row is printed: " << i;
}

// A saved file paints the wrapped titles from the glyphs their measuring laid out, the
// preview and the printer from layouts made as they paint: the pages look the same, dot for dot.
TEST_F(ReportTest, TheSavedFileLooksLikeThePagesOnePainterPaints) {
  AddLongTitledCards(*db);
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const TReport report = BuildReport(TReportKind::List, tables->Data(), 90, today);
  const QString saved = OutPath("saved.pdf"), painted = OutPath("painted.pdf");
  const int count = SaveReportPdf(report, saved);
  // Asserted first, because the page total is printed on every page and a different count would
  // change every image.
  ASSERT_EQ(PaintedPdf(report, painted), count);
  ASSERT_GT(count, 3);
  // Rendering is limited to the first, second and last pages; the count above 3 keeps these
  // distinct.
  for (const int page : {1, 2, count}) {
    const QByteArray image = PdfPageImage(saved, page);
    EXPECT_FALSE(image.isEmpty());
    EXPECT_TRUE(image == PdfPageImage(painted, page)) << "page " << page;
  }
}

TEST_F(ReportTest, EveryPageButTheLastIsFilledWithRows) {
  AddLongTitledCards(*db);
  tables = std::make_unique<TOpenedCardIndex>(TestDatabase::ConnectionString());
  const QStringList pages = Pages(TReportKind::List);
  ASSERT_GT(pages.size(), 3);
  QList<int> counts;
  for (const QString& page : pages) counts.append(int(LongTitledOn(Flat(page)).size()));
  // Rows of one height: every page between the first and the one with the last of them holds
  // as many as the second.
  const int full = counts[1];
  EXPECT_GT(full, 3);
  EXPECT_GT(counts[0], 0) << "the heading leaves room for rows";
  // The loop stops at the page with card 150, which need not be full.
  for (int p = 2; p < pages.size() && !LongTitledOn(Flat(pages[p])).contains(150); ++p)
    EXPECT_EQ(counts[p], full) << "rows on page " << p + 1;
}

TEST_F(ReportTest, TheOrganisationsNameWhenSetHeadsEveryReport) {
  tables->LocateCard(kCardWithLists);
  QSettings settings(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
  for (const TReportKind kind : {TReportKind::Card, TReportKind::Register, TReportKind::List, TReportKind::Expiring}) {
    settings.remove(QStringLiteral("Reports/Organisation"));
    // Written out at once, so that the report code sees the change even through a settings object
    // of its own.
    settings.sync();
    const QString title = ReportTitle(kind);
    // If no page was made, value(0) gives an empty string and the size check below fails instead
    // of an index going out of range.
    QStringList lines = Pages(kind).value(0).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], title) << "the running head, then the title";

    // The blanks around the name must be trimmed in the report, and the title then moves from the
    // second line to the third.
    settings.setValue(QStringLiteral("Reports/Organisation"), QStringLiteral("  АО «Завод № 1»  "));
    settings.sync();
    lines = Pages(kind).value(0).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("АО «Завод № 1»")) << title.toStdString();
    EXPECT_EQ(lines[2], title);
  }
  settings.remove(QStringLiteral("Reports"));
}

// The expiring report around its bounds: the cards ended before today or ending by today +
// days, soonest first.
struct ExpiringCase {
  // The designations are listed in the order the report must show them.
  int days;
  QStringList designations;
};

// GoogleTest finds this by the argument's type when it prints a parameter, so it must stay in the
// same namespace as ExpiringCase.
void PrintTo(const ExpiringCase& c, std::ostream* os) { *os << c.days << " days"; }

class ExpiringReportTest : public ReportTest, public ::testing::WithParamInterface<ExpiringCase> {};

TEST_P(ExpiringReportTest, ListsTheCardsEndingWithinTheDaysSoonestFirst) {
  const ExpiringCase& c = GetParam();
  const QStringList pages = Pages(TReportKind::Expiring, c.days);
  ExpectPageMargins(pages, "Истекающие сроки действия");
  const QString text = Flat(pages.join(' '));
  // The last day is included: for 30 days the text names the date 30 days from today.
  EXPECT_TRUE(text.contains(QStringLiteral("в течение %1 дн., по %2 включительно").arg(c.days).arg(Dotted(today.addDays(c.days)))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Всего документов: %1").arg(c.designations.size())));
  ExpectInOrder(text, c.designations);
  // Goes through every filled card, so one that should not be listed fails the test as well as one
  // that is missing.
  for (const QString& name : FilledDesignations())
    EXPECT_EQ(text.contains(name), c.designations.contains(name)) << name.toStdString();
}

// One card ended 10 days ago and is listed even for 0 days. Another ends in exactly 30 days, so it
// is absent at 29 and present at 30, which fixes the inclusive bound. A third enters only in the
// 365-day case.
INSTANTIATE_TEST_SUITE_P(
    Days, ExpiringReportTest,
    ::testing::Values(ExpiringCase{0, {"ГОСТ Р 51000.4-2011"}}, ExpiringCase{29, {"ГОСТ Р 51000.4-2011"}},
                      ExpiringCase{30, {"ГОСТ Р 51000.4-2011", "ГОСТ 12.1.004-91"}},
                      ExpiringCase{90, {"ГОСТ Р 51000.4-2011", "ГОСТ 12.1.004-91"}},
                      ExpiringCase{365, {"ГОСТ Р 51000.4-2011", "ГОСТ 12.1.004-91", "ОСТ 1-2-3"}}));

TEST_F(ReportTest, TheExpiringReportSaysHowLongEachCardHasLeft) {
  const QString text = Flat(Pages(TReportKind::Expiring, 90).join(' '));
  // A card past its end counts the days since, and one still in force the days left: -10 gives
  // "истёк 10 дн. назад" and 30 gives "через 30 дн.".
  ExpectInOrder(text, {"ГОСТ Р 51000.4-2011", Dotted(today.addDays(-10)), "истёк 10 дн. назад", "ГОСТ 12.1.004-91",
                       Dotted(today.addDays(30)), "через 30 дн."});
}

TEST_F(ReportTest, AReportOfTheCurrentCardNeedsOne) {
  // No designation matches, so the tables have no current card. The two reports about one card
  // must refuse, while the list is still built and reports a total of 0.
  tables->FilterByDesignation("нет такого");
  EXPECT_THROW(BuildReport(TReportKind::Card, tables->Data(), 90, today), Exception);
  EXPECT_THROW(BuildReport(TReportKind::Register, tables->Data(), 90, today), Exception);
  const QString text = Flat(Pages(TReportKind::List).join(' '));
  EXPECT_TRUE(text.contains("Всего документов: 0"));
}
}  // namespace

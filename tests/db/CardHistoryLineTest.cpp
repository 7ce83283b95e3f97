/*
 * Builds one history entry per case, words it with CardHistoryLine and compares the text lines
 * with those expected. A LineCase supplies the table, the kind of change and the changed columns;
 * the test body adds the same time, account and workstation to each, which must come through with
 * the line. Status keys get their words from the Sostoyanie table of the test database, so that
 * dataset is opened before the line is made.
 */
#include "CardHistory.h"
#include "CardIndexNames.h"
#include "DataSet.h"
#include "TableFields.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

// An entry of a card's history in the words the windows show: captions for columns, the
// words of the lists for their keys, dates as shown, a value the program did not write as
// stored, the keys that tie a row to its card left out.

namespace {
QDateTime Utc(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); }

// `what` begins with the heading, then has one string per column shown. `name` becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct LineCase {
  const char* name;
  QString table;
  TChangeKind kind;
  QVector<TColumnChange> changes;
  QStringList what;
};

class CardHistoryLineTest : public ::testing::TestWithParam<LineCase> {
 protected:
  TestDatabase db;
};

TEST_P(CardHistoryLineTest, WordsTheEntryAsTheWindowsShowItsFields) {
  TADOTable statuses;
  statuses.ConnectionString = TestDatabase::ConnectionString();
  DeclareTableFields(&statuses, dbname::Sostoyanie);
  statuses.Open();
  const LineCase& c = GetParam();
  const THistoryEntry entry{.id = 1, .timeUtc = Utc(2026, 12, 2, 10), .table = c.table, .key = 5, .card = 5,
                            .kind = ChangeKindWord(c.kind), .account = "ivanova", .workstation = "ws-7", .changes = c.changes};
  // Only the status list is handed over, so the cases can use keys of no other list.
  const TCardHistoryLine line = CardHistoryLine(entry, TReferenceNames(&statuses, nullptr, nullptr));
  EXPECT_EQ(line.what, c.what);
  EXPECT_EQ(line.time, Utc(2026, 12, 2, 10).toLocalTime());
  EXPECT_EQ(line.account, "ivanova");
  EXPECT_EQ(line.workstation, "ws-7");
}

// An invalid QVariant, the side of a change that has no value: before for a restored or added row,
// after for a deleted one.
const QVariant kNone;

// A changed column shows both sides: status 1 is found as "Действует", while 9 has no row and
// stays 9. A date at midnight is expected without its time, one at 12:30 with it. An empty string
// and a missing side both read "(пусто)".
INSTANTIATE_TEST_SUITE_P(
    Cases, CardHistoryLineTest,
    ::testing::Values(
        LineCase{"RestoredCardShowsItsValuesWithoutItsKey", dbname::GOST, TChangeKind::Restored,
                 {{"ID_GOST", kNone, 5}, {"Name_GOST", kNone, "ГОСТ 1"}, {"Data_GOST", kNone, Utc(1992, 7, 1, 12, 30)}},
                 {"Карточка восстановлена", "Обозначение: ГОСТ 1", "Дата документа: 01.07.1992 12:30:00"}},
        LineCase{"AStatusKeyNamingNoStatusShowsTheKey", dbname::GOST, TChangeKind::Changed,
                 {{"ID_Sostoyanie_GOST", 1, 9}},
                 {"Карточка исправлена", "Состояние: Действует → 9"}},
        LineCase{"AValueThatIsNoDateShowsAsStoredAndABlobByItsSize", dbname::GOST, TChangeKind::Changed,
                 {{"Srok_Deystviya", "до 2025 г.", Utc(2025, 1, 1)}, {"Kod_OKP", QByteArray("abc"), kNone}},
                 {"Карточка исправлена", "Срок действия: до 2025 г. → 01.01.2025", "Код ОКП (ОКПД): (двоичное значение, байт: 3) → (пусто)"}},
        LineCase{"ADeletedAmendmentShowsItsValuesBeforeWithoutTheKeysTyingItToTheCard", dbname::Izmeneniya, TChangeKind::Deleted,
                 {{"ID_Izmeneniya", 5, kNone}, {"ID_GOST", 5, kNone}, {"Nomer_Izmeneniya", 2, kNone}, {"Opisanie_Izmeneniya", "", kNone}},
                 {"Изменение документа удалено", "№ Изменения: 2", "Изменение: (пусто)"}},
        LineCase{"AColumnOrATableTheProgramDoesNotDeclareShowsByItsName", "Arkhiv", TChangeKind::Added,
                 {{"Primechanie", kNone, "текст"}},
                 {"Arkhiv", "Primechanie: текст"}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

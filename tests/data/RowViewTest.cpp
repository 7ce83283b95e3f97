#include "RowView.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

// Which rows a data set shows and in what order, on rows held in memory: the order, the
// filter, the master's key and the runs of the first sort term.

namespace {

enum Column { kCard, kName, kNumber };

// Rows of detail records: the card they belong to, a name and a number.
class RowViewTest : public ::testing::Test {
 protected:
  TStoredRows rows{3};
  TRowView view{rows};

  int Add(qlonglong card, const QString& name, qlonglong number) {
    return rows.Append(rows.Count() + 1, {QVariant(card), QVariant(name), QVariant(number)});
  }
  void Change(int record, qlonglong card, const QString& name, qlonglong number) {
    rows.SetValues(record, {QVariant(card), QVariant(name), QVariant(number)});
  }
  // The names of the rows shown, made again with `masterKey` when following a master.
  QStringList Shown(const QVariant& masterKey = QVariant()) {
    if (view.FollowsMaster()) view.SetMasterKey(masterKey);
    view.Rebuild();
    QStringList names;
    for (int pos = 0; pos < view.Count(); ++pos) names << rows.Value(view.RecordAt(pos), kName).toString();
    return names;
  }
  static TRowFilter NameFilter(const QString& text) {
    TRowFilter filter{TFilterExpression::Parse(text), {}};
    for (const QString& field : filter.expression.FieldNames()) filter.columns.push_back(field == "Number" ? kNumber : kName);
    return filter;
  }
  // `count` records of few names, so many tie, some Null, whose text ends and starts with
  // the letters of runs sought, so that a run is also found across two records' text.
  void AddMany(int count) {
    const QStringList names = {"аб", "ба", "а", "б", "Аб", "ab", "", "№ба"};
    std::mt19937 random(11);
    for (int r = 0; r < count; ++r) {
      const quint32 pick = random() % 9;
      const QVariant name = pick == 8 ? QVariant() : QVariant(names[int(pick)]);
      rows.Append(r + 1, {QVariant(qlonglong(random() % 50)), name, QVariant(qlonglong(random() % 3))});
    }
  }
  // Cards 1 to 3 with their rows, stored out of order.
  void AddCards() {
    Add(2, "б2", 2);
    Add(1, "а2", 2);
    Add(3, "в1", 1);
    Add(1, "а1", 1);
    Add(2, "б1", 1);
    Add(1, "а3", 3);
  }
};

TEST_F(RowViewTest, ShowsTheRecordsTheFilterPassesInSortOrder) {
  AddCards();
  rows.SetSortTerms({{kName, true}});
  view.Sort();
  const struct {
    const char* filter;
    QStringList names;
  } cases[] = {{"", {"в1", "б2", "б1", "а3", "а2", "а1"}},
               {"Name like '%1%'", {"в1", "б1", "а1"}},
               {"Name like 'а%' and Number > 1", {"а3", "а2"}},
               {"Name like '%я%'", {}}};
  for (const auto& c : cases) {
    view.SetFilter(NameFilter(c.filter));
    EXPECT_EQ(Shown(), c.names) << c.filter;
  }
  view.SetFilter(std::nullopt);
  EXPECT_EQ(Shown().size(), 6);
}

TEST_F(RowViewTest, FollowingAMasterShowsTheRowsOfItsKeyOnly) {
  AddCards();
  view.FollowMaster(kCard);
  const struct {
    const char* why;
    TSortColumns terms;
  } orders[] = {{"the card first", {{kCard, false}, {kNumber, false}}},
                {"the card first, down", {{kCard, true}, {kNumber, false}}},
                {"the card not first", {{kNumber, false}, {kCard, false}}}};
  for (const auto& order : orders) {
    rows.SetSortTerms(order.terms);
    view.Sort();
    EXPECT_EQ(Shown(1), QStringList({"а1", "а2", "а3"})) << order.why;
    EXPECT_EQ(Shown(3), QStringList({"в1"})) << order.why;
    EXPECT_EQ(Shown(7), QStringList()) << order.why;
    EXPECT_EQ(Shown(QVariant()), QStringList()) << "a Null key, " << order.why;
    // A key of few rows is filtered in sort order, one of many in record order.
    view.SetFilter(NameFilter("Number = 1"));
    EXPECT_EQ(Shown(3), QStringList({"в1"})) << "filtered, " << order.why;
    EXPECT_EQ(Shown(1), QStringList({"а1"})) << "filtered, " << order.why;
    view.SetFilter(std::nullopt);
  }
}

TEST_F(RowViewTest, EachChangeOfTheOrderIsSeenAtTheNextRebuild) {
  // A faulty view would find a key's rows through runs made for an order since changed.
  AddCards();
  view.FollowMaster(kCard);
  rows.SetSortTerms({{kCard, false}, {kNumber, false}});
  view.Sort();
  EXPECT_EQ(Shown(2), QStringList({"б1", "б2"}));
  const int moved = view.RecordAt(0);  // б1 goes to the first card
  Change(moved, 1, "а0", 0);
  view.Place(moved);
  EXPECT_EQ(Shown(1), QStringList({"а0", "а1", "а2", "а3"}));
  EXPECT_EQ(Shown(2), QStringList({"б2"}));
  EXPECT_EQ(Shown(3), QStringList({"в1"}));

  const int added = Add(2, "б5", 5);
  view.Place(added);
  EXPECT_EQ(Shown(2), QStringList({"б2", "б5"}));
  EXPECT_EQ(Shown(3), QStringList({"в1"}));

  rows.MarkDeleted(moved);
  view.Remove(moved);
  EXPECT_EQ(Shown(1), QStringList({"а1", "а2", "а3"}));
  EXPECT_EQ(Shown(2), QStringList({"б2", "б5"}));

  rows.SetSortTerms({{kCard, true}, {kNumber, true}});
  view.Sort();
  EXPECT_EQ(Shown(1), QStringList({"а3", "а2", "а1"}));
  EXPECT_EQ(Shown(3), QStringList({"в1"}));
}

TEST_F(RowViewTest, AnOrderTurnedRoundIsTheOrderSortedAnew) {
  // Enough records for the turn to be shared among threads; ties must stay in table order.
  AddMany(600000);
  const int changed = 4242;
  const struct {
    TSortColumns terms, turned;
  } cases[] = {{{{kName, false}}, {{kName, true}}},
               {{{kName, true}, {kNumber, false}}, {{kName, false}, {kNumber, true}}},
               {{{kCard, false}, {kName, false}, {kNumber, true}}, {{kCard, true}, {kName, true}, {kNumber, false}}}};
  for (const auto& c : cases) {
    rows.SetSortTerms(c.terms);
    view.Sort();
    rows.SetValues(changed, {QVariant(qlonglong(7)), QVariant(QStringLiteral("ба")), QVariant(qlonglong(1))});
    view.Place(changed);
    for (const TSortColumns& terms : {c.turned, c.terms}) {
      rows.SetSortTerms(terms);
      view.Sort();
      ASSERT_EQ(view.Order(), SortRecords(rows, false).order) << terms.size() << " terms";
    }
  }
}

TEST_F(RowViewTest, AFilterSharedAmongThreadsShowsWhatARecordAtATimeShows) {
  AddMany(300000);
  rows.SetSortTerms({{kName, true}, {kCard, false}});
  view.Sort();
  for (const QString& run : {QStringLiteral("аб"), QStringLiteral("ба"), QStringLiteral("№"), QStringLiteral("ab")}) {
    view.SetFilter(NameFilter("Name like '%" + run + "%'"));
    view.Rebuild();
    std::vector<int> expected, shown;
    for (const int record : view.Order())
      if (!rows.Value(record, kName).isNull() && rows.Value(record, kName).toString().toCaseFolded().contains(run))
        expected.push_back(record);
    for (int pos = 0; pos < view.Count(); ++pos) shown.push_back(view.RecordAt(pos));
    ASSERT_FALSE(expected.empty()) << run.toStdString();
    ASSERT_EQ(shown, expected) << run.toStdString();
  }
}

TEST_F(RowViewTest, RunsMadeForTheFirstKeySoughtGoWhenTheOrderChanges) {
  // An order sorted without its runs makes them when a key is first sought.
  AddCards();
  view.FollowMaster(kCard);
  rows.SetSortTerms({{kCard, false}, {kNumber, false}});
  view.TakeOrder(SortRecords(rows, false));
  EXPECT_EQ(Shown(2), QStringList({"б1", "б2"}));
  const int moved = view.RecordAt(1);  // б2 goes to the third card
  Change(moved, 3, "в2", 2);
  view.Place(moved);
  EXPECT_EQ(Shown(2), QStringList({"б1"}));
  EXPECT_EQ(Shown(3), QStringList({"в1", "в2"}));
}

TEST_F(RowViewTest, InTableOrderANewRecordGoesWhereItWasInsertedAndAChangedOneStays) {
  const int first = Add(1, "первая", 1);
  const int second = Add(1, "вторая", 2);
  view.Sort();
  Change(first, 1, "изменённая", 1);
  view.Place(first);
  view.Place(Add(1, "перед второй", 3), second);
  view.Place(Add(1, "в конце", 4));
  EXPECT_EQ(Shown(), QStringList({"изменённая", "перед второй", "вторая", "в конце"}));
  EXPECT_EQ(view.PositionOf(second), 2);
  view.Remove(second);
  EXPECT_EQ(view.PositionOf(second), -1);
  EXPECT_EQ(view.Order().size(), 3u);
}

}  // namespace

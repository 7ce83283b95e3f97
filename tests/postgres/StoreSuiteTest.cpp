// The store's promises, held by every store alike: one suite, run against each of them.
#include "Credentials.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Store.h"
#include "StoreUnderTest.h"
#include "TableFields.h"

#include <QDateTime>
#include <QHash>

#include <deque>

#include <gtest/gtest.h>

namespace {
// Builds the suite's dates in UTC, so the digits given are the digits expected back as text. An
// omitted time is midnight: Utc(1995, 8, 8) is 1995-08-08 00:00:00.
QDateTime Utc(int y, int m, int d, int h = 0, int min = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC); }

// Only this part of the refusal message is searched for, so the words around it may differ between
// the stores.
const QString kConflict = QStringLiteral("changed or deleted by another user");

// Each test works on two paths to one store: data sets go through the program's own reading and
// saving, while store->Exec looks at or changes the tables with plain SQL. What a data set claims
// is therefore checked against what is really stored. GetParam() holds the store's name.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // gtest makes a new fixture object for every test and sets its parameter beforehand, so this
  // initializer may call GetParam() and no test sees another's rows.
  std::unique_ptr<StoreUnderTest> store = MakeStoreUnderTest(GetParam());

  // Adds a card behind the data sets' back, as another program would, and returns its key. An
  // empty `title` or `date` is stored as NULL.
  qlonglong AddCard(const QString& name, const QVariant& title = QStringLiteral("Наименование"), const QVariant& date = {}) {
    store->Exec(R"(INSERT INTO "GOST" ("Name_GOST", "Opisanie_GOST", "ID_Sostoyanie_GOST", "Data_GOST") VALUES (?, ?, 1, ?))",
                {name, title, date});
    // Exec has a connection of its own for each call, so the key is looked up as the largest one.
    // That holds only while keys ascend and nobody else inserts between the two calls.
    return store->Exec(R"(SELECT max("ID_GOST") FROM "GOST")").toLongLong();
  }
  // The column name is pasted into the SQL and must be a plain name from the test, while the key
  // is bound. A missing row and a NULL value both come back as a Null variant, so a test that must
  // tell them apart has to count rows.
  QVariant CardValue(const QString& column, qlonglong key) const {
    return store->Exec(QStringLiteral(R"(SELECT "%1" FROM "GOST" WHERE "ID_GOST" = ?)").arg(column), {key});
  }
  // Opens a table as a window would, logging in as the clerk unless another connection string is
  // given. The fields are declared before the opening. A failed opening throws into the test;
  // OpenFailure is for tests that expect one.
  std::unique_ptr<TADOTable> Open(const QString& table, const QString& connectionString = {}) {
    auto ds = std::make_unique<TADOTable>();
    ds->ConnectionString = connectionString.isEmpty() ? store->ConnectionString() : connectionString;
    DeclareTableFields(ds.get(), table);
    // Cards are sorted by designation, so tests know which row is current after opening: "ГОСТ 1"
    // comes before "ГОСТ 2". Other tables are opened without an order.
    ds->SetIndexFieldNames(table == QLatin1String("GOST") ? QStringLiteral("Name_GOST ASC") : QString());
    ds->Open();
    return ds;
  }
  // Opening `connectionString` fails; returns the message.
  std::string OpenFailure(const QString& connectionString) {
    TADOTable ds;
    ds.ConnectionString = connectionString;
    DeclareTableFields(&ds, QStringLiteral("GOST"));
    try {
      ds.Open();
    } catch (const EDatabaseError& e) {
      // A refused opening must leave the data set closed, not half open.
      EXPECT_FALSE(ds.Active());
      return e.Message().toStdString();
    }
    // Reached only when nothing was thrown. The empty message returned next also fails the
    // caller's search for a text.
    ADD_FAILURE() << "the data set opened";
    return {};
  }
};

TEST_P(StoreTest, ReadsEveryRowWithItsKindsOfValue) {
  // The card stored first must be shown second: after the common "ГОСТ " the digit 2 sorts before
  // the letter Р. Key order and designation order thus differ, and a table read in key order would
  // fail here.
  const qlonglong first = AddCard("ГОСТ Р 7.0.97-2016", "Организационно-распорядительная документация", Utc(2016, 12, 8, 14, 30, 5));
  const qlonglong second = AddCard("ГОСТ 2.105-95", QVariant(), Utc(1995, 8, 8));
  auto cards = Open("GOST");
  ASSERT_EQ(cards->RecordCount(), 2);
  EXPECT_EQ(cards->FieldByName("Name_GOST")->AsString(), "ГОСТ 2.105-95");  // designation order
  EXPECT_EQ(cards->FieldByName("ID_GOST")->Value().toLongLong(), second);
  EXPECT_TRUE(cards->FieldByName("Opisanie_GOST")->IsNull());
  EXPECT_EQ(cards->FieldByName("Data_GOST")->Value().toDateTime(), Utc(1995, 8, 8));
  EXPECT_EQ(cards->FieldByName("ID_Sostoyanie_GOST")->Value().toInt(), 1);
  cards->Next();
  EXPECT_EQ(cards->FieldByName("ID_GOST")->Value().toLongLong(), first);
  EXPECT_EQ(cards->FieldByName("Opisanie_GOST")->AsString(), "Организационно-распорядительная документация");
  EXPECT_EQ(cards->FieldByName("Data_GOST")->Value().toDateTime(), Utc(2016, 12, 8, 14, 30, 5));
  // AddCard never names this column, so it shows how a value that was left out is read.
  EXPECT_TRUE(cards->FieldByName("ID_Koda_OKC")->IsNull());

  auto statuses = Open("Sostoyanie");
  ASSERT_EQ(statuses->RecordCount(), 5);
  EXPECT_EQ(statuses->FieldByName("Slovo_Sostoyaniya")->AsString(), "Действует");
}

TEST_P(StoreTest, InsertStoresTheValuesAndReadsBackTheAssignedKey) {
  auto cards = Open("GOST");
  // 255 letters that take two bytes each in UTF-8, 510 bytes in all: a width counted in bytes
  // instead of characters would refuse or cut the title.
  const QString title = QString(255, QChar(0x0416));  // the whole width of the column, in Cyrillic
  QVector<qlonglong> keys;
  // Both cards go through the same open data set, so the second insert must not reuse the key or
  // the values of the first.
  for (const QString& name : {QStringLiteral("ГОСТ 1"), QStringLiteral("ГОСТ 2")}) {
    cards->Append();
    cards->FieldByName("Name_GOST")->SetAsString(name);
    cards->FieldByName("Opisanie_GOST")->SetAsString(title);
    cards->FieldByName("Data_GOST")->SetValue(Utc(1987, 3, 1, 9, 15));
    cards->Post();
    // The key was never typed; it has to be in the field right after Post, without reopening. The
    // check is fatal because the next line relies on the key.
    ASSERT_FALSE(cards->FieldByName("ID_GOST")->IsNull());
    keys << cards->FieldByName("ID_GOST")->Value().toLongLong();
  }
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_EQ(CardValue("Name_GOST", keys[1]).toString(), "ГОСТ 2");
  EXPECT_EQ(CardValue("Opisanie_GOST", keys[1]).toString(), title);
  // Exec returns dates as text for both stores, so one literal serves both; the seconds omitted
  // above are 00.
  EXPECT_EQ(CardValue("Data_GOST", keys[1]).toString(), "1987-03-01 09:15:00");

  auto amendments = Open("Izmeneniya");  // a table whose key no field declares
  amendments->Append();
  amendments->FieldByName("ID_GOST")->SetValue(keys[0]);
  amendments->FieldByName("Nomer_Izmeneniya")->SetValue(3);
  amendments->FieldByName("Opisanie_Izmeneniya")->SetAsString("Изменение № 3");
  amendments->Post();
  EXPECT_EQ(store->Exec(R"(SELECT "Opisanie_Izmeneniya" FROM "Izmeneniya" WHERE "ID_GOST" = ?)", {keys[0]}).toString(),
            "Изменение № 3");
}

TEST_P(StoreTest, UpdateWritesTheChangedValuesAndKeepsTheOthers) {
  const qlonglong key = AddCard("ГОСТ 1", "Старое", Utc(2001, 2, 3));
  auto cards = Open("GOST");
  cards->Edit();
  cards->FieldByName("Opisanie_GOST")->SetAsString("Новое");
  // An invalid variant clears the field, which must reach the store as NULL and not as an empty
  // text or a zero date.
  cards->FieldByName("Data_GOST")->SetValue(QVariant());
  cards->Post();
  EXPECT_EQ(CardValue("Opisanie_GOST", key).toString(), "Новое");
  EXPECT_FALSE(CardValue("Data_GOST", key).isValid());
  // The designation was not edited and must survive the update.
  EXPECT_EQ(CardValue("Name_GOST", key).toString(), "ГОСТ 1");

  cards->Edit();  // a row written once is found again by the values it now holds
  cards->FieldByName("Opisanie_GOST")->SetAsString("Ещё новее");
  cards->Post();
  EXPECT_EQ(CardValue("Opisanie_GOST", key).toString(), "Ещё новее");
}

TEST_P(StoreTest, DeleteRemovesOnlyTheCurrentRow) {
  AddCard("ГОСТ 1");
  const qlonglong kept = AddCard("ГОСТ 2");
  auto cards = Open("GOST");
  // Designation order makes "ГОСТ 1" the current row on opening. The count is then checked in the
  // data set and in the store, since either could be wrong alone.
  cards->Delete();
  EXPECT_EQ(cards->RecordCount(), 1);
  EXPECT_EQ(store->Exec(R"(SELECT count(*) FROM "GOST")").toInt(), 1);
  EXPECT_EQ(CardValue("Name_GOST", kept).toString(), "ГОСТ 2");
}

// What the second connection tries on a row the first one changed (or deleted) meanwhile.
struct ConflictCase {
  const char* name;
  // When false, the first connection edits the title instead.
  bool firstDeletes;
  // When false, the second connection saves an edited title instead.
  bool secondDeletes;
};

TEST_P(StoreTest, ARowChangedThroughAnotherConnectionIsNotOverwritten) {
  const ConflictCase cases[] = {{"update after update", false, false},
                                {"delete after update", false, true},
                                {"update after delete", true, false}};
  for (const ConflictCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store, so each begins by emptying the table; otherwise the current row
    // could be a card of the case before.
    store->Exec(R"(DELETE FROM "GOST")");
    const qlonglong key = AddCard("ГОСТ 1", "Как прочитано", Utc(2010, 1, 1, 8, 0, 1));
    auto first = Open("GOST");
    // Both data sets must be open before the first one writes: the conflict exists only because
    // the second still holds the values read earlier.
    auto second = Open("GOST");
    if (c.firstDeletes) {
      first->Delete();
    } else {
      first->Edit();
      first->FieldByName("Opisanie_GOST")->SetAsString("Первый");
      first->Post();
    }
    try {
      if (c.secondDeletes) {
        second->Delete();
      } else {
        second->Edit();
        second->FieldByName("Opisanie_GOST")->SetAsString("Второй");
        second->Post();
      }
      // Getting here means that no exception came, so the first connection's work was silently
      // lost.
      ADD_FAILURE() << "the second connection's change was written";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(e.Message().indexOf(kConflict), -1) << e.Message().toStdString();
    }
    // A refusal must cost the user nothing: after a refused delete the row is still listed, and
    // after a refused save the data set is still editing with the typed text in place.
    if (c.secondDeletes) {
      EXPECT_EQ(second->RecordCount(), 1);
    } else {
      EXPECT_EQ(second->State(), dsEdit);
      EXPECT_EQ(second->FieldByName("Opisanie_GOST")->AsString(), "Второй");
    }
    // After a deletion the card must not reappear, so Null is expected; in the other two cases the
    // first connection's text stands.
    EXPECT_EQ(CardValue("Opisanie_GOST", key), c.firstDeletes ? QVariant() : QVariant(QStringLiteral("Первый")));
  }
}

// Every text comes back exactly as it was stored, written by a window or by another
// program: a leading byte order mark stays, and so does (in SQLite: the server's text
// holds none) a NUL character within.
TEST_P(StoreTest, ATextComesBackExactlyAsStored) {
  const QChar mark(0xFEFF), nul(0);
  QStringList texts{mark + QStringLiteral("ГОСТ с меткой"), QString(mark), QString(mark) + mark + QStringLiteral("два")};
  // SQLite is tested with six texts and the server with three. The added ones hold a NUL in the
  // middle, alone and at the end, the places where code that stops at a NUL would cut them.
  if (!store->IsServer()) texts << QStringLiteral("до") + nul + QStringLiteral("после") << QString(nul) << QStringLiteral("end") + nul;
  QList<qlonglong> byProgram;
  // The list's size before the append numbers the names: "Чужой 0", "Чужой 1" and so on. Its
  // positions match those in `texts`.
  for (const QString& text : texts) byProgram << AddCard(QStringLiteral("Чужой %1").arg(byProgram.size()), text);
  auto cards = Open("GOST");
  QList<qlonglong> byWindow;
  for (const QString& text : texts) {
    cards->Append();
    cards->FieldByName("Name_GOST")->SetAsString(QStringLiteral("Свой %1").arg(byWindow.size()));
    cards->FieldByName("Opisanie_GOST")->SetAsString(text);
    cards->Post();
    EXPECT_EQ(cards->FieldByName("Opisanie_GOST")->AsString(), text);
    byWindow << cards->FieldByName("ID_GOST")->Value().toLongLong();
  }
  // A newly opened data set has to read from the store, whereas `cards` could still be showing the
  // values it was given.
  auto again = Open("GOST");
  // Rows come in designation order, not in the order of `texts`, so they are looked up by key.
  QHash<qlonglong, QString> read;
  for (again->First(); !again->Eof(); again->Next())
    read.insert(again->FieldByName("ID_GOST")->Value().toLongLong(), again->FieldByName("Opisanie_GOST")->AsString());
  for (int i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(CardValue("Opisanie_GOST", byWindow[i]).toString(), texts[i]);
    EXPECT_EQ(read.value(byProgram[i]), texts[i]);
    EXPECT_EQ(read.value(byWindow[i]), texts[i]);
  }
  if (!store->IsServer()) return;
  // The server's text cannot hold NUL: such a text is refused, never stored cut short.
  cards->Append();
  cards->FieldByName("Name_GOST")->SetAsString(QStringLiteral("до") + nul + QStringLiteral("после"));
  try {
    cards->Post();
    ADD_FAILURE() << "stored";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().indexOf(QStringLiteral("NUL character")), -1) << e.Message().toStdString();
  }
  // If the designation had been cut at the NUL, a card named "до" would be found here.
  EXPECT_EQ(store->Exec(R"(SELECT count(*) FROM "GOST" WHERE "Name_GOST" = 'до')").toInt(), 0);
  // The refused Post left the new card in editing; Cancel discards it.
  cards->Cancel();
}

// Two clerks who change different fields of one card both keep their change; the second
// window shows the card as now stored, and a later save of a field the first one changed
// (as read before that change) is still refused.
TEST_P(StoreTest, ChangesOfDifferentFieldsOfOneCardAreBothKept) {
  const qlonglong key = AddCard("ГОСТ 1", "Как прочитано", Utc(2010, 1, 1, 8, 0, 1));
  auto first = Open("GOST");
  auto second = Open("GOST");
  // This third data set reads the card before any change and is left alone until the end, when its
  // copy is out of date.
  auto stale = Open("GOST");
  first->Edit();
  first->FieldByName("Opisanie_GOST")->SetAsString("Первый");
  first->Post();
  second->Edit();
  // The second clerk changes the designation and the date and the first only the title, so no
  // field is claimed by both.
  second->FieldByName("Name_GOST")->SetAsString("ГОСТ 2");
  second->FieldByName("Data_GOST")->SetValue(Utc(2011, 2, 3));
  ASSERT_NO_THROW(second->Post());
  EXPECT_EQ(CardValue("Opisanie_GOST", key).toString(), "Первый");
  EXPECT_EQ(CardValue("Name_GOST", key).toString(), "ГОСТ 2");
  // The second data set never read this title on opening. Its own save has to bring in the row as
  // now stored, or the user would go on working with old values.
  EXPECT_EQ(second->FieldByName("Opisanie_GOST")->AsString(), "Первый");
  EXPECT_EQ(second->FieldByName("Data_GOST")->Value().toDateTime(), Utc(2011, 2, 3));

  // This copy still holds "Как прочитано" while the store holds "Первый". It edits that very
  // field, so the save must fail.
  stale->Edit();
  stale->FieldByName("Opisanie_GOST")->SetAsString("Третий");
  EXPECT_THROW(stale->Post(), EDatabaseError);
  EXPECT_EQ(CardValue("Opisanie_GOST", key).toString(), "Первый");
  // The second window saves again from the row it was shown, without a conflict.
  second->Edit();
  second->FieldByName("Opisanie_GOST")->SetAsString("Второй");
  ASSERT_NO_THROW(second->Post());
  EXPECT_EQ(CardValue("Opisanie_GOST", key).toString(), "Второй");
  EXPECT_EQ(CardValue("Name_GOST", key).toString(), "ГОСТ 2");
}

// Esc after such a refusal shows the row as now stored, or drops it when it was deleted.
TEST_P(StoreTest, EscAfterARefusedSaveShowsTheStoredRow) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "changed");
    store->Exec(R"(DELETE FROM "GOST")");
    AddCard("ГОСТ 1", "Как прочитано", Utc(2010, 1, 1, 8, 0, 1));
    auto first = Open("GOST");
    auto second = Open("GOST");
    if (deleted) {
      first->Delete();
    } else {
      first->Edit();
      first->FieldByName("Opisanie_GOST")->SetAsString("Первый");
      first->Post();
    }
    second->Edit();
    second->FieldByName("Opisanie_GOST")->SetAsString("Второй");
    // The refusal itself is covered above; here it only sets up the state that Cancel must leave
    // properly.
    EXPECT_THROW(second->Post(), EDatabaseError);
    second->Cancel();
    if (deleted) {
      EXPECT_EQ(second->RecordCount(), 0);
    } else {
      EXPECT_EQ(second->FieldByName("Opisanie_GOST")->AsString(), "Первый");
      // Nobody changed the date, so it shows that the whole row came back and not just the
      // disputed field.
      EXPECT_EQ(second->FieldByName("Data_GOST")->Value().toDateTime(), Utc(2010, 1, 1, 8, 0, 1));
    }
  }
}

TEST_P(StoreTest, ARefusedLoginSaysSoAndOpensNothing) {
  // One pair has a wrong password for a real account, the other an unknown account with a password
  // that is right for the clerk. Both must give the same phrase.
  for (const auto& [user, password] : {std::pair{QStringLiteral("tester"), QStringLiteral("wrong")},
                                       std::pair{QStringLiteral("nobody_here"), QStringLiteral("secret")}}) {
    SCOPED_TRACE(user.toStdString());
    const QString message = QString::fromStdString(OpenFailure(store->LoginConnectionString(user, password)));
    EXPECT_NE(message.indexOf(QStringLiteral("not a valid account name or password"), 0, Qt::CaseInsensitive), -1)
        << message.toStdString();
    EXPECT_EQ(message.indexOf(password), -1) << "the message shows the password";
  }
}

TEST_P(StoreTest, WithoutAPasswordInTheSettingsTheLoginIsAskedUntilTheStoreAcceptsIt) {
  std::vector<TLoginRequest> asked;
  std::deque<TCredentials> answers{{"tester", "wrong"}, {"tester", "secret"}};
  // The provider writes to `asked` and `answers` by reference. The guard is declared after them
  // and so is destroyed first, while both still exist.
  const THookGuard login = SetCredentialsProvider([&](const TLoginRequest& request) -> std::optional<TCredentials> {
    asked.push_back(request);
    // With the two answers used up a further question gets no login, as if the user had cancelled,
    // so an unexpected third attempt ends instead of repeating.
    if (answers.empty()) return std::nullopt;
    const TCredentials answer = answers.front();
    answers.pop_front();
    return answer;
  });
  // The empty password is what makes the store ask for a login.
  const QString asksTheRun = store->LoginConnectionString(QStringLiteral("tester"), QString());
  EXPECT_EQ(Open("GOST", asksTheRun)->State(), dsBrowse);
  // Fatal, because both elements are read below: the first question is a fresh one, the second
  // says that the login was refused and proposes the name typed before.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[0].refused);
  EXPECT_TRUE(asked[1].refused);
  EXPECT_EQ(asked[1].proposedName, "tester");
  EXPECT_EQ(Open("Sostoyanie", asksTheRun)->State(), dsBrowse);  // the accepted account serves the run
  EXPECT_EQ(asked.size(), 2u);
}

TEST_P(StoreTest, AnUnreachableDatabaseIsNamed) {
  const std::string message = OpenFailure(store->UnreachableConnectionString());
  EXPECT_NE(message.find(store->UnreachableName().toStdString()), std::string::npos) << message;
}

TEST_P(StoreTest, AServerLostWhileEditingKeepsTheEditUntilItIsBack) {
  if (!store->IsServer()) GTEST_SKIP() << "an embedded store has no server to lose";
  const qlonglong key = AddCard("ГОСТ 1", "Как прочитано");
  auto cards = Open("GOST");
  cards->Edit();
  cards->FieldByName("Opisanie_GOST")->SetAsString("Введено");
  // The connection is lost between the typing and the save, so Post is the first to notice.
  store->LoseServer();
  try {
    cards->Post();
    ADD_FAILURE() << "saved without a server";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().indexOf(store->Name()), -1) << e.Message().toStdString();
  }
  EXPECT_EQ(cards->State(), dsEdit);
  EXPECT_EQ(cards->FieldByName("Opisanie_GOST")->AsString(), "Введено");
  store->RestoreServer();
  // The same data set saves again without being reopened or retyped, so it must find its way back
  // to the server by itself.
  cards->Post();
  EXPECT_EQ(CardValue("Opisanie_GOST", key).toString(), "Введено");
}

TEST_P(StoreTest, ReadMatchingReadsOnlyTheRowsHoldingTheValueInTableOrder) {
  // Holds both kinds of SQL quote and a condition that is true for every row. Pasted into the
  // statement it would break it or match too much.
  const QString quoted = QStringLiteral("Н'1\" OR 1=1");
  const qlonglong first = AddCard("ГОСТ 1-90", quoted);
  AddCard("ГОСТ 2-90", QVariant());
  const qlonglong third = AddCard("ГОСТ 3-90", quoted);
  auto connection = OpenStoreConnection(store->ConnectionString());
  QVector<TStoreColumn> columns;
  // Only the designation is requested, so v[0] in the callback below is always that column.
  for (const TStoreColumn& c : connection->Columns(QStringLiteral("GOST")))
    if (c.name == QLatin1String("Name_GOST")) columns << c;
  ASSERT_EQ(columns.size(), 1);
  using Rows = QVector<std::pair<qint64, QString>>;
  const auto read = [&](const QString& column, const QVariant& value) {
    Rows rows;
    connection->ReadMatching(QStringLiteral("GOST"), columns, column, value,
                             [&](qint64 rowId, QVector<QVariant>& v) { rows.append({rowId, v[0].toString()}); });
    return rows;
  };
  // The value is bound, quotes and all, and matches only itself.
  EXPECT_EQ(read(QStringLiteral("Opisanie_GOST"), quoted),
            (Rows{{first, QStringLiteral("ГОСТ 1-90")}, {third, QStringLiteral("ГОСТ 3-90")}}));
  // The beginning of a stored value must not match; the comparison is with the whole value.
  EXPECT_TRUE(read(QStringLiteral("Opisanie_GOST"), QStringLiteral("Н'1")).isEmpty());
  // A Null value finds nothing, not even "ГОСТ 2-90", whose title is NULL.
  EXPECT_TRUE(read(QStringLiteral("Opisanie_GOST"), QVariant()).isEmpty());
  EXPECT_EQ(read(QStringLiteral("ID_GOST"), first), (Rows{{first, QStringLiteral("ГОСТ 1-90")}}));
  // A name that is no column of the table is refused, not run as SQL.
  EXPECT_THROW(read(QStringLiteral("Name_GOST\" OR 1=1 --"), 1), EDatabaseError);
}

// The same strings choose the store in MakeStoreUnderTest and end the test's name, as in
// Stores/StoreTest.DeleteRemovesOnlyTheCurrentRow/SQLite. gtest allows only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });
}  // namespace

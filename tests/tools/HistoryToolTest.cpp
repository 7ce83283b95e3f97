// history prints a folder's table of changes, newest first, one line per column changed,
// as the account that logs in reads it; copy, backup and restore carry that table.
#include "AdminProcess.h"
#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "DatabaseAccess.h"
#include "Sqlite.h"
#include "SqliteConnection.h"
#include "TableDefinitions.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
using namespace historycolumn;

// Runs the history command as a separate program on a folder that Init() sets up before each test,
// and compares the lines it prints. Entries reach the table of changes in two ways: a store opened
// with an account records its own inserts and updates, while Record writes a row straight in with
// a chosen time, key and card. History logs in as "tester" with the time zone set, so a printed
// time is the stored UTC time plus three hours. Connections that write are closed before the
// program runs, by an inner block or by the end of Record. Copies and restored folders are judged
// by running history on them too and comparing the whole output.
class HistoryToolTest : public AdminToolTest {
 protected:
  void SetUp() override { ASSERT_EQ(Init().exitCode, 0); }

  // history DIR ARGS as "tester", in a time zone three hours east of UTC.
  Outcome History(QStringList args, const QByteArray& password = "secret-pw\n") const { return HistoryOf(Dir(), args, password); }
  // Static and given the folder, so that a copied or restored folder is read the same way as
  // Dir(). The two prepends run in reverse: the folder goes in first and the command before it,
  // which gives "history DIR ARGS".
  static Outcome HistoryOf(const QString& dir, QStringList args, const QByteArray& password = "secret-pw\n") {
    args.prepend(dir);
    args.prepend(QStringLiteral("history"));
    args << QStringLiteral("--user") << QStringLiteral("tester") << QStringLiteral("--password-stdin");
    // USER differs from both the login and the recorded account, so a name taken from the
    // environment would show up in the output. In a POSIX TZ value the sign counts westward, so
    // "XXX-3" is three hours ahead of UTC: 08:00 UTC prints as 11:00.
    return RunProgram(QStringLiteral(NORMFOND_ADMIN), args,
                      {.input = password, .environment = {{QStringLiteral("USER"), QStringLiteral("someone")},
                                                          {QStringLiteral("TZ"), QStringLiteral("XXX-3")}}});
  }

  // An entry written straight into the table of changes, at `utc`.
  void Record(const QString& table, qint64 key, qint64 card, TChangeKind kind, const QString& utc,
              const QVector<TColumnChange>& changes) const {
    TSqliteDatabase db(Database(), TSqliteDatabase::TMode::ReadWrite);
    // The account and workstation are fixed and are not those of the login, so the output must
    // take them from the entry. The trailing Z in `utc` makes the parsed time UTC.
    const TChangeRecord record{.table = table, .key = key, .card = card, .kind = kind, .account = QStringLiteral("ivanov"),
                               .workstation = QStringLiteral("ws-7"),
                               .timeUtc = QDateTime::fromString(utc, Qt::ISODate), .changes = changes};
    const QStringList columns = ChangeRecordColumns();
    QStringList marks;
    // One mark for each column, so the values must come in the order of ChangeRecordColumns. They
    // are bound, not spelled into the SQL, which lets quotes and commas through unchanged.
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    db.Value(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, columns.join(','), marks.join(',')),
             ChangeRecordValues(record));
  }
};

TEST_F(HistoryToolTest, ShowsTheStoreWritesNewestFirstOneLinePerColumn) {
  {
    TSqliteConnection store(Database(), DatabaseAccess(Database(), true), {}, QStringLiteral("tester"));
    // The order here fixes the positions used below: 0 is the key, 1 the name, 2 the description.
    const QVector<TStoreColumn> columns{{dbname::ID_GOST, {}}, {dbname::Name_GOST, {}}, {dbname::Opisanie_GOST, {}}};
    const auto gost = store.OpenTable(dbname::GOST, columns, ChangeHistoryOf(TableDefinitionOf(dbname::GOST)));
    // The key is left null for the table to hand out. Insert returns it, and in this new card
    // index it is 1, as the expected lines show.
    QVector<QVariant> card{QVariant(), QStringLiteral("ГОСТ 1"), QStringLiteral("Болты")};
    const qint64 row = gost->Insert(card);
    QVector<QVariant> renamed = card;
    // Only position 1 differs between the two rows, so the update must give one line and not
    // three.
    renamed[1] = QStringLiteral("ГОСТ 2");
    gost->Update(row, card, renamed);
  }
  const Outcome o = History({});
  ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
  const QStringList lines = o.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << o.out.toStdString() << "one changed column, then the three the card was added with";
  // Only the end of the line is compared, because it begins with the time at which the store wrote
  // the entry.
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("GOST 1 changed  Name_GOST: 'ГОСТ 1' -> 'ГОСТ 2'"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("  tester  ") + WorkstationName() + QStringLiteral("  ")))
      << lines[0].toStdString();
  // The order of the three added lines is left open, so they are searched as one text. A bare dash
  // means no value, while a value stands in quotes.
  EXPECT_TRUE(lines.mid(1).join('\n').contains(QStringLiteral("GOST 1 added  Opisanie_GOST: - -> 'Болты'")))
      << o.out.toStdString();
}

TEST_F(HistoryToolTest, KeepsTheChangesOfOneCardAndOfADayOnInLocalTime) {
  const QVector<TColumnChange> deleted{{dbname::Name_GOST, QStringLiteral("ГОСТ 5"), QVariant()},
                                       {dbname::Opisanie_GOST, QStringLiteral("Гайки, \"шестигранные\""), QVariant()}};
  // Key 40 is the amendment's own and 5 is its card's. The entry mentions no card name, so a
  // search for 'ГОСТ 5' can reach it only through the card's key.
  Record(dbname::Izmeneniya, 40, 5, TChangeKind::Changed, QStringLiteral("2026-02-01T08:00:00Z"),
         {{dbname::Nomer_Izmeneniya, 1, 2}});
  // 22:30 UTC on 1 March is 01:30 on 2 March in the program's zone. A --since of 2026-03-02 keeps
  // this entry only if the day is taken as local.
  Record(dbname::GOST, 5, 5, TChangeKind::Deleted, QStringLiteral("2026-03-01T22:30:00Z"), deleted);
  // Card 6 takes the name that card 5 had, so a search for 'ГОСТ 5' must give the entries of both
  // cards, and one for 'ГОСТ 6' this entry alone.
  Record(dbname::GOST, 6, 6, TChangeKind::Changed, QStringLiteral("2026-04-01T10:00:00Z"),
         {{dbname::Name_GOST, QStringLiteral("ГОСТ 6"), QStringLiteral("ГОСТ 5")}});

  struct Case {
    QStringList args;
    QStringList lines;
  };
  const QString del = QStringLiteral("2026-03-02 01:30:00  ivanov  ws-7  GOST 5 deleted  ");
  const QString amendment = QStringLiteral("2026-02-01 11:00:00  ivanov  ws-7  Izmeneniya 40 changed  Nomer_Izmeneniya: '1' -> '2'");
  const QString renamed = QStringLiteral("2026-04-01 13:00:00  ivanov  ws-7  GOST 6 changed  Name_GOST: 'ГОСТ 6' -> 'ГОСТ 5'");
  // The CSV cases show that the header comes first, that a missing value is an empty field, and
  // that a field holding a comma or quotes is quoted with its inner quotes doubled.
  const Case cases[] = {
      {{QStringLiteral("--card"), QStringLiteral("ГОСТ 6")}, {renamed}},
      {{QStringLiteral("--card"), QStringLiteral("ГОСТ 5")},
       {renamed, del + QStringLiteral("Name_GOST: 'ГОСТ 5' -> -"),
        del + QStringLiteral("Opisanie_GOST: 'Гайки, \"шестигранные\"' -> -"), amendment}},
      {{QStringLiteral("--card"), QStringLiteral("ГОСТ 9")}, {}},
      {{QStringLiteral("--since"), QStringLiteral("2026-03-02")},
       {renamed, del + QStringLiteral("Name_GOST: 'ГОСТ 5' -> -"),
        del + QStringLiteral("Opisanie_GOST: 'Гайки, \"шестигранные\"' -> -")}},
      {{QStringLiteral("--since"), QStringLiteral("2026-03-03"), QStringLiteral("--format"), QStringLiteral("csv")},
       {QStringLiteral("Time,Account,Workstation,Table,Key,Kind,Field,Before,After"),
        QStringLiteral("2026-04-01 13:00:00,ivanov,ws-7,GOST,6,changed,Name_GOST,ГОСТ 6,ГОСТ 5")}},
      {{QStringLiteral("--card"), QStringLiteral("ГОСТ 5"), QStringLiteral("--since"), QStringLiteral("2026-03-02"),
        QStringLiteral("--format"), QStringLiteral("csv")},
       {QStringLiteral("Time,Account,Workstation,Table,Key,Kind,Field,Before,After"),
        QStringLiteral("2026-04-01 13:00:00,ivanov,ws-7,GOST,6,changed,Name_GOST,ГОСТ 6,ГОСТ 5"),
        QStringLiteral("2026-03-02 01:30:00,ivanov,ws-7,GOST,5,deleted,Name_GOST,ГОСТ 5,"),
        QStringLiteral("2026-03-02 01:30:00,ivanov,ws-7,GOST,5,deleted,Opisanie_GOST,\"Гайки, \"\"шестигранные\"\"\",")}},
  };
  for (const Case& c : cases) {
    const Outcome o = History(c.args);
    // A card that no entry mentions, such as 'ГОСТ 9', is still a success: the output is empty and
    // the exit code 0.
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_EQ(o.out.split('\n', Qt::SkipEmptyParts), c.lines) << c.args.join(' ').toStdString() << '\n' << o.out.toStdString();
  }
}

TEST_F(HistoryToolTest, RefusesAWrongPasswordAndACardIndexWithoutTheTable) {
  // Gives the table a name to print, so that its absence from the refused run's output means
  // something.
  Record(dbname::GOST, 5, 5, TChangeKind::Added, QStringLiteral("2026-02-01T08:00:00Z"),
         {{dbname::Name_GOST, QVariant(), QStringLiteral("ГОСТ 5")}});
  const Outcome refused = History({}, "wrong-pw\n");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_FALSE(refused.out.contains(QStringLiteral("ГОСТ 5"))) << refused.out.toStdString();
  ExpectOneErrorLine(refused);

  {
    TSqliteDatabase db(Database(), TSqliteDatabase::TMode::ReadWrite);
    db.Exec(QStringLiteral("DROP TABLE %1").arg(Table));
  }
  // The password is right this time, so the failure comes from the dropped table. The message has
  // to name the command that adds it.
  const Outcome lacking = History({});
  EXPECT_EQ(lacking.exitCode, 1);
  EXPECT_NE(lacking.err.indexOf(QStringLiteral("upgrade")), -1) << lacking.err.toStdString();
}

TEST_F(HistoryToolTest, CopyAndBackupCarryTheHistoryWithItsKeys) {
  Record(dbname::GOST, 5, 5, TChangeKind::Changed, QStringLiteral("2026-02-01T08:00:00Z"),
         {{dbname::Name_GOST, QStringLiteral("ГОСТ 4"), QStringLiteral("ГОСТ 5")}});
  Record(dbname::GOST, 5, 5, TChangeKind::Deleted, QStringLiteral("2026-03-01T08:00:00Z"),
         {{dbname::Name_GOST, QStringLiteral("ГОСТ 5"), QVariant()}});
  const Outcome original = History({});
  // Each entry changes one column, so two entries make two lines, each with its newline. This also
  // keeps the comparisons below from matching two empty outputs.
  ASSERT_EQ(original.out.count('\n'), 2) << original.out.toStdString();

  QTemporaryDir copied;
  // copy writes into a card index that already exists, so the target is set up first. The restore
  // below goes into an empty folder instead.
  ASSERT_EQ(InitIn(copied.path()).exitCode, 0);
  const Outcome copy = Admin({QStringLiteral("copy"), Dir(), copied.path()});
  ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
  EXPECT_NE(copy.out.indexOf(Table + QStringLiteral(": 2")), -1) << copy.out.toStdString();
  EXPECT_EQ(HistoryOf(copied.path(), {}).out, original.out);

  const QString backup = dir.filePath(QStringLiteral("saved.nfb"));
  ASSERT_EQ(Admin({QStringLiteral("backup"), Dir(), backup}).exitCode, 0);
  QTemporaryDir restored;
  const Outcome restore = Admin({QStringLiteral("restore"), backup, restored.path()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  // The login as "tester" has to work here as well, so the restored folder must hold the account
  // along with the history.
  EXPECT_EQ(HistoryOf(restored.path(), {}).out, original.out);

  const QString path = QDir(copied.path()).filePath(QStringLiteral("Data/Baza.dat"));
  TSqliteDatabase db(path, TSqliteDatabase::TMode::ReadOnly);
  // The entries' own keys are not part of what history prints, so they are read from the copied
  // database itself.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT group_concat(%1) FROM %2").arg(ID_Zapisi, Table)).toString(), QStringLiteral("1,2"));
}

TEST_F(HistoryToolTest, CopyIntoACardIndexWithoutTheTableSaysSoAndCopiesTheRest) {
  Record(dbname::GOST, 5, 5, TChangeKind::Added, QStringLiteral("2026-02-01T08:00:00Z"),
         {{dbname::Name_GOST, QVariant(), QStringLiteral("ГОСТ 5")}});
  QTemporaryDir older;
  ASSERT_EQ(InitIn(older.path()).exitCode, 0);
  {
    TSqliteDatabase db(QDir(older.path()).filePath(QStringLiteral("Data/Baza.dat")), TSqliteDatabase::TMode::ReadWrite);
    // Leaves the target as a card index without the table of changes, while its other tables can
    // still receive rows.
    db.Exec(QStringLiteral("DROP TABLE %1").arg(Table));
  }
  const Outcome copy = Admin({QStringLiteral("copy"), Dir(), older.path()});
  // The absent table is reported on standard output and does not fail the copy.
  ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
  EXPECT_NE(copy.out.indexOf(QStringLiteral("is not copied")), -1) << copy.out.toStdString();
  EXPECT_NE(copy.out.indexOf(QStringLiteral("upgrade")), -1) << copy.out.toStdString();
}

TEST_F(HistoryToolTest, RefusesAFormatItCannotWrite) {
  const Outcome o = History({QStringLiteral("--format"), QStringLiteral("xlsx")});
  // A format it does not know ends with 1, like a wrong password, and the message lists the two it
  // can write.
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.indexOf(QStringLiteral("text or csv")), -1) << o.err.toStdString();
}
}  // namespace

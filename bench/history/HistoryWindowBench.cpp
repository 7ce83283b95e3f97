// normfond-bench-history: the history window of one card opened from the menu over the card
// index normfond-bench keeps, with a million entries in its table of changes (spread over
// every card, a thousand of them on one card); prints the time of the busiest card's window
// and of a card of the common sort beside the goal, met or MISSED, and removes the entries.
// With --postgres the card index is copied to a PostgreSQL server of the run's own first,
// and the window reads it there.
//
//   normfond-bench-history [--scale=F] [--workdir=DIR] [--opens=N] [--postgres]

#include "Application.h"
#include "CardHistoryWindow.h"
#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "Child_Kartoteka.h"
#include "Credentials.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Forma.h"
#include "HistoryTimes.h"
#include "Median.h"
#include "PgDatabase.h"
#include "PostgresStore.h"
#include "QtApplication.h"
#include "ScaleOption.h"
#include "ServerCardIndex.h"
#include "Sqlite.h"
#include "Timing.h"
#include "Workplace.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr qint64 kEntries = 1'000'000;
constexpr qint64 kBusiestCardEntries = 1'000;
constexpr double kGoalMs = 50;

struct Options {
  ScaleOption size{.workdir = QStringLiteral(NORMFOND_BENCH_DIR)};
  int opens = 9;
  bool postgres = false;
};

Options TakeOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (options.size.Take(argv[i])) continue;
    if (std::strcmp(argv[i], "--postgres") == 0) options.postgres = true;
    else if (std::strncmp(argv[i], "--opens=", 8) == 0) options.opens = QByteArray(argv[i] + 8).toInt();
    else throw Exception(QStringLiteral("unknown argument '%1'").arg(QString::fromLocal8Bit(argv[i])));
  }
  options.size.Check();
  if (options.opens < 1) throw Exception(QStringLiteral("--opens takes a number of openings from 1"));
  return options;
}

// The account the windows log in with, and the card index they open: the working folder's,
// or the server's.
struct WindowsStore {
  TCredentials account;
  QString provider;
  QString dataSource;
};

// The server's card index with the made-up entries, as its clerk may add them, and its
// statistics gathered as autovacuum would after such a load.
WindowsStore FillServer(const ServerCardIndex& server, int cards) {
  const TPgLogin clerk = server.ClerkLogin();
  TPgDatabase db(clerk);
  db.Exec(FillHistorySql(QStringLiteral("postgres"), kBusiestCardEntries, 1));
  db.Exec(FillHistorySql(QStringLiteral("postgres"), kEntries - kBusiestCardEntries, cards));
  db.Exec(QStringLiteral("ANALYZE ") + TPgDatabase::Quoted(historycolumn::Table));
  return {{clerk.user, clerk.password}, PostgresProviderName(), clerk.dataSource};
}

// The made-up entries in the table of changes while it lives: the busiest card (key 1)
// first, then the rest spread over every card; gone again when it ends.
class FilledHistory {
 public:
  FilledHistory(const Workplace& workplace, int cards) : db_(workplace.DatabasePath(), TSqliteDatabase::TMode::ReadWrite) {
    db_.Exec(RemoveFilledHistorySql());
    db_.Exec(FillHistorySql(QStringLiteral("sqlite"), kBusiestCardEntries, 1));
    db_.Exec(FillHistorySql(QStringLiteral("sqlite"), kEntries - kBusiestCardEntries, cards));
  }
  ~FilledHistory() { db_.Exec(RemoveFilledHistorySql()); }

 private:
  TSqliteDatabase db_;
};

// The milliseconds from the menu command to the history window of the current card shown
// with its rows, for each of `opens` openings (the window closed again between them).
std::vector<double> OpeningTimes(TMyForma& main, int opens, int& rows) {
  std::vector<double> times;
  for (int i = 0; i < opens; ++i) {
    TCardHistoryWindow* window = nullptr;
    times.push_back(TimedMs([&] {
      main.Menu_CardHistory->trigger();
      QApplication::processEvents();
      for (TForm* form : TForm::Forms())
        if (auto* history = qobject_cast<TCardHistoryWindow*>(form)) window = history;
    }));
    if (!window) throw Exception(QStringLiteral("the history window did not open"));
    rows = window->StringGrid1->rowCount();
    window->Close();
    QApplication::processEvents();
  }
  return times;
}

void PrintGoal(const QString& what, const std::vector<double>& times, bool judged) {
  const double median = Median(times);
  std::printf("%-52s %7.1f ms (slowest %.1f)   goal <= %.0f ms   %s\n", qPrintable(what), median,
              *std::max_element(times.begin(), times.end()), kGoalMs,
              judged ? (median <= kGoalMs ? "met" : "MISSED") : "(judged at 100,000 cards)");
}

int Run(const Options& options) {
  const CardIndexSize size = CardIndexSize::Scaled(options.size.scale);
  Workplace workplace(options.size.workdir, size);
  std::unique_ptr<FilledHistory> history;
  std::unique_ptr<ServerCardIndex> server;
  WindowsStore store{{QStringLiteral("bench"), QStringLiteral("bench")}, {}, {}};
  if (options.postgres) {
    server = std::make_unique<ServerCardIndex>(options.size.workdir, workplace);
    store = FillServer(*server, size.cards);
    QSettings settings(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
    settings.setValue(QStringLiteral("Connection/Provider"), store.provider);
    settings.setValue(QStringLiteral("Connection/DataSource"), store.dataSource);
    settings.setValue(QStringLiteral("Connection/UserID"), store.account.userName);
  } else {
    history = std::make_unique<FilledHistory>(workplace, size.cards);
  }
  std::printf("Card index%s: %d cards, %lld entries in the table of changes\n", options.postgres ? " on PostgreSQL" : "",
              size.cards, kEntries);

  TApplication application;
  const THookGuard login = SetCredentialsProvider([&store](const TLoginRequest&) { return std::optional<TCredentials>(store.account); });
  TMyForma main;
  main.show();
  main.Menu_Kartoteka->trigger();
  QApplication::processEvents();
  if (!Kartoteka || !Kartoteka->ADOTable1->Active()) throw Exception(QStringLiteral("the card index window did not open"));
  const bool judged = options.size.scale == 1;
  const auto measure = [&](qint64 card, const char* what) {
    if (!Kartoteka->ADOTable1->Locate(dbname::ID_GOST, QVariant(card)))
      throw Exception(QStringLiteral("no card %1").arg(card));
    int rows = 0;
    const std::vector<double> times = OpeningTimes(main, options.opens, rows);
    PrintGoal(QStringLiteral("%1 (%2 entries, median of %3)").arg(QLatin1String(what)).arg(rows).arg(options.opens), times, judged);
  };
  measure(1, "History window, the busiest card");
  measure(size.cards / 2, "History window, a common card");
  TForm::DestroyAll();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's settings of the run's own, so that the window opens the benchmark's card index.
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
  TQApplication app(argc, argv);
  try {
    return Run(TakeOptions(argc, argv));
  } catch (const Exception& e) {
    std::fprintf(stderr, "normfond-bench-history: %s\n", e.what());
    return 1;
  }
}

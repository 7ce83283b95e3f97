/*
 * Times whole starts of a separate program process and reduces the figures that process reports to
 * medians. Measure makes sure the demonstration card index exists under the root, then for each
 * run prepares a new QProcess, feeds it the password on standard input and reads one line back.
 * The total of a run comes from this process's own clock, the three other figures from the words
 * of that line. A run that does not answer with a "painted" line ends the measuring with `error`
 * set.
 */
#include "StartupTiming.h"

#include "DemoData.h"
#include "Exceptions.h"
#include "Median.h"
#include "Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {
const QString kUser = QStringLiteral("demo");
const QString kPassword = QStringLiteral("demo");

// The demonstration card index as normfond-admin init and demo make it.
QString DemoFolder(const QString& root) {
  const QString dir = QDir(root).absoluteFilePath(QStringLiteral("demo"));
  const QString database = dir + QStringLiteral("/Data/Baza.dat");
  if (!QFileInfo::exists(database))
    CreateCardIndex(database, dir + QStringLiteral("/Data/data.dm"), kUser, kPassword, TWorkgroup::Strength::Interactive,
                    [](const QString& db) { FillDemo(db); });
  return dir;
}

// A process of the program in `folder`, with a home of its own so no settings of the user
// running the benchmark take part, its account the demonstration one.
void Prepare(QProcess& process, const QString& folder, const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  env.insert(QStringLiteral("USER"), kUser);
  // A platform chosen in the environment is kept, so the start can also be timed on a real
  // display; without one no display is needed.
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(folder);
  process.setProgram(QStringLiteral(NORMFOND_STARTUP));
}
}  // namespace

StartupTimes StartupTimes::Measure(const QString& root, int runs) {
  StartupTimes times;
  std::vector<double> shown, built, painted;
  if (runs <= 0) return times;
  try {
    const QString folder = DemoFolder(root);
    // One temporary home serves all the runs, so a later start finds whatever an earlier one wrote
    // there.
    QTemporaryDir home;
    for (int run = 0; run < runs; ++run) {
      QProcess process;
      Prepare(process, folder, home.path());
      QElapsedTimer clock;
      clock.start();
      process.start();
      process.write((kPassword + QLatin1Char('\n')).toUtf8());
      process.closeWriteChannel();
      // waitForReadyRead can return with only part of a line, so it is repeated until a whole line
      // has come. It gives up after 30 seconds without new data or when the process ends; an empty
      // answer then has fewer than four words and is refused below.
      while (!process.canReadLine() && process.waitForReadyRead(30000)) {
      }
      const double totalMs = double(clock.nsecsElapsed()) / 1e6;
      const QList<QByteArray> words = process.readLine().trimmed().split(' ');
      process.waitForFinished(30000);
      if (words.size() < 4 || words[0] != "painted") {
        times.error = QStringLiteral("normfond-startup painted nothing: %1").arg(QString::fromLocal8Bit(process.readAllStandardError()));
        // Leaves before the medians are taken, so they stay 0, while `totalMs` keeps the runs
        // already timed.
        return times;
      }
      times.totalMs.push_back(totalMs);
      shown.push_back(words[1].toDouble());
      built.push_back(words[2].toDouble());
      painted.push_back(words[3].toDouble());
    }
  } catch (const Exception& e) {
    times.error = e.Message();
  }
  times.shownMs = Median(shown);
  times.builtMs = Median(built);
  times.paintedMs = Median(painted);
  return times;
}

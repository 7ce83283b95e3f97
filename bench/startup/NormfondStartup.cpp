// normfond-startup: the program as normfond starts it, with the menu command "Картотека
// ГОСТ-ов" given once the main window is shown and the account answered from the first line
// of standard input. When the card index window has painted itself the first time, showing
// its first card, it writes one line to standard output and ends:
//
//   painted <ms from main to the main window shown> <ms to the window built> <ms to its first paint> <first card>
//
// normfond-bench starts it as a whole process and times it from the outside.

#include "Application.h"
#include "CardIndexNames.h"
#include "Child_Kartoteka.h"
#include "Credentials.h"
#include "DBEdit.h"
#include "DataSet.h"
#include "Field.h"
#include "Forma.h"
#include "QtApplication.h"
#include "WorkingFolder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {
// Watches the card index window for its first paint, then reports and ends the event loop.
class FirstPaint : public QObject {
 public:
  FirstPaint(const QElapsedTimer& clock, qint64 shownMs, qint64 builtMs)
      : clock_(clock), shownMs_(shownMs), builtMs_(builtMs) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      // Reported once the paint in progress is done.
      QTimer::singleShot(0, [this] { Report(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Report() {
    const QString first = Kartoteka && Kartoteka->ADOTable1->Active()
                              ? Kartoteka->ADOTable1->FieldByName(dbname::Name_GOST)->AsString()
                              : QStringLiteral("(no card)");
    std::printf("painted %lld %lld %lld %s\n", shownMs_, builtMs_, clock_.elapsed(), qPrintable(first));
    std::fflush(stdout);
    QCoreApplication::quit();
  }

  const QElapsedTimer& clock_;
  qint64 shownMs_, builtMs_;
  bool reported_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  std::string password;
  std::getline(std::cin, password);
  TQApplication qtApplication(argc, argv);
  TApplication application;
  const THookGuard login = SetCredentialsProvider([password](const TLoginRequest& request) {
    return std::optional<TCredentials>(TCredentials{request.proposedName, QString::fromStdString(password)});
  });
  auto mainWindow = std::make_unique<TMyForma>();
  if (!EnterWorkingFolder()) {
    std::fprintf(stderr, "normfond-startup: no card index in the folder it was started in\n");
    return 1;
  }
  mainWindow->show();
  const qint64 shownMs = clock.elapsed();
  std::unique_ptr<FirstPaint> watcher;
  QTimer::singleShot(0, [&] {
    mainWindow->Menu_Kartoteka->trigger();
    watcher = std::make_unique<FirstPaint>(clock, shownMs, clock.elapsed());
    if (Kartoteka) Kartoteka->installEventFilter(watcher.get());
  });
  qtApplication.exec();
  return 0;
}

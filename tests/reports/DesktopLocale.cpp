/*
 * Switches the C library's locale and Qt's default locale together and puts both back in the
 * destructor. A locale the system lacks is built with localedef, then tried once more.
 */
#include "DesktopLocale.h"

#include "RunProgram.h"

#include <clocale>

// The string from setlocale may be overwritten by the next call, so it is copied into `previous_`
// first.
TDesktopLocale::TDesktopLocale(const QString& name)
    : previous_(std::setlocale(LC_ALL, nullptr)), previousDefault_(QLocale()) {
  const QByteArray locale = name.toLatin1();
  ok_ = std::setlocale(LC_ALL, locale.constData()) != nullptr ||
        (MakeLocally(name) && std::setlocale(LC_ALL, locale.constData()) != nullptr);
  // QLocale gets the part before the dot: ru_RU from ru_RU.UTF-8.
  if (ok_) QLocale::setDefault(QLocale(name.section(QLatin1Char('.'), 0, 0)));
}

TDesktopLocale::~TDesktopLocale() {
  std::setlocale(LC_ALL, previous_.constData());
  QLocale::setDefault(previousDefault_);
  if (made_) qunsetenv("LOCPATH");
}

bool TDesktopLocale::MakeLocally(const QString& name) {
  made_ = std::make_unique<QTemporaryDir>();
  const Outcome localedef =
      RunProgram(QStringLiteral("localedef"), {QStringLiteral("-i"), name.section(QLatin1Char('.'), 0, 0),
                                               QStringLiteral("-f"), QStringLiteral("UTF-8"), made_->filePath(name)});
  if (localedef.exitCode != 0) return false;
  // The C library looks for locales there from the next setlocale on.
  qputenv("LOCPATH", made_->path().toLocal8Bit());
  return true;
}

/*
 * Switches the program's own wording to Russian, then installs Qt's translation, owned by the
 * application object, which must therefore exist before the call.
 */
#include "RussianSpeech.h"

#include "Wording.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* SpeakRussian(const QLocale& system) {
  SetLanguage(TLanguage::Russian);
  auto* toolkit = new QTranslator(QCoreApplication::instance());
  if (!toolkit->load(system, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The Russian wording set above stays in force even without Qt's translation.
    delete toolkit;
    return nullptr;
  }
  QCoreApplication::installTranslator(toolkit);
  return toolkit;
}

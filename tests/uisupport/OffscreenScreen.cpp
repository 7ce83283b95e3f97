/*
 * Writes a JSON description of one screen to a temporary file and points QT_QPA_PLATFORM at it, so
 * that Qt's offscreen platform starts with a screen of the wanted size.
 */
#include "OffscreenScreen.h"

#include <QByteArray>
#include <QTemporaryFile>

void ConfigureOffscreenScreen() {
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
  const QByteArray wanted =
      qEnvironmentVariableIsSet("NORMFOND_TEST_SCREEN") ? qgetenv("NORMFOND_TEST_SCREEN") : QByteArray("1920x1200");
  const QList<QByteArray> size = wanted.split('x');
  // The platform reads the description when the application starts; it lives for the run.
  static QTemporaryFile config;
  // A size without exactly one "x", such as "1024", leaves the platform setting as it was.
  if (size.size() != 2 || !config.open()) return;
  config.write("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " + size[0] + ", \"height\": " + size[1] +
               ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}");
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

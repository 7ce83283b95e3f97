/*
 * Reads the organisation's name afresh from the settings at each call.
 */
#include "Organisation.h"

#include <QSettings>

QString OrganisationName() {
  const QSettings settings(QStringLiteral("Normfond"), QStringLiteral("Normfond"));
  return settings.value(QStringLiteral("Reports/Organisation")).toString().trimmed();
}

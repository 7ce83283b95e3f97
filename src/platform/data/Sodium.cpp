/*
 * Runs sodium_init on the first call and keeps its status, so a failed start throws again on each
 * later call.
 */
#include "Sodium.h"

#include "Exceptions.h"

#include <sodium.h>

void EnsureSodium() {
  static const int status = sodium_init();
  if (status < 0) throw EDatabaseError(QStringLiteral("The cryptographic library could not be initialised"));
}

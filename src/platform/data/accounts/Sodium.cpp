/*
 * Starts libsodium on first use and zeroes memory that held secrets.
 */
#include "Sodium.h"

#include "Exceptions.h"
#include "Wording.h"

#include <sodium.h>

void EnsureSodium() {
  // The static keeps the first result; sodium_init returns 1 when already initialised, so only
  // negatives fail.
  static const int status = sodium_init();
  if (status < 0) throw EDatabaseError(Worded("The cryptographic library could not be initialised", "Не удалось подготовить к работе библиотеку шифрования"));
}

void WipeBytes(void* data, std::size_t size) { sodium_memzero(data, size); }

void WipeText(QString& text) {
  if (!text.isEmpty()) WipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  text.clear();
}

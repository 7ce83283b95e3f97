#include "Sodium.h"

#include "Exceptions.h"

#include <sodium.h>

void EnsureSodium() {
  static const int status = sodium_init();
  if (status < 0) throw EDatabaseError(QStringLiteral("The cryptographic library could not be initialised"));
}

void WipeBytes(void* data, std::size_t size) { sodium_memzero(data, size); }

void WipeText(QString& text) {
  if (!text.isEmpty()) WipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  text.clear();
}

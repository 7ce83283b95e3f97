#pragma once

#include <QString>

#include <cstddef>

// Initialises libsodium once for the process; throws EDatabaseError when it cannot start.
void EnsureSodium();

// Overwrites `size` bytes at `data` with zeros in a way the compiler cannot leave out
// (sodium_memzero), for buffers that held a password.
void WipeBytes(void* data, std::size_t size);

// Overwrites the characters of `text` with zeros and empties it. Wipes the only copy when
// `text` shares its characters with no other QString.
void WipeText(QString& text);

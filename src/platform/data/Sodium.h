#pragma once

// Initialises libsodium once for the process; throws EDatabaseError when it cannot start.
void EnsureSodium();

#pragma once

// Turns core dumps off for the rest of the process, so the passwords it holds in memory
// never reach a core file: the core size limit becomes zero and the process undumpable.
void TurnOffCoreDumps();

#pragma once

#include "HookGuard.h"

#include <functional>

// Sounds the system's default alert through the installed sound; never shows anything.
void DefaultBeep();

// Replaces what DefaultBeep does (the application installs its interaction, tests a counter)
// until the guard ends; an empty function makes it silent.
[[nodiscard]] THookGuard SetBeepHandler(std::function<void()> handler);

#pragma once

#include <functional>

// Sounds the system's default alert through the installed sound; never shows anything.
void DefaultBeep();

// Replaces what DefaultBeep does (the application installs its interaction, tests a counter).
// An empty function restores the silent default.
void SetBeepHandler(std::function<void()> handler);

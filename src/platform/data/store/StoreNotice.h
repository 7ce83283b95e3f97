#pragma once

#include "HookGuard.h"

#include <QString>

#include <functional>

// What a store tells the user about how it opened a database (not an error: the data set
// opened). The application shows it in a message box; without a handler nobody hears it.
using TStoreNoticeHandler = std::function<void(const QString& text)>;

// Installs the handler in the store services used now (an empty one silences notices) until
// the guard ends; the notices told so far are forgotten then and now.
[[nodiscard]] THookGuard SetStoreNoticeHandler(TStoreNoticeHandler handler);

// Tells `text` to the handler once per run: the same text again is not told again.
void TellStoreNotice(const QString& text);

#pragma once

#include <QtGlobal>
#include <functional>

// Told how far a long job is (`done` of `total` steps); returns false to cancel the job,
// which then stops at once and leaves nothing behind.
using TProgressCallback = std::function<bool(qint64 done, qint64 total)>;

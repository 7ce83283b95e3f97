#pragma once

#include <QObject>

// The sender every event handler of a window or control receives.
using TObject = QObject;

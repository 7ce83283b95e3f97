#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of `size` wanted at `wanted` lies on `area`: moved just enough to lie
// wholly on it, and, when it is larger than the area, with its top-left corner on it.
QPoint FittedPosition(QPoint wanted, QSize size, const QRect& area);

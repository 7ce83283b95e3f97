/*
 * Fits a window into an area by clamping each axis separately.
 */
#include "Placement.h"

#include <algorithm>

namespace {
int Fitted(int wanted, int length, int areaStart, int areaLength) {
  // Wanted 900, length 300 on 0 to 1000 gives 700; length 1200 gives -200, raised to 0.
  return std::max(areaStart, std::min(wanted, areaStart + areaLength - length));
}
}  // namespace

QPoint FittedPosition(QPoint wanted, QSize size, const QRect& area) {
  return {Fitted(wanted.x(), size.width(), area.x(), area.width()),
          Fitted(wanted.y(), size.height(), area.y(), area.height())};
}

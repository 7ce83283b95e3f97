#include "DesignFont.h"

#include <QStringList>

QFont DesignFont(const QString& family, int pixelHeight, bool bold) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

// MS Sans Serif is a narrow face: the condensed DejaVu comes closest to its widths, so
// that texts fit the widths the designs give them.
void InstallFontSubstitutes() {
  QFont::insertSubstitutions(kMsSansSerif, {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                                            QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
}

#pragma once

#include <QFont>
#include <QString>

// The face the windows' designs name; it resolves to an installed sans face with Cyrillic.
inline const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// A font of the designs: `family` at `pixelHeight` pixels (at 96 dpi), bold when asked.
QFont DesignFont(const QString& family, int pixelHeight, bool bold = false);

// Maps the designs' Windows faces onto installed faces that carry Cyrillic (once per run).
void InstallFontSubstitutes();

#pragma once

#include <QColor>

// The classic Windows system colours the windows' designs name.
inline const QColor clBtnFace{212, 208, 200};
inline const QColor clBtnShadow{128, 128, 128};
inline const QColor clBtnHighlight{255, 255, 255};
inline const QColor cl3DLight{212, 208, 200};
inline const QColor clInfoBk{255, 255, 225};
inline const QColor clGradientActiveCaption{166, 202, 240};
// The fixed colours the designs name.
inline const QColor clWhite{255, 255, 255};
inline const QColor clNavy{0, 0, 128};
inline const QColor clMaroon{128, 0, 0};
inline const QColor clYellow{255, 255, 0};
inline const QColor clRed{255, 0, 0};

// A colour stored in a design as one number, 0x00BBGGRR (16776176 is red 240, green 250, blue 255).
inline QColor DesignColor(unsigned value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

// One of the two plain labels a window lays one over the other for a caption with a shadow
// (TShadowLabel draws both in one control): `caption` in `font` and `color`, fitted to its
// text, its top left at `at`, in `parent`, which owns it. The light copy is made first; the
// dark one, a pixel right and lower, over it.
QLabel* NewCaptionCopy(QWidget* parent, const QString& caption, const QFont& font, const QColor& color, QPoint at);

#include "HintFilter.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

THintFilter::THintFilter(int pause) : pause_(pause) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

bool THintFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Widgets without a hint of their own (item views) show their items' hints themselves.
  if (widget->toolTip().isEmpty()) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), pause_);
  return true;
}

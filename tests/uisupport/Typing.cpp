#include "Typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

void TypeText(const QString& text) {
  for (QChar c : text) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    if (c.unicode() < 128) {
      QTest::keyClicks(target, QString(c));
      continue;
    }
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

void PressKey(int key, Qt::KeyboardModifiers modifiers) {
  if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, Qt::Key(key), modifiers);
}

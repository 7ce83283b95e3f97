/*
 * Turns text and keys into key events for the widget that has the focus. TypeText looks that
 * widget up again for each character and stops when there is none.
 */
#include "Typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

void TypeText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    const QChar c = text[i];
    // QTest::keyClicks finds the key through 8-bit characters, so other text is sent below as
    // events that carry it themselves.
    if (c.unicode() < 128) {
      QTest::keyClicks(target, QString(c));
      continue;
    }
    // A character outside the Basic Multilingual Plane comes as one key with both halves.
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QString typed = text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    // Qt key codes for letters are those of the capital: "ж" (U+0436) gives U+0416. A surrogate
    // pair has no single code unit to use, hence 0.
    const int key = pair ? 0 : c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(target, &release);
  }
}

void PressKey(int key, Qt::KeyboardModifiers modifiers) {
  if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, Qt::Key(key), modifiers);
}

void Focus(QWidget* widget) {
  widget->activateWindow();
  widget->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); })) << widget->objectName().toStdString();
}

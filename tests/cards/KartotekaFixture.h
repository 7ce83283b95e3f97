#pragma once

#include <QAction>
#include <QToolButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Application.h"
#include "Child_Kartoteka.h"
#include "CountPanel.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "Edit.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "RecordingInteraction.h"
#include "StatusBar.h"
#include "StatusPanel.h"
#include "TestDatabase.h"
#include "Typing.h"

// A real card index in a temporary folder and the main window over it; the card index
// windows are opened through the menu command, as the user opens them.
class KartotekaTest : public FrameFixture<TMyForma> {
 protected:
  std::unique_ptr<TestDatabase> db = std::make_unique<TestDatabase>();

  // Adds a card and returns its key.
  qlonglong AddCard(const QString& name, const QString& title = QStringLiteral("Наименование")) {
    db->Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST, ID_Sostoyanie_GOST) "
             "VALUES (?, ?, 'Т58', '1', 1)",
             {name, title});
    return db->Exec("SELECT max(ID_GOST) FROM GOST").toLongLong();
  }
  // Opens one more card index window with the menu command.
  TKartoteka* OpenWindow() {
    main->Menu_Kartoteka->trigger();
    TKartoteka* window = Kartoteka;
    QApplication::processEvents();
    return window;
  }
  // Adds the cards `names`, opens a card index window over them and forgets what was asked
  // meanwhile.
  TKartoteka* OpenOver(std::initializer_list<const char*> names) {
    for (const char* name : names) AddCard(QString::fromUtf8(name));
    TKartoteka* window = OpenWindow();
    Recorder().Clear();
    return window;
  }
  QString StatusText() const { return main->StatusBar1->Panel(0)->Text(); }
  static QString Current(TKartoteka* w) { return w->ADOTable1->FieldByName("Name_GOST")->AsString(); }
  static QString Count(TKartoteka* w) { return w->Kolichestvo_GOSTOV->Caption(); }
  // Clicks `button` of `navigator` with the mouse.
  static void Click(TDBNavigator* navigator, TNavigateBtn button) {
    QTest::mouseClick(navigator->Button(button), Qt::LeftButton);
  }
  // The widget that has the keyboard focus, by its name.
  static QString Focused() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  }
  // True when `widget` or a widget in it (a grid's cell editor) has the focus.
  static bool FocusWithin(const QWidget* widget) {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
  }
  // Replaces the text of the editor `editor` by `text`, typed.
  static void Retype(QWidget* editor, const QString& text) {
    Focus(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeText(text);
  }
};

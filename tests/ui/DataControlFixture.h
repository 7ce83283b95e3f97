#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "RecordingInteraction.h"
#include "TableFields.h"
#include "TestDatabase.h"

// The widget that has the keyboard focus now.
inline QWidget* Focused() { return QApplication::focusWidget(); }

// Presses and releases `key` in the focused widget, as the user does.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = Focused();
  if (!target) {
    ADD_FAILURE() << "no widget has the focus";
    return;
  }
  QTest::keyClick(target, key, modifiers);
}

// Types `text` (Latin letters, digits, punctuation) key by key into whatever has the focus
// at each key, as the focus may move to an editor after the first.
inline void Type(const QString& text) {
  for (const QChar c : text) {
    QWidget* target = Focused();
    if (!target) {
      ADD_FAILURE() << "no widget has the focus";
      return;
    }
    QTest::keyClick(target, c.toLatin1());
  }
}

// Opens `table` of the test database with its declared fields, sorted by `index` when given.
inline std::unique_ptr<TADOTable> OpenTable(const QString& table, const QString& index = QString()) {
  auto ds = std::make_unique<TADOTable>();
  ds->ConnectionString = TestDatabase::ConnectionString();
  DeclareTableFields(ds.get(), table);
  if (!index.isEmpty()) ds->SetIndexFieldNames(index);
  ds->Open();
  return ds;
}

// A test database and a shown, active top-level window in which the controls under test
// lie one under another above a spare edit box, to which the focus can leave.
class DataControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    window->resize(700, 420);
  }
  // The window goes before the tables the test's controls show.
  void TearDown() override { window.reset(); }

  // Adds `control` to the window above the spare box.
  template <class W>
  W* Place(W* control) {
    layout->insertWidget(layout->count() - 1, control);
    return control;
  }

  // Shows the window and makes it active, so that focus and keys reach the controls.
  void ShowWindow() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Moves the focus to the spare box, as a click on another control of the window does.
  void LeaveToSpare() { spare->setFocus(Qt::MouseFocusReason); }

  TestDatabase db;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QVBoxLayout* layout = new QVBoxLayout(window.get());
  QLineEdit* spare = [this] {
    auto* edit = new QLineEdit(window.get());
    edit->setObjectName("spare");
    layout->addWidget(edit);
    return edit;
  }();
};

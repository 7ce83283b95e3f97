#pragma once

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <ostream>

#include "Application.h"
#include "Child_KodOKC.h"
#include "Child_Podrazdelenie.h"
#include "CountPanel.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "RecordingInteraction.h"
#include "TestDatabase.h"
#include "Typing.h"

// One of the two reference lists, as its window and its table know it.
struct ReferenceKind {
  const char* name;   // the window's component name
  const char* table;
  const char* field;  // the name column
  int top, left;
  QAction* TMyForma::*command;
};

inline void PrintTo(const ReferenceKind& kind, std::ostream* os) { *os << kind.name; }

inline const ReferenceKind kDepartments{"Podrazdeleniya", "Podrazdeleniya", "Name_Podrazdeleniya", 6, 300, &TMyForma::N2};
inline const ReferenceKind kOksCodes{"KodOKS", "Kody_OKC", "Name_KodOKC", 30, 355, &TMyForma::N6};

// A real card index in a temporary folder and the main window over it; the reference
// windows are opened through the menu commands, as the user opens them.
class ReferenceTest : public FrameFixture<TMyForma> {
 protected:
  std::unique_ptr<TestDatabase> db = std::make_unique<TestDatabase>();

  // Adds entries of `kind` with these names, in this order.
  void Add(const ReferenceKind& kind, std::initializer_list<const char*> names) {
    for (const char* name : names)
      db->Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(kind.table, kind.field), {QString::fromUtf8(name)});
  }
  // The stored names of `kind`, in key order.
  QStringList Stored(const ReferenceKind& kind) const {
    QStringList names;
    for (const QVariant& v : db->Column(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kind.field, kind.table)))
      names << v.toString();
    return names;
  }
  // Opens one more window of `kind` with its menu command and makes it the active window.
  TReferenceList* Open(const ReferenceKind& kind) {
    (main->*kind.command)->trigger();
    QMdiSubWindow* active = main->ClientArea()->activeSubWindow();
    auto* window = active ? qobject_cast<TReferenceList*>(active->widget()) : nullptr;
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_EQ(window->objectName(), kind.name);
    }
    QApplication::processEvents();
    return window;
  }
  static QString Current(TReferenceList* w, const ReferenceKind& kind) {
    return w->ADOTable1->FieldByName(kind.field)->AsString();
  }
  static void Click(TReferenceList* w, TNavigateBtn button) {
    QTest::mouseClick(w->DBNavigator1->Button(button), Qt::LeftButton);
  }
  // Gives the keyboard focus to the window's grid and waits until it has it.
  static void FocusGrid(TReferenceList* w) { Focus(w->DBGrid1); }
};

// The same, once for each kind of window.
class EachReferenceTest : public ReferenceTest, public ::testing::WithParamInterface<ReferenceKind> {};

inline const QString kNullAsString = QStringLiteral("Could not convert variant of type (Null) into type (String)");

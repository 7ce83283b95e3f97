#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include "Child_Kartoteka.h"
#include "CountPanel.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "Panel.h"
#include "Edit.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "ShadowLabel.h"
#include "StatusBar.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "StatusPanel.h"
#include "TestDatabase.h"
#include "Typing.h"

// What a screen reader hears of the card index window: the custom-drawn controls name
// themselves with the text they show, and follow it when it changes.

namespace {

// The name an accessibility client reads for `widget`.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The text of the label an accessibility client finds labelling `widget`; empty when none.
QString LabelledBy(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (!accessible) return QString();
  // Qt reports "is labelled by" as the relation Label of the labelling interface.
  for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
    if (relation & QAccessible::Label) return label->text(QAccessible::Name);
  return QString();
}

class AccessibilityTest : public FrameFixture<TMyForma> {
 protected:
  TKartoteka* OpenCardIndex() {
    for (const char* name : {"ГОСТ 1", "ГОСТ 2"})
      db.Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST, ID_Sostoyanie_GOST) "
              "VALUES (?, 'Наименование', 'Т58', '1', 1)",
              {QString::fromUtf8(name)});
    main->Menu_Kartoteka->trigger();
    QApplication::processEvents();
    return Kartoteka;
  }
  TestDatabase db;
};

TEST_F(AccessibilityTest, TheCountALabelAndPanelZeroReadAsTheyShowAndFollowTheirText) {
  TKartoteka* w = OpenCardIndex();
  ASSERT_NE(w, nullptr);
  TStatusPanel* panel = main->StatusBar1->Panel(0);

  EXPECT_EQ(AccessibleName(w->Kolichestvo_GOSTOV), QStringLiteral("2"));
  EXPECT_EQ(AccessibleName(w->Label2), QStringLiteral("Всего карточек:"));
  EXPECT_EQ(AccessibleName(w->Label3), QStringLiteral("Карточка учета документов"));

  w->ADOTable1->Last();
  EXPECT_EQ(AccessibleName(panel), QStringLiteral("Номер записи: 2"));
  w->Edit1->setFocus();
  TypeText(QStringLiteral("нет такого"));
  EXPECT_EQ(AccessibleName(panel), QStringLiteral("Номер записи: -1"));

  w->Kolichestvo_GOSTOV->SetCaption(QStringLiteral("7"));
  EXPECT_EQ(AccessibleName(w->Kolichestvo_GOSTOV), QStringLiteral("7"));
  w->Label2->SetCaption(QStringLiteral("Карточек:"));
  EXPECT_EQ(AccessibleName(w->Label2), QStringLiteral("Карточек:"));
}

TEST_F(AccessibilityTest, NavigatorButtonsReadAsTheirHintOrTheirKind) {
  TKartoteka* w = OpenCardIndex();
  ASSERT_NE(w, nullptr);

  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbFirst)), QStringLiteral("К первой записи"));
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbInsert)), QStringLiteral("Создание нового документа"));
  EXPECT_EQ(AccessibleName(w->DBNavigator2->Button(nbRefresh)), QStringLiteral("Обновить данные таблицы"));

  QStringList hints = w->DBNavigator1->Hints();
  hints[nbFirst] = QString();
  hints[nbLast] = QStringLiteral("В конец");
  w->DBNavigator1->SetHints(hints);
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbFirst)), QStringLiteral("First record"));
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbLast)), QStringLiteral("В конец"));
  w->DBNavigator1->SetShowHint(false);
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbLast)), QStringLiteral("В конец")) << "shown or not";
}

TEST_F(AccessibilityTest, EveryControlThatShowsATextOrIsPressedHasAName) {
  TKartoteka* w = OpenCardIndex();
  ASSERT_NE(w, nullptr);
  int checked = 0;
  for (QWidget* control : w->findChildren<QWidget*>()) {
    // Every component has its name; the unnamed widgets are Qt's own parts of a control.
    if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) continue;
    SCOPED_TRACE(control->metaObject()->className() + std::string(" ") + control->objectName().toStdString());
    if (auto* panel = qobject_cast<TPanel*>(control)) {
      EXPECT_EQ(AccessibleName(panel), panel->Caption());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(AccessibleName(label), label->text());
    } else if (qobject_cast<QAbstractButton*>(control)) {
      EXPECT_FALSE(AccessibleName(control).isEmpty());
    } else {
      continue;
    }
    ++checked;
  }
  EXPECT_GT(checked, 40) << "labels, panels, the search button and three navigators";
}

// The editors, lookup boxes and the filter box are labelled by the label over them (an edit
// box also reads as it: a lookup box reads as its choice, as desktop combo boxes do); a grid
// reads as its column titles.
TEST_F(AccessibilityTest, EveryControlThatTakesTheFocusReadsAsItsLabel) {
  TKartoteka* w = OpenCardIndex();
  ASSERT_NE(w, nullptr);
  const struct {
    QWidget* control;
    const char* name;
  } expected[] = {
      {w->Edit1, "Поиск с фильтром"},
      {w->DBEdit_Opisanie, "Наименование"},
      {w->DBEdit_Papka, "Папка"},
      {w->DBLookup_KodOKC, "Код ОКС (МКС)"},
      {w->DBLookup_Sostoyanie, "Состояние"},
      {w->DBEdit_Srok_Deystviya, "Срок действия"},
  };
  for (const auto& e : expected) EXPECT_EQ(LabelledBy(e.control), QString::fromUtf8(e.name)) << e.name;
  EXPECT_EQ(AccessibleName(w->DBEdit_Opisanie), QStringLiteral("Наименование"));
  EXPECT_EQ(AccessibleName(w->DBGrid1), QStringLiteral("Обозначение"));
  EXPECT_EQ(AccessibleName(w->DBGrid2), QStringLiteral("Дата, № Изменения, Изменение"));
  EXPECT_EQ(AccessibleName(w->DBGrid3), QStringLiteral("Структурное подразделение, Дата, Экземпляр"));
  for (QWidget* control : w->findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) continue;
    if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(w)) continue;
    EXPECT_FALSE(AccessibleName(control).isEmpty()) << control->objectName().toStdString();
  }
}

}  // namespace

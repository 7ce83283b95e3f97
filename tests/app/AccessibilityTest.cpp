#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <ostream>

#include "Child_Kartoteka.h"
#include "Child_Poisk.h"
#include "BitBtn.h"
#include "ReferenceList.h"
#include "CountPanel.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "Panel.h"
#include "Edit.h"
#include "FirstRunDialog.h"
#include "Forma.h"
#include "LoginDialog.h"
#include "FrameFixture.h"
#include "ShadowLabel.h"
#include "StatusBar.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "StatusPanel.h"
#include "TestDatabase.h"
#include "Typing.h"

// What a screen reader hears of the card index window, the search window and the two
// reference windows: the custom-drawn controls name themselves with the text they show, and
// follow it when it changes.

namespace {

// The name an accessibility client reads for `widget`.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The text `kind` an accessibility client reads for `widget`.
QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(kind) : QStringLiteral("<no interface>");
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

// True for a component of the window: every component has its name; the unnamed widgets
// are Qt's own parts of a control.
bool IsComponent(const QWidget* control) {
  return !control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_"));
}

// Checks that every component of `window` that shows a text reads as it shows, and that every
// one that is pressed has a name; returns how many it checked.
int ExpectShownTextsRead(QWidget* window) {
  int checked = 0;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!IsComponent(control)) continue;
    SCOPED_TRACE(control->metaObject()->className() + std::string(" ") + control->objectName().toStdString());
    if (auto* count = qobject_cast<TCountPanel*>(control); count && !count->Title().isEmpty()) {
      EXPECT_EQ(AccessibleText(count, QAccessible::Value), count->Caption());
    } else if (auto* panel = qobject_cast<TPanel*>(control)) {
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
  return checked;
}

// Checks that every shown component of `window` that takes the focus has a name.
void ExpectFocusableNamed(QWidget* window) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!IsComponent(control)) continue;
    if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window)) continue;
    EXPECT_FALSE(AccessibleName(control).isEmpty()) << control->objectName().toStdString();
  }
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

// The count reads as a label named by what it counts, the count being its value.
TEST_F(AccessibilityTest, TheCountALabelAndPanelZeroReadAsTheyShowAndFollowTheirText) {
  TKartoteka* w = OpenCardIndex();
  ASSERT_NE(w, nullptr);
  TStatusPanel* panel = main->StatusBar1->Panel(0);

  QAccessibleInterface* count = QAccessible::queryAccessibleInterface(w->Kolichestvo_GOSTOV);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->role(), QAccessible::StaticText);
  EXPECT_EQ(count->text(QAccessible::Name), QStringLiteral("Всего карточек"));
  EXPECT_EQ(count->text(QAccessible::Value), QStringLiteral("2"));
  EXPECT_EQ(AccessibleName(w->Label2), QStringLiteral("Всего карточек:"));
  EXPECT_EQ(AccessibleName(w->Label3), QStringLiteral("Карточка учета документов"));

  w->ADOTable1->Last();
  EXPECT_EQ(AccessibleName(panel), QStringLiteral("Номер записи: 2"));
  w->Edit1->setFocus();
  TypeText(QStringLiteral("нет такого"));
  EXPECT_EQ(AccessibleName(panel), QStringLiteral("Номер записи: -1"));

  w->Kolichestvo_GOSTOV->SetCaption(QStringLiteral("7"));
  EXPECT_EQ(count->text(QAccessible::Name), QStringLiteral("Всего карточек"));
  EXPECT_EQ(count->text(QAccessible::Value), QStringLiteral("7"));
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
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbFirst)), QStringLiteral("Первая запись"));
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbLast)), QStringLiteral("В конец"));
  w->DBNavigator1->SetShowHint(false);
  EXPECT_EQ(AccessibleName(w->DBNavigator1->Button(nbLast)), QStringLiteral("В конец")) << "shown or not";
}

TEST_F(AccessibilityTest, EveryControlThatShowsATextOrIsPressedHasAName) {
  TKartoteka* w = OpenCardIndex();
  ASSERT_NE(w, nullptr);
  EXPECT_GT(ExpectShownTextsRead(w), 40) << "labels, panels, the search button and three navigators";
}

// The editors, lookup boxes and the filter box are labelled by the label over them (an edit
// box and a lookup box also read as it, a lookup box telling its choice as its value); the
// card list reads as its column title, the two lists of the card as what they hold.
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
  for (TDBLookupComboBox* box : {w->DBLookup_KodOKC, w->DBLookup_Sostoyanie}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(AccessibleName(box), LabelledBy(box));
    EXPECT_EQ(AccessibleText(box, QAccessible::Value), box->currentText());
  }
  ASSERT_FALSE(w->DBLookup_Sostoyanie->currentText().isEmpty()) << "the card's state is shown";
  w->DBLookup_Sostoyanie->setCurrentIndex(w->DBLookup_Sostoyanie->currentIndex() == 0 ? 1 : 0);
  EXPECT_EQ(AccessibleName(w->DBLookup_Sostoyanie), QStringLiteral("Состояние"));
  EXPECT_EQ(AccessibleText(w->DBLookup_Sostoyanie, QAccessible::Value), w->DBLookup_Sostoyanie->currentText());
  EXPECT_EQ(AccessibleName(w->DBGrid1), QStringLiteral("Обозначение"));
  EXPECT_EQ(AccessibleName(w->DBGrid2), QStringLiteral("Изменения"));
  EXPECT_EQ(AccessibleName(w->DBGrid3), QStringLiteral("Выданные копии"));
  const auto description = [](QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
  };
  EXPECT_EQ(description(w->DBGrid2), QStringLiteral("Столбцы: Дата, № Изменения, Изменение"));
  EXPECT_EQ(description(w->DBGrid3), QStringLiteral("Столбцы: Структурное подразделение, Дата, Экземпляр"));
  ExpectFocusableNamed(w);
}

TEST_F(AccessibilityTest, TheSearchWindowReadsAsItShowsItsBoxAsItsHeadingAndItsListAsItsColumns) {
  TKartoteka* cards = OpenCardIndex();
  ASSERT_NE(cards, nullptr);
  QTest::mouseClick(cards->Poisk_Dokumenta, Qt::LeftButton);
  TPoisk* w = Poisk;
  ASSERT_NE(w, nullptr);

  EXPECT_EQ(ExpectShownTextsRead(w), 3) << "the heading's two copies and the OK button";
  EXPECT_EQ(AccessibleName(w->Ok), QStringLiteral("Ок"));
  EXPECT_EQ(LabelledBy(w->Edit1), QStringLiteral("Поиск с фильтром"));
  EXPECT_EQ(AccessibleName(w->DBGrid1), QStringLiteral("Обозначение, Наименование"));
  ExpectFocusableNamed(w);
}

// A reference window: the command that opens it and the title of its one column.
struct ReferenceWindow {
  const char* name;
  QAction* TMyForma::*command;
  const char* columnTitle;
};

void PrintTo(const ReferenceWindow& window, std::ostream* os) { *os << window.name; }

// The reference windows open while no card index window is: it disables their commands.
class ReferenceAccessibilityTest : public AccessibilityTest, public ::testing::WithParamInterface<ReferenceWindow> {};

TEST_P(ReferenceAccessibilityTest, AReferenceWindowReadsAsItShowsAndItsListAsItsColumn) {
  const ReferenceWindow& window = GetParam();
  (main->*window.command)->trigger();
  QApplication::processEvents();
  QMdiSubWindow* active = main->ClientArea()->activeSubWindow();
  auto* w = active ? qobject_cast<TReferenceList*>(active->widget()) : nullptr;
  ASSERT_NE(w, nullptr);

  EXPECT_GT(ExpectShownTextsRead(w), 10) << "the count caption's two copies, the count and the navigator";
  EXPECT_EQ(AccessibleName(w->Kolichestvo), w->Kolichestvo->Caption());
  EXPECT_EQ(AccessibleName(w->DBGrid1), QString::fromUtf8(window.columnTitle));
  ExpectFocusableNamed(w);
}

INSTANTIATE_TEST_SUITE_P(Windows, ReferenceAccessibilityTest,
                         ::testing::Values(ReferenceWindow{"Departments", &TMyForma::N2, "Наименование подразделения"},
                                           ReferenceWindow{"OksCodes", &TMyForma::N6, "Коды ОКС (МКС)"}),
                         [](const ::testing::TestParamInfo<ReferenceWindow>& info) { return info.param.name; });

// The dialogs name their controls as Qt names a control: by the text it shows, a field by
// the label beside it, and a browse button by the field it fills.
TEST(DialogAccessibilityTest, TheFirstRunAndLoginDialogsReadAsTheyShow) {
  TFirstRunRequest request;
  request.newFolder = QStringLiteral("/home/clerk/normfond");
  TFirstRunDialog firstRun(request);
  int checked = 0;
  for (QWidget* control : firstRun.findChildren<QWidget*>()) {
    if (!IsComponent(control)) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    if (qobject_cast<QAbstractButton*>(control)) {
      EXPECT_FALSE(AccessibleName(control).isEmpty());
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      EXPECT_EQ(AccessibleName(group), group->title());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(AccessibleName(label), label->text());
    } else if (qobject_cast<QLineEdit*>(control)) {
      EXPECT_FALSE(AccessibleName(control).isEmpty());
    } else {
      continue;
    }
    ++checked;
  }
  EXPECT_GT(checked, 12) << "the intro, three ways, the demo box, five fields, two browse buttons, the account, OK, Cancel";
  const struct {
    const char* control;
    const char* name;
  } expected[] = {
      {"Create", "Создать новую картотеку в папке /home/clerk/normfond"},
      {"Import", "Перенести картотеку из старой базы данных (Access, Jet)"},
      {"Demo", "Заполнить демонстрационными карточками"},
      {"OK", "Продолжить"},
      {"Cancel", "Отмена"},
      {"Folder", "Папка:"},
      {"BrowseFolder", "Обзор: Папка:"},
      {"Account", "Учётная запись новой картотеки"},
      {"Missing", "Введите имя учётной записи."},
  };
  for (const auto& e : expected) {
    QWidget* control = firstRun.findChild<QWidget*>(QString::fromLatin1(e.control));
    ASSERT_NE(control, nullptr) << e.control;
    EXPECT_EQ(AccessibleName(control), QString::fromUtf8(e.name)) << e.control;
  }

  TLoginDialog login(TLoginRequest{QStringLiteral("tester"), true});
  EXPECT_EQ(AccessibleName(login.findChild<QLabel*>(QStringLiteral("Refusal"))),
            QStringLiteral("Имя учётной записи или пароль не приняты."));
}

}  // namespace

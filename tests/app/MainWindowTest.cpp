/*
 * Checks the main window as a user meets it: its place on the screen, menu, About box, closing and
 * status bar, with no card index present. The fixture moves the process into a temporary folder,
 * clears the shared recorder and form log, and then builds and activates a fresh window for each
 * test. Expected menus are held in a table that one test walks in step with the real menu bar. The
 * two ways of closing run through the same parameterised test and must leave the same log.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QScreen>
#include <algorithm>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <ostream>

#include "Application.h"
#include "Forma.h"
#include "RecordingInteraction.h"
#include "StatusBar.h"
#include "StatusPanel.h"
#include "TestForm.h"

namespace {

// The main window as the program opens it, in an empty working folder (no database).
class MainWindowTest : public ::testing::Test {
 protected:
  // The working folder changes before the window is built, so a file made under a relative path
  // lands in the temporary folder, where StartsWithoutTouchingTheDatabase looks for it. The
  // recorder and the form log outlive a single test and are emptied here as well.
  void SetUp() override {
    ASSERT_TRUE(workDir.isValid());
    previousDir = QDir::currentPath();
    QDir::setCurrent(workDir.path());
    Recorder().Clear();
    TTestForm::Reset();
    window = new TMyForma;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override {
    // The window goes while its working folder is still current. The process then leaves that
    // folder before workDir, destroyed with the fixture, deletes it.
    delete window;
    QDir::setCurrent(previousDir);
  }

  QTemporaryDir workDir;
  QString previousDir;
  TMyForma* window = nullptr;
};

TEST_F(MainWindowTest, StartsWithoutTouchingTheDatabase) {
  EXPECT_EQ(MyForma, window);
  EXPECT_TRUE(Recorder().events.empty());
  EXPECT_TRUE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(window->ClientArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, HasTheDesignedCaptionBoundsColourAndFont) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Картотека ГОСТ-ов"));
  EXPECT_EQ(window->frameGeometry(), QRect(200, 178, 1019, 735));
  EXPECT_EQ(window->ClientArea()->background().color(), QColor(128, 128, 128));
  EXPECT_EQ(window->font().pixelSize(), 11);
  // QFontInfo names the font really in use, which can differ from the one requested, so the
  // Cyrillic check is made on the face the user sees.
  const QString face = QFontInfo(window->font()).family();
  EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(QFontDatabase::Cyrillic)) << face.toStdString();
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint) && flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The frame opens at its described place where its screen holds it, and else moves, and
// shrinks where it is larger, just enough to lie on the screen: the run on each screen size
// is its own test (tests.cmake).
TEST_F(MainWindowTest, LiesOnItsScreenAtItsDescribedPlaceOrAsNearAsTheScreenAllows) {
  // At 1024x768 the described frame would end at 200 + 1019 = 1219 and 178 + 735 = 913, so it
  // moves to 1024 - 1019 = 5 and 768 - 735 = 33. At 800x600 it is larger than the screen both ways
  // and takes the whole of it.
  const struct {
    QSize screen;
    QRect frame;
  } expected[] = {
      {{1920, 1200}, {200, 178, 1019, 735}},
      {{1024, 768}, {5, 33, 1019, 735}},
      {{800, 600}, {0, 0, 800, 600}},
  };
  const QSize screen = window->screen()->availableGeometry().size();
  // A screen size that is not in the table fails at the assertion below, so a run on an unexpected
  // screen cannot pass unchecked.
  const auto it = std::find_if(std::begin(expected), std::end(expected), [&](const auto& e) { return e.screen == screen; });
  ASSERT_NE(it, std::end(expected)) << "a screen of " << screen.width() << "x" << screen.height();
  EXPECT_EQ(window->frameGeometry(), it->frame);
}

struct MenuCase {
  const char* menu;
  const char* caption;
  std::vector<std::pair<const char*, const char*>> items;  // name, caption
  bool itemsEnabled = true;  // the reports wait for a card index window
  QStringList waiting{};     // the other items that wait for one
};

// The order of the entries is the expected order on the bar and inside each menu. A new menu item
// needs its row here at the same position, because the test compares by index and by count.
const std::vector<MenuCase> kMenu{
    {"Menu_File", "Файл",
     {{"Menu_CreateOrOpen", "Создать или открыть картотеку…"},
      {"Menu_Backup", "Резервная копия…"},
      {"Menu_Restore", "Восстановить из резервной копии…"},
      {"Menu_Exit", "Выход"}}},
    {"N3", "Картотека", {{"Menu_Kartoteka", "Картотека ГОСТ-ов"}, {"Menu_CardHistory", "История карточки…"}, {"Menu_DeletedCards", "Удалённые карточки…"}}, true, {"Menu_CardHistory"}},
    {"N1", "Справочники", {{"N2", "Структурные подразделения"}, {"N6", "Коды ОКС (МКС)"}}},
    {"Menu_Reports",
     "Отчёты",
     {{"Menu_ExportList", "Экспорт списка…"},
      {"Menu_CardReport", "Карточка документа"},
      {"Menu_CopyRegister", "Реестр выданных копий"},
      {"Menu_DocumentList", "Перечень документов"},
      {"Menu_Expiring", "Истекающие сроки действия"}},
     false},
    {"N4", "Help", {{"N5", "О программе"}}},
};

TEST_F(MainWindowTest, MainMenuHasTheNamedItemsInOrderWithoutShortcuts) {
  QMenuBar* bar = window->findChild<QMenuBar*>(QStringLiteral("GlavnoeMenu"));
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> topLevel = bar->actions();
  // The counts are asserted before the lookups by index, both here and for the items, so that a
  // missing or extra entry stops the test instead of reading past the end of a list.
  ASSERT_EQ(topLevel.size(), static_cast<qsizetype>(kMenu.size()));
  for (std::size_t i = 0; i < kMenu.size(); ++i) {
    SCOPED_TRACE(kMenu[i].menu);
    QMenu* menu = topLevel[static_cast<qsizetype>(i)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QString::fromUtf8(kMenu[i].menu));
    EXPECT_EQ(menu->title(), QString::fromUtf8(kMenu[i].caption));
    // The menu itself stays enabled even when its items wait, so the user can open "Отчёты" and
    // see them greyed.
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(kMenu[i].items.size()));
    for (std::size_t j = 0; j < kMenu[i].items.size(); ++j) {
      QAction* item = items[static_cast<qsizetype>(j)];
      EXPECT_EQ(item->objectName(), QString::fromUtf8(kMenu[i].items[j].first));
      EXPECT_EQ(item->text(), QString::fromUtf8(kMenu[i].items[j].second));
      EXPECT_TRUE(item->shortcut().isEmpty());
      // Menu_CardHistory gives true && !true, so disabled; Menu_DeletedCards in the same menu
      // gives true && !false, so enabled; the report items are disabled through itemsEnabled
      // alone.
      EXPECT_EQ(item->isEnabled(), kMenu[i].itemsEnabled && !kMenu[i].waiting.contains(item->objectName()));
    }
  }
  EXPECT_EQ(window->N2, window->findChild<QAction*>(QStringLiteral("N2")));
  EXPECT_EQ(window->N6, window->findChild<QAction*>(QStringLiteral("N6")));
}

TEST_F(MainWindowTest, AboutShowsFiveLinesUnderItsCaption) {
  window->N5->trigger();

  ASSERT_EQ(Recorder().events.size(), 1u);
  const TAskedEvent& about = Recorder().events[0];
  EXPECT_EQ(about.kind, TAsked::Message);
  EXPECT_EQ(about.caption, QStringLiteral("О программе"));
  const QStringList lines = about.text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("Программа: Normfond v1.0"));
  for (const QString& line : lines) EXPECT_FALSE(line.trimmed().isEmpty());
  EXPECT_FALSE(about.text.contains(QLatin1Char('\r')));
  EXPECT_TRUE(window->isVisible());
}

struct StopCase {
  const char* name;
  std::function<void(TMyForma*)> stop;
};

// GoogleTest finds this overload through the argument's type and prints the case's name when a
// test fails, instead of the bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopTest : public MainWindowTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, ClosesTheMainWindowAfterDestroyingItsChildrenNewestFirst) {
  // A QPointer turns null when its object is destroyed, so the check after the window has closed
  // can tell deleted children from hidden ones without touching freed memory.
  QList<QPointer<QMdiSubWindow>> children;
  for (int i = 0; i < 2; ++i) children << Application->CreateForm<TTestForm>()->SubWindow();
  // Drops what creating the forms logged, so that the comparison below sees just the entries made
  // by closing.
  TTestForm::Log().clear();

  GetParam().stop(window);

  EXPECT_FALSE(window->isVisible());
  // Form2 was created last and comes first in both rounds. Both forms are asked before either is
  // destroyed.
  EXPECT_EQ(TTestForm::Log(), (QStringList{"Form2 CloseQuery", "Form1 CloseQuery", "Form2 Destroy", "Form1 Destroy"}));
  for (const auto& child : children) EXPECT_TRUE(child.isNull());
  EXPECT_TRUE(Recorder().events.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest,
                         ::testing::Values(StopCase{"MenuExit", [](TMyForma* w) { w->Menu_Exit->trigger(); }},
                                           StopCase{"CloseBox", [](TMyForma* w) { w->close(); }}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StatusBarHasASizeGripAndTwoEmptySunkenPanels) {
  TStatusBar* bar = window->findChild<TStatusBar*>(QStringLiteral("StatusBar1"));
  ASSERT_EQ(bar, window->StatusBar1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 19);
  EXPECT_TRUE(bar->isSizeGripEnabled());
  ASSERT_EQ(bar->PanelCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(bar->Panel(i)->Text().isEmpty());
    EXPECT_EQ(bar->Panel(i)->frameShadow(), QFrame::Sunken);
  }
  EXPECT_EQ(bar->Panel(0)->width(), 100);
  // QRect::right() is left + width - 1, the last pixel column inside panel 0, so a greater x means
  // that the panels do not overlap.
  EXPECT_GT(bar->Panel(1)->x(), bar->Panel(0)->geometry().right());
}

TEST_F(MainWindowTest, LastStatusPanelTakesTheRestOfTheBar) {
  TStatusBar* bar = window->StatusBar1;
  const int restBefore = bar->Panel(1)->width();

  window->resize(window->width() + 200, window->height());

  // The new width reaches the panels through layout events, so the test waits for it. Panel 1 must
  // gain all 200 pixels while panel 0 keeps its 100.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->Panel(1)->width() == restBefore + 200; }));
  EXPECT_EQ(bar->Panel(0)->width(), 100);
  EXPECT_GT(restBefore, 800);
}

TEST_F(MainWindowTest, StatusPanelKeepsTheTextWrittenIntoIt) {
  window->StatusBar1->Panel(0)->SetText(QStringLiteral("Номер записи: 1"));

  EXPECT_EQ(window->StatusBar1->Panel(0)->Text(), QStringLiteral("Номер записи: 1"));
  EXPECT_TRUE(window->StatusBar1->Panel(1)->Text().isEmpty());
}

}  // namespace

TEST_F(MainWindowTest, ALongRecordNumberWidensPanelZeroInsteadOfBeingClipped) {
  TStatusPanel* panel = window->StatusBar1->Panel(0);
  panel->SetText(QStringLiteral("Номер записи: 100000"));
  // The width is compared with the text's own advance in the panel's font, so the check holds for
  // whichever font is in use.
  EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->Text()));
  panel->SetText(QStringLiteral("Номер записи: 1"));
  // The widening is not permanent: a short text brings the panel back to its designed 100 pixels.
  EXPECT_EQ(panel->width(), 100);
}

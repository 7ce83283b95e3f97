/*
 * Compares the icons of the main window, a card window and two dialogs as drawn pictures, and
 * reads the visible entries of the card window's system menu. The fixture supplies the main window
 * and a test database, and triggering the menu item sets the global Kartoteka that the tests then
 * inspect.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>

#include "Child_Kartoteka.h"
#include "Forma.h"
#include "FrameFixture.h"
#include "LoginDialog.h"
#include "TestDatabase.h"

// How the program's windows present themselves: their icon and the card window's system menu.

namespace {

// `icon` drawn at 32 × 32, to compare pictures rather than icon objects.
QImage Picture(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

class WindowLookTest : public FrameFixture<TMyForma> {
 protected:
  TestDatabase db;
};

TEST_F(WindowLookTest, TheMainWindowItsChildWindowsAndItsDialogsShowTheProgramsIcon) {
  const QImage programIcon = Picture(QIcon(QStringLiteral(":/normfond.svg")));
  ASSERT_FALSE(programIcon.isNull()) << "the icon is built into the program and can be drawn";
  // Here 40 * 32 / 64 is 20, so the pixel at column 16, row 20 is read. An entirely transparent
  // picture would match other empty icons and let the comparisons below pass for nothing.
  ASSERT_NE(programIcon.pixel(16, 40 * 32 / 64), 0u) << "the drawer's front is painted";

  main->Menu_Kartoteka->trigger();
  ASSERT_NE(Kartoteka, nullptr);
  // The dialogs are built with the main window as parent but not shown; their icon can be read
  // without opening them.
  TLoginDialog login(TLoginRequest{}, main);
  QMessageBox box(QMessageBox::Critical, QStringLiteral("normfond"), QStringLiteral("text"), QMessageBox::Ok, main);

  EXPECT_EQ(Picture(main->windowIcon()), programIcon);
  EXPECT_EQ(Picture(Kartoteka->SubWindow()->windowIcon()), programIcon);
  EXPECT_EQ(Picture(login.windowIcon()), programIcon);
  EXPECT_EQ(Picture(box.windowIcon()), programIcon);
}

TEST_F(WindowLookTest, TheFixedCardWindowsSystemMenuOffersMoveAndCloseOnly) {
  main->Menu_Kartoteka->trigger();
  ASSERT_NE(Kartoteka, nullptr);
  QStringList entries;
  // Hidden entries still belong to the menu, so they are skipped, and the ampersand marking the
  // keyboard mnemonic is stripped before comparing.
  for (QAction* action : Kartoteka->SubWindow()->systemMenu()->actions())
    if (action->isVisible() && !action->isSeparator()) entries << action->text().remove(QLatin1Char('&'));
  EXPECT_EQ(entries, (QStringList{"Move", "Close"}));
}

}  // namespace

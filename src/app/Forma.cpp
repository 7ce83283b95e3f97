/*
 * Builds the main window's menu and status bar and opens the child windows from its commands. Menu
 * items are made by AddItem, which routes each trigger through Guarded to a member handler, and
 * the handlers create windows through Application and place them. Whatever may change the card
 * index (the start, the first run's dialog, a restore) ends in ShowCardIndexState, so the status
 * bar follows the files found from the current folder. The card history command follows the open
 * card index windows through UpdateCardCommands.
 */
#include "Forma.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStringList>

#include "Application.h"
#include "CardIndexBackup.h"
#include "CardIndexRestore.h"
#include "CardHistoryWindow.h"
#include "Child_Kartoteka.h"
#include "Child_KodOKC.h"
#include "Child_Podrazdelenie.h"
#include "Colors.h"
#include "CountPanel.h"
#include "DataSet.h"
#include "DeletedCardsWindow.h"
#include "DesignFont.h"
#include "FirstRun.h"
#include "ReportsMenu.h"
#include "StatusBar.h"
#include "StatusPanel.h"
#include "WorkingFolder.h"

TMyForma* MyForma = nullptr;

namespace {
// Left, top, width and height, in that order: the window starts at 200, 178 and measures 1019 by
// 735.
const QRect kOuterBounds(200, 178, 1019, 735);
constexpr int kStatusBarHeight = 19;
constexpr int kRecordNumberPanelWidth = 100;
constexpr int kLastPanelStoredWidth = 50;
// An index into the panels in the order BuildStatusBar adds them: 0 is the record number, 1 this
// one. Adding a panel before it would send the message to the wrong place.
constexpr int kCardIndexStatePanel = 1;
const QString kNoCardIndex = QStringLiteral("Картотека не открыта: Файл → Создать или открыть картотеку…");

// The About box's five lines.
const QStringList& AboutLines() {
  static const QStringList lines{
      QStringLiteral("Программа: Normfond v1.0"),
      QStringLiteral("Разработчик: группа Normfond"),
      QStringLiteral("Отдел технической документации"),
      QStringLiteral("Телефон: +7 (495) 000-00-00"),
      QStringLiteral("Эл. почта: normfond@example.org"),
  };
  return lines;
}
}  // namespace

TMyForma::TMyForma(QWidget* parent) : TMdiFrame(parent) {
  setObjectName(QStringLiteral("MyForma"));
  // Every window and dialog of the program shows the program's own icon, not the toolkit's.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/normfond.svg")));
  setWindowTitle(QStringLiteral("Картотека ГОСТ-ов"));
  setFont(DesignFont(kMsSansSerif, 11));
  SetColor(clBtnShadow);
  BuildMenu();
  BuildStatusBar();
  SetOuterBounds(kOuterBounds);
  // Set last, so the global never names a window whose menu and status bar are still to be built.
  MyForma = this;
}

TMyForma::~TMyForma() {
  // Clears the global only when it still names this window, so that the end of one frame cannot
  // wipe out a reference to another.
  if (MyForma == this) MyForma = nullptr;
}

void TMyForma::BuildMenu() {
  GlavnoeMenu = menuBar();
  GlavnoeMenu->setObjectName(QStringLiteral("GlavnoeMenu"));
  Menu_File = AddMenu("Menu_File", QStringLiteral("Файл"));
  Menu_CreateOrOpen = AddItem(Menu_File, "Menu_CreateOrOpen", QStringLiteral("Создать или открыть картотеку…"),
                              &TMyForma::Menu_CreateOrOpenClick);
  Menu_Backup = AddItem(Menu_File, "Menu_Backup", QStringLiteral("Резервная копия…"), &TMyForma::Menu_BackupClick);
  Menu_Restore = AddItem(Menu_File, "Menu_Restore", QStringLiteral("Восстановить из резервной копии…"),
                         &TMyForma::Menu_RestoreClick);
  Menu_Exit = AddItem(Menu_File, "Menu_Exit", QStringLiteral("Выход"), &TMyForma::Menu_ExitClick);
  N3 = AddMenu("N3", QStringLiteral("Картотека"));
  Menu_Kartoteka =
      AddItem(N3, "Menu_Kartoteka", QStringLiteral("Картотека ГОСТ-ов"), &TMyForma::Menu_KartotekaClick);
  Menu_CardHistory =
      AddItem(N3, "Menu_CardHistory", QStringLiteral("История карточки…"), &TMyForma::Menu_CardHistoryClick);
  Menu_DeletedCards =
      AddItem(N3, "Menu_DeletedCards", QStringLiteral("Удалённые карточки…"), &TMyForma::Menu_DeletedCardsClick);
  // The state is refreshed when a child window is activated and again just before the menu drops
  // down, which catches a change that came without an activation.
  connect(ClientArea(), &QMdiArea::subWindowActivated, this, &TMyForma::UpdateCardCommands);
  connect(N3, &QMenu::aboutToShow, this, &TMyForma::UpdateCardCommands);
  // Needs Menu_CardHistory to exist already, because it sets that item's state at once.
  UpdateCardCommands();
  N1 = AddMenu("N1", QStringLiteral("Справочники"));
  N2 = AddItem(N1, "N2", QStringLiteral("Структурные подразделения"), &TMyForma::N2Click);
  N6 = AddItem(N1, "N6", QStringLiteral("Коды ОКС (МКС)"), &TMyForma::N6Click);
  N4 = AddMenu("N4", QStringLiteral("Help"));
  N5 = AddItem(N4, "N5", QStringLiteral("О программе"), &TMyForma::N5Click);
  // Takes the Help menu as an argument, so it must come after N4 is made.
  new TReportsMenu(this, N4);
}

QMenu* TMyForma::AddMenu(const char* name, const QString& caption) {
  QMenu* menu = GlavnoeMenu->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

QAction* TMyForma::AddItem(QMenu* menu, const char* name, const QString& caption,
                           void (TMyForma::*handler)(TObject*)) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  // The action passes itself as the handler's Sender. With `this` as the context object, Qt drops
  // the connection when the window goes.
  connect(item, &QAction::triggered, this, [this, item, handler] { Guarded([&] { (this->*handler)(item); }); });
  return item;
}

void TMyForma::BuildStatusBar() {
  StatusBar1 = new TStatusBar(kStatusBarHeight, this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  // The order of these two calls fixes the panel numbers that other code uses: the card index
  // window writes its record number to panel 0.
  StatusBar1->AddPanel(kRecordNumberPanelWidth);
  StatusBar1->AddPanel(kLastPanelStoredWidth);
  setStatusBar(StatusBar1);
}

void TMyForma::FindCardIndex() {
  // OfferCardIndex refreshes the status bar itself, so both branches leave it up to date.
  if (EnterWorkingFolder()) ShowCardIndexState();
  else OfferCardIndex();
}

void TMyForma::OfferCardIndex() {
  const TFirstRunOutcome outcome = OfferFirstRun(OpenJetFile, [] { return TForm::CloseAll(); });
  // Runs whatever the outcome, since the dialog may have been refused with still no card index
  // there. Only a newly created one is opened at once; after any other outcome the user opens the
  // window from the menu.
  ShowCardIndexState();
  // Triggering the menu item rather than calling its handler keeps the call inside the Guarded
  // wrapper that AddItem set up.
  if (outcome == TFirstRunOutcome::Created) Menu_Kartoteka->trigger();
}

void TMyForma::ShowCardIndexState() {
  StatusBar1->Panel(kCardIndexStatePanel)->SetText(CardIndexThere() ? QString() : kNoCardIndex);
}

void TMyForma::Menu_CreateOrOpenClick(TObject*) { OfferCardIndex(); }

void TMyForma::Menu_BackupClick(TObject*) { BackUpCardIndex(); }

void TMyForma::Menu_RestoreClick(TObject*) {
  // A restore that did not take place leaves the status bar as it was and opens no window.
  if (!RestoreCardIndexFromBackup()) return;
  ShowCardIndexState();
  Menu_Kartoteka->trigger();
}

void TMyForma::Menu_ExitClick(TObject*) { close(); }

void TMyForma::Menu_KartotekaClick(TObject*) {
  // The hint has to be left before the window is created, because the window opens its tables
  // while it is being built and that is where the failures arise.
  if (!CardIndexThere())
    Application->NoteUnderNextError(
        QStringLiteral("Картотека не открыта: в папке «%1» её нет. Создайте новую картотеку или откройте папку с "
                       "картотекой: Файл → Создать или открыть картотеку…")
            .arg(QDir::currentPath()));
  Application->CreateForm(Kartoteka);
  // Takes the hint back once the window exists, so that it does not turn up under some later,
  // unrelated error.
  Application->NoteUnderNextError(QString());
  Kartoteka->SetTop(8);
  Kartoteka->SetLeft(18);
}

void TMyForma::Menu_CardHistoryClick(TObject*) {
  TCardHistoryWindow* window = Application->CreateForm<TCardHistoryWindow>();
  window->SetTop(40);
  window->SetLeft(60);
}

void TMyForma::UpdateCardCommands() {
  bool open = false;
  // The loop goes on after the first match because every card index window must be watched. With
  // two open, closing one finds the other and the command stays enabled; closing the second
  // disables it.
  for (TForm* form : TForm::Forms()) {
    if (!qobject_cast<TKartoteka*>(form)) continue;
    open = true;
    // UniqueConnection keeps repeated calls from piling up connections to the same window; it
    // works here because the slot is a member function, not a lambda. By the time `destroyed` is
    // emitted the object is no longer a TKartoteka, so the cast above does not count the dying
    // window.
    connect(form, &QObject::destroyed, this, &TMyForma::UpdateCardCommands, Qt::UniqueConnection);
  }
  Menu_CardHistory->setEnabled(open);
}

void TMyForma::Menu_DeletedCardsClick(TObject*) {
  TDeletedCardsWindow* window = Application->CreateForm<TDeletedCardsWindow>();
  window->SetTop(40);
  window->SetLeft(120);
}

void TMyForma::N2Click(TObject*) {
  TPodrazdeleniya* window = Application->CreateForm<TPodrazdeleniya>();
  window->SetTop(6);
  window->SetLeft(300);
  // The count is read after CreateForm, when the window and its table exist.
  window->Kolichestvo->SetCaption(QString::number(window->ADOTable1->RecordCount()));
}

void TMyForma::N6Click(TObject*) {
  TKodOKS* window = Application->CreateForm<TKodOKS>();
  window->SetTop(30);
  window->SetLeft(355);
  window->Kolichestvo->SetCaption(QString::number(window->ADOTable1->RecordCount()));
}

// Called by a card index window through TReferenceCommands: with false when it is created and with
// true when it closes.
void TMyForma::SetReferenceCommandsEnabled(bool enabled) {
  N2->setEnabled(enabled);
  N6->setEnabled(enabled);
}

void TMyForma::N5Click(TObject*) {
  Application->MessageBox(AboutLines().join(QLatin1Char('\n')), QStringLiteral("О программе"));
}

#pragma once

#include "MdiFrame.h"
#include "Object.h"
#include "ReferenceCommands.h"

class QAction;
class QMenu;
class QMenuBar;
class TStatusBar;

// The main window: the MDI frame that holds every other window, with the main menu
// (the only way to open the card index and the reference lists, the About box and the
// end of the program) and the status bar where the card index writes its record number.
// It holds no data and opens no table.
class TMyForma : public TMdiFrame, public TReferenceCommands {
  Q_OBJECT

 public:
  // Builds the window from its design and makes it `MyForma`.
  explicit TMyForma(QWidget* parent = nullptr);
  // Clears `MyForma`.
  ~TMyForma() override;

  QMenuBar* GlavnoeMenu;
  QMenu* Menu_File;
  QAction* Menu_CreateOrOpen;
  QAction* Menu_Backup;
  QAction* Menu_Restore;
  QAction* Menu_Exit;
  QMenu* N3;
  QAction* Menu_Kartoteka;
  QAction* Menu_CardHistory;  // enabled while a card index window is open
  QAction* Menu_DeletedCards;
  QMenu* N1;
  QAction* N2;
  QAction* N6;
  QMenu* N4;
  QAction* N5;
  // Panel 0 shows the card index's record number; panel 1 stays empty.
  TStatusBar* StatusBar1;

  // At the start: works in the folder that holds the card index, or else offers the first
  // run's dialog; then says in the status bar whether a card index is open.
  void FindCardIndex();
  // Offers the first run's dialog; a choice closes the open windows first (saving as the
  // program's end does; nothing changes when one stays open). A card index just made opens
  // in a card index window at once, its account already logged in.
  void OfferCardIndex();
  // Panel 1 of the status bar says that no card index is open and how to open one, or
  // nothing while one is.
  void ShowCardIndexState();

  // "Создать или открыть картотеку…": offers the first run's dialog again (OfferCardIndex).
  void Menu_CreateOrOpenClick(TObject* Sender);
  // "Резервная копия…": writes a backup of the card index, with a progress box.
  void Menu_BackupClick(TObject* Sender);
  // "Восстановить из резервной копии…": replaces the card index by a backup the user chooses
  // (closing every window first) and opens the restored one in a card index window.
  void Menu_RestoreClick(TObject* Sender);
  // "Выход": closes the main window, which ends the program.
  void Menu_ExitClick(TObject* Sender);
  // "Картотека ГОСТ-ов": opens one more card index window; without a card index the window
  // shows each data set's failure, the first of them saying how to open a card index.
  void Menu_KartotekaClick(TObject* Sender);
  // "История карточки…": opens the history of the newest card index window's current card.
  void Menu_CardHistoryClick(TObject* Sender);
  // "Удалённые карточки…": opens a window of the deleted cards, which brings them back.
  void Menu_DeletedCardsClick(TObject* Sender);
  // "Структурные подразделения": opens one more departments window.
  void N2Click(TObject* Sender);
  // "Коды ОКС (МКС)": opens one more OKS codes window.
  void N6Click(TObject* Sender);
  // "О программе": shows the About box.
  void N5Click(TObject* Sender);

  // Enables or disables "Структурные подразделения" and "Коды ОКС (МКС)".
  void SetReferenceCommandsEnabled(bool enabled) override;

 private:
  void BuildMenu();
  void BuildStatusBar();
  // Enables the card commands exactly while a card index window is open, and watches each
  // such window so that its end disables them again.
  void UpdateCardCommands();
  QMenu* AddMenu(const char* name, const QString& caption);
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, void (TMyForma::*handler)(TObject*));
};

// The main window, valid from its creation to the end of the program.
extern TMyForma* MyForma;

#pragma once

#include "DeletedCards.h"
#include "Form.h"

#include <memory>

class QLabel;
class QTreeWidget;
class TButton;
class TEdit;

// The deleted cards window: the cards of the card index deleted and not brought back since,
// the latest deletion first (designation, title, when in local time, by whom), narrowed to
// the designations that contain the text of its filter box; "Восстановить" brings the chosen
// card back with its amendments and issued copies (UndeleteCard), says what came back, and
// reads the list again. A card index window shows the card after its next reload. Holds a
// store connection of its own for its life.
class TDeletedCardsWindow : public TForm {
  Q_OBJECT

 public:
  // Builds the window in the MDI area `frame` and reads the deleted cards; a card index that
  // cannot be read is reported and the list stays empty.
  explicit TDeletedCardsWindow(QMdiArea* frame);
  ~TDeletedCardsWindow() override;

  QLabel* Label1;           // "Обозначение:", names the filter box
  TEdit* Edit1;             // the filter box over designations
  QLabel* Label2;           // "Удалённые карточки:", names the list
  QTreeWidget* ListView1;   // the deleted cards shown, one row each; a row keeps its card's key
  TButton* Vosstanovit;     // the default button: restores the chosen card

  // --- Handlers. ---
  void Edit1Change(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void VosstanovitClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  // Reads the deleted cards from the store again and shows them.
  void ReadCards();
  // Fills the list with the cards read whose designation contains the filter box's text,
  // keeping the chosen card chosen while it is shown, else the first.
  void ShowCards();
  void CreateComponents();
  void SetTabOrder();
  void ConnectHandlers();

  std::unique_ptr<TStoreConnection> store_;
  QVector<TDeletedCard> cards_;
};

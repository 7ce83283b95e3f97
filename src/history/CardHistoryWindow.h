#pragma once

#include "Child_Kartoteka.h"
#include "Form.h"

#include <QPointer>
#include <QVector>

#include <memory>

class QLabel;
class QKeyEvent;
class QTableWidget;
class QTimer;
class TDataSource;
class TField;
class TStoreConnection;

// The history of the current card of a card index window: the changes of the card, its
// amendments and its issued copies, newest first, one row each (time, account,
// workstation, what), read from the card index's table of changes on a connection of its
// own. It follows the card index window's current card and reads again after each save
// there; it changes nothing. It lives no longer than its card index window.
class TCardHistoryWindow : public TForm {
  Q_OBJECT

 public:
  // Builds the window in `frame` over the newest card index window open (none: it shows
  // no card); reads nothing until it is created (FormCreate).
  explicit TCardHistoryWindow(QMdiArea* frame);
  ~TCardHistoryWindow() override;

  QLabel* Label1;             // the heading, naming the card; names the grid
  QTableWidget* StringGrid1;  // the entries: "Время", "Пользователь", "Рабочее место", "Что"
  QLabel* Label2;             // why the grid is empty, or nothing
  TDataSource* DataSource1;   // the card index window's cards
  TDataSource* DataSource2;   // its amendments
  TDataSource* DataSource3;   // its issued copies

  // --- Handlers. ---
  // Opens the connection and shows the current card's history.
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Esc closes the window.
  void FormKeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  // The current card, or a row of the card or of its lists, changed: reads again once the
  // event that changed it is over.
  void DataSourceDataChange(TDataSource* Sender, TField* Field);

  // The card index window followed; null once it is gone.
  TKartoteka* Cards() const { return cards_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Reads the current card's history and shows it; the card being edited keeps what is shown.
  void ShowHistory();
  // Gives the rows in view the height their texts need. Only those: the texts of a long
  // history are laid out as they scroll into view, so that its window opens at once.
  void SizeShownRows();
  // Shows `heading` and `state` over an empty grid.
  void ShowNothing(const QString& heading, const QString& state);
  void SetHeading(const QString& heading);
  void CreateComponents();
  void ConnectHandlers();

  QPointer<TKartoteka> cards_;
  std::unique_ptr<TStoreConnection> store_;
  bool keepsHistory_ = false;
  QVector<bool> sizedRows_;  // which rows SizeShownRows has sized
  QTimer* pendingRead_;
};

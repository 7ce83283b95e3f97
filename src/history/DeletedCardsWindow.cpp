/*
 * Keeps the deleted cards in memory and shows them through a filter. ReadCards fills cards_ from
 * the store, and ShowCards builds the rows from cards_ alone, so typing in the filter box never
 * queries the store. Each row carries its card's key, which is what VosstanovitClick hands to
 * UndeleteCard before reading everything again. The components must exist before the first read,
 * because ShowCards uses both the filter box and the list.
 */
#include "DeletedCardsWindow.h"

#include "Application.h"
#include "Beep.h"
#include "Button.h"
#include "CardHistory.h"
#include "ConnectionSettings.h"
#include "Edit.h"
#include "FilterBox.h"
#include "LikePattern.h"
#include "Undelete.h"

#include <QTreeWidget>

namespace {
const QString kCaption = QStringLiteral("Удалённые карточки");
constexpr int kKeyRole = Qt::UserRole;

// True when `designation` contains `text` as the card index window's filter box finds it:
// regardless of case, % and * matching any run.
bool Contains(const QString& designation, const QString& text) {
  // Typing 12 gives the pattern %12%, which finds it anywhere in the designation; an empty box
  // lets every card through.
  return text.isEmpty() || TLikePattern(QLatin1Char('%') + text + QLatin1Char('%')).Matches(designation.toCaseFolded());
}
}  // namespace

TDeletedCardsWindow::TDeletedCardsWindow(QMdiArea* frame) : TForm(frame) {
  setObjectName(QStringLiteral("DeletedCardsWindow"));
  SetCaption(kCaption);
  CreateComponents();
  SetTabOrder();
  ConnectHandlers();
  // If opening the connection throws, store_ stays null, which VosstanovitClick checks before
  // using it.
  Guarded([&] {
    store_ = OpenStoreConnection(ConnectionSettings::Load().ToConnectionString());
    ReadCards();
  });
}

TDeletedCardsWindow::~TDeletedCardsWindow() = default;

void TDeletedCardsWindow::ConnectHandlers() {
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
  Edit1->OnKeyDown = [this](TObject* s, int& k, Qt::KeyboardModifiers m) { Edit1KeyDown(s, k, m); };
  Vosstanovit->OnClick = [this](TObject* s) { VosstanovitClick(s); };
}

void TDeletedCardsWindow::Edit1Change(TObject*) { ShowCards(); }

void TDeletedCardsWindow::Edit1KeyDown(TObject*, int& Key, Qt::KeyboardModifiers) { ClearOnEscape(Edit1, Key); }

void TDeletedCardsWindow::VosstanovitClick(TObject*) {
  const QTreeWidgetItem* chosen = ListView1->currentItem();
  if (!store_ || !chosen) {
    DefaultBeep();  // no card to bring back
    return;
  }
  // The key is taken from the row before ReadCards, which destroys all the rows, the chosen one
  // included.
  const TUndeletedCard card = UndeleteCard(*store_, chosen->data(0, kKeyRole).toLongLong());
  ReadCards();
  Application->MessageBox(QStringLiteral("Карточка «%1» восстановлена: изменений у неё %2, выданных копий %3. "
                                         "Окно картотеки, открытое заново, покажет её.")
                              .arg(card.designation)
                              .arg(card.amendments)
                              .arg(card.copies),
                          kCaption);
}

void TDeletedCardsWindow::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TDeletedCardsWindow::ReadCards() {
  cards_ = ReadDeletedCards(*store_);
  ShowCards();
}

void TDeletedCardsWindow::ShowCards() {
  const QTreeWidgetItem* chosen = ListView1->currentItem();
  // The key is copied out because clear() deletes the item that chosen points to.
  const QVariant chosenKey = chosen ? chosen->data(0, kKeyRole) : QVariant();
  ListView1->clear();
  QTreeWidgetItem* current = nullptr;
  for (const TDeletedCard& card : cards_) {
    if (!Contains(card.designation, Edit1->Text())) continue;
    auto* item = new QTreeWidgetItem(ListView1, {card.designation, card.title,
                                                 HistoryTimeText(card.deletedUtc), card.account});
    item->setData(0, kKeyRole, QVariant(qlonglong(card.key)));
    item->setToolTip(1, card.title);  // a long title is cut in its column
    // The first row shown is taken, then gives way to the chosen card if that turns up. With rows
    // 7, 4, 9 and 4 chosen, current goes from 7 to 4 and stays there; once 4 is filtered out or
    // restored, it stays at 7.
    if (!current || (chosenKey.isValid() && chosenKey.toLongLong() == card.key)) current = item;
  }
  // With no row shown current is null, so nothing is chosen and the restore button only beeps.
  ListView1->setCurrentItem(current);
}

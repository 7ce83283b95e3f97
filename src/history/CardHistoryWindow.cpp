/*
 * Shows the recorded changes of the current card in a card index window and follows that window as
 * its data changes. The constructor picks the window and ties three data sources to its tables;
 * FormCreate then opens a store connection of its own and does the first read. Later data changes
 * only start a timer, whose timeout runs ShowHistory. Rows get their heights lazily, as they come
 * into view, with sizedRows_ holding one flag for each grid row. A null cards_ or store_ means
 * there is nothing to follow, and the handlers check for it.
 */
#include "CardHistoryWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "Application.h"
#include "CardHistory.h"
#include "CardIndexNames.h"
#include "Child_Kartoteka.h"
#include "Colors.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DesignFont.h"
#include "KeyCodes.h"

#include <algorithm>

namespace {
// Three different empty states: the database has no table of changes, the card has no entries in
// it, or there is no card to ask about.
const QString kNoHistoryKept = QStringLiteral("Картотека не ведёт историю изменений");
const QString kNothingRecorded = QStringLiteral("Изменений этой карточки не записано");
const QString kNoCard = QStringLiteral("Нет текущей карточки");

// The card index window the history follows: the newest one open.
TKartoteka* NewestCardIndexWindow() {
  const std::vector<TForm*>& forms = TForm::Forms();
  for (auto form = forms.rbegin(); form != forms.rend(); ++form)
    if (auto* cards = qobject_cast<TKartoteka*>(*form)) return cards;
  return nullptr;
}

// Without the editable flag a cell can be selected but not changed; text sits at the top because
// the last column may run to several lines.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
  return item;
}
}  // namespace

TCardHistoryWindow::TCardHistoryWindow(QMdiArea* frame) : TForm(frame), cards_(NewestCardIndexWindow()) {
  setObjectName(QStringLiteral("CardHistoryWindow"));
  SetCaption(QStringLiteral("История карточки"));
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFixedClientSize(900, 420);
  SetColor(clBtnFace);
  setFont(DesignFont(kMsSansSerif, 11));
  CreateComponents();
  // Comes after CreateComponents because it uses the grid, the timer and the data sources at once.
  ConnectHandlers();
}

TCardHistoryWindow::~TCardHistoryWindow() = default;

void TCardHistoryWindow::ConnectHandlers() {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  for (TDataSource* source : {DataSource1, DataSource2, DataSource3})
    source->OnDataChange = [this](TDataSource* s, TField* f) { DataSourceDataChange(s, f); };
  connect(pendingRead_, &QTimer::timeout, this, [this] { Guarded([&] { ShowHistory(); }); });
  connect(StringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SizeShownRows(); });
  if (!cards_) return;
  DataSource1->SetDataSet(cards_->ADOTable1);
  DataSource2->SetDataSet(cards_->ADOTable2);
  DataSource3->SetDataSet(cards_->ADOTable3);
  // The history goes with the cards it shows.
  connect(cards_->ADOTable1, &QObject::destroyed, this, [this] {
    // Cleared at once, so that a read still pending on the timer finds null and returns instead of
    // touching a table being destroyed. Closing waits for the next turn of the event loop, outside
    // that destruction.
    cards_ = nullptr;
    QTimer::singleShot(0, this, [this] { Guarded([&] { Close(); }); });
  });
}

void TCardHistoryWindow::FormCreate(TObject*) {
  if (!cards_) return ShowNothing(QStringLiteral("История карточки"), kNoCard);
  store_ = OpenStoreConnection(cards_->ADOTable1->ConnectionString);
  // Asked once for the life of the window; a table of changes added later shows only in a newly
  // opened one.
  keepsHistory_ = KeepsHistory(*store_);
  StringGrid1->setFocus();
  ShowHistory();
}

void TCardHistoryWindow::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TCardHistoryWindow::FormKeyDown(TObject*, int& Key, Qt::KeyboardModifiers Shift) {
  if (Key != VK_ESCAPE || Shift != Qt::NoModifier) return;
  Key = 0;
  Close();
}

void TCardHistoryWindow::DataSourceDataChange(TDataSource*, TField*) {
  // Changes reported before FormCreate has opened the store are ignored, as it reads by itself.
  // Starting a running timer restarts it, so a quick run of changes ends in one read.
  if (store_) pendingRead_->start();
}

void TCardHistoryWindow::keyPressEvent(QKeyEvent* event) {
  int key = VirtualKeyCode(*event);
  Guarded([&] { FormKeyDown(this, key, event->modifiers()); });
  // A zeroed key means FormKeyDown used it. The second test lets keys that had no code to begin
  // with go on to the base class.
  if (key == 0 && VirtualKeyCode(*event) != 0) return event->accept();
  TForm::keyPressEvent(event);
}

void TCardHistoryWindow::ShowHistory() {
  if (!cards_ || !store_) return;
  TADOTable* cards = cards_->ADOTable1;
  // While a card is being edited or added, the grid keeps what it showed last.
  if (cards->State() == dsEdit || cards->State() == dsInsert) return;
  if (!cards->Active() || cards->RecNo() < 1) return ShowNothing(QStringLiteral("История карточки"), kNoCard);
  const QString heading = QStringLiteral("История карточки «%1»").arg(cards->FieldByName(dbname::Name_GOST)->DisplayText());
  if (!keepsHistory_) return ShowNothing(heading, kNoHistoryKept);
  const QVector<THistoryEntry> entries = ReadCardHistory(*store_, cards->FieldByName(dbname::ID_GOST)->Value().toLongLong());
  const TReferenceNames names(cards_->ADOTable4, cards_->ADOTable5, cards_->ADOTable6);
  SetHeading(heading);
  StringGrid1->setUpdatesEnabled(false);
  StringGrid1->setRowCount(int(entries.size()));
  for (int row = 0; row < entries.size(); ++row) {
    const TCardHistoryLine line = CardHistoryLine(entries[row], names);
    StringGrid1->setItem(row, 0, Cell(HistoryTimeText(line.time)));
    StringGrid1->setItem(row, 1, Cell(line.account));
    StringGrid1->setItem(row, 2, Cell(line.workstation));
    StringGrid1->setItem(row, 3, Cell(line.what.join(QLatin1Char('\n'))));
  }
  // New texts make the old heights stale, so every row counts as unsized. This precedes
  // setCurrentCell, which may scroll and so call SizeShownRows.
  sizedRows_ = QVector<bool>(entries.size(), false);
  StringGrid1->setUpdatesEnabled(true);
  if (!entries.isEmpty()) StringGrid1->setCurrentCell(0, 0);
  SizeShownRows();
  Label2->setText(entries.isEmpty() ? kNothingRecorded : QStringLiteral("Записей: %1").arg(entries.size()));
}

void TCardHistoryWindow::SizeShownRows() {
  const QModelIndex current = StringGrid1->currentIndex();
  // Noted before any height changes: a current row the user had scrolled away from must not be
  // pulled back into view.
  const bool currentShown = current.isValid() && StringGrid1->viewport()->rect().intersects(StringGrid1->visualRect(current));
  bool sized = false;
  // Sizing a row moves the ones below it, so the rows shown are found again after each.
  for (int row = std::max(StringGrid1->rowAt(0), 0); row < sizedRows_.size(); ++row) {
    const QRect shown = StringGrid1->visualRect(StringGrid1->model()->index(row, 0));
    // Stops at the first row below the view, so a long history is not measured whole. In a view
    // 100 high with rows of 30, if row 0 grows to 80 and row 1 to 50, row 2 starts at 130 and
    // stays unsized.
    if (shown.top() > StringGrid1->viewport()->height()) break;
    if (sizedRows_[row]) continue;
    // Set before the resize, so a nested call through the scroll bar does not size this row again.
    sizedRows_[row] = true;
    sized = true;
    StringGrid1->resizeRowToContents(row);
  }
  // Also ends the nesting: a call caused by scrollTo that finds no new row to size does not scroll
  // again.
  if (!sized) return;
  // The grid takes the new heights at once (it would at its next turn), so that the current
  // row the rows above it pushed out of view comes back; that scroll sizes the rows it brings
  // into view in turn.
  StringGrid1->doItemsLayout();
  if (currentShown) StringGrid1->scrollTo(current);
}

void TCardHistoryWindow::ShowNothing(const QString& heading, const QString& state) {
  SetHeading(heading);
  StringGrid1->setRowCount(0);
  // Kept in step with the emptied grid, so SizeShownRows finds no row to size.
  sizedRows_.clear();
  Label2->setText(state);
}

void TCardHistoryWindow::SetHeading(const QString& heading) {
  Label1->setText(heading);
  StringGrid1->setAccessibleName(heading);
}

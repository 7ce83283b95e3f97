#include "Child_Poisk.h"

#include <algorithm>

#include "Application.h"
#include "Beep.h"
#include "BitBtn.h"
#include "CardIndexNames.h"
#include "Child_Kartoteka.h"
#include "Colors.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "DesignFont.h"
#include "Edit.h"
#include "FilterBox.h"

TPoisk* Poisk = nullptr;

namespace {

// The card index window that receives a result: the one `Kartoteka` names while it is
// open; once that one is closed, the newest card index window still open; null when none is.
TKartoteka* ResultWindow() {
  const std::vector<TForm*>& open = TForm::Forms();
  if (std::find(open.begin(), open.end(), Kartoteka) != open.end()) return Kartoteka;
  for (auto form = open.rbegin(); form != open.rend(); ++form)
    if (auto* cards = qobject_cast<TKartoteka*>(*form)) return cards;
  return nullptr;
}
}  // namespace

TPoisk::TPoisk(QMdiArea* frame) : TForm(frame) {
  setObjectName(QStringLiteral("Poisk"));
  SetCaption(QStringLiteral("Поиск документов по наименованию"));
  SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  SetFixedClientSize(959, 429);
  SetColor(clGradientActiveCaption);
  setFont(DesignFont(kMsSansSerif, 11));
  CreateDataSets();
  CreateComponents();
  SetTabOrder();
  ConnectHandlers();
  OpenDataSets({ADOTable1});
}

TPoisk::~TPoisk() {
  // The reference never names a freed window.
  if (Poisk == this) Poisk = nullptr;
}

void TPoisk::ConnectHandlers() {
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
  Edit1->OnKeyDown = [this](TObject* s, int& k, Qt::KeyboardModifiers m) { Edit1KeyDown(s, k, m); };
  Ok->OnClick = [this](TObject* s) { OkClick(s); };
  DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };
  DBGrid1->OnKeyPress = [this](TObject* s, QChar& k) { DBGrid1KeyPress(s, k); };
}

void TPoisk::Edit1Change(TObject*) { FilterContaining(ADOTable1, dbname::Opisanie_GOST, Edit1->Text()); }

void TPoisk::Edit1KeyDown(TObject*, int& Key, Qt::KeyboardModifiers) { ClearOnEscape(Edit1, Key); }

void TPoisk::OkClick(TObject*) { TakeResult(); }

void TPoisk::DBGrid1DblClick(TObject*) { TakeResult(); }

// Enter in the list takes the result as Ok does.
void TPoisk::DBGrid1KeyPress(TObject*, QChar& Key) {
  if (Key != QChar(u'\r')) return;
  Key = QChar();
  TakeResult();
}

void TPoisk::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TPoisk::TakeResult() {
  // A card without a designation, or no card at all, stops here with the conversion error.
  const QString designation = ADOTable1->FieldByName(dbname::Name_GOST)->AsString();
  TKartoteka* cards = ResultWindow();
  if (!cards) {
    // No card index window is left to show the document: the search stays open.
    DefaultBeep();
    return;
  }
  cards->Edit1->SetText(designation);
  Close();
}

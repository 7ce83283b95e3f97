#include "DBNavigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "AccessibleControls.h"
#include "Application.h"
#include "ControlExit.h"
#include "DataSet.h"
#include "FieldDataLink.h"

namespace {
struct ButtonLook {
  const char* name;
  const char* glyph;
  const char* hint;
};

// Names, pictures and default hints, in the fixed order of the buttons.
constexpr ButtonLook kLooks[] = {
    {"nbFirst", "|\u25C0", "Первая запись"},         {"nbPrior", "\u25C0", "Предыдущая запись"},
    {"nbNext", "\u25B6", "Следующая запись"},        {"nbLast", "\u25B6|", "Последняя запись"},
    {"nbInsert", "+", "Вставить запись"},            {"nbDelete", "\u2212", "Удалить запись"},
    {"nbEdit", "\u25B2", "Изменить запись"},         {"nbPost", "\u2714", "Сохранить изменения"},
    {"nbCancel", "\u2716", "Отменить изменения"},    {"nbRefresh", "\u21BB", "Обновить данные"},
};
}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<TFieldDataLink>(this)) {
  InstallAccessibleControls();
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(kLooks[i].name));
    button->setText(QString::fromUtf8(kLooks[i].glyph));
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    const auto which = static_cast<TNavigateBtn>(i);
    connect(button, &QToolButton::clicked, this, [this, which] { Guarded([&] { BtnClick(which); }); });
    layout->addWidget(button);
    buttons_[i] = button;
    hints_ << QString::fromUtf8(kLooks[i].hint);
  }
  ApplyHints();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Guarded([&] { FollowFocus(now); }); });
  link_->OnDataChange = [this] { EnableButtons(); };
  link_->OnEditingChange = [this] { EnableButtons(); };
  EnableButtons();
}

TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::SetDataSource(TDataSource* source) { link_->SetDataSource(source); }

TDataSource* TDBNavigator::DataSource() const { return link_->DataSource(); }

void TDBNavigator::SetVisibleButtons(const TNavButtonSet& buttons) {
  for (int i = 0; i < kButtonCount; ++i) buttons_[i]->setVisible(buttons.count(static_cast<TNavigateBtn>(i)) > 0);
}

TNavButtonSet TDBNavigator::VisibleButtons() const {
  TNavButtonSet shown;
  for (int i = 0; i < kButtonCount; ++i)
    if (!buttons_[i]->isHidden()) shown.insert(static_cast<TNavigateBtn>(i));
  return shown;
}

void TDBNavigator::SetHints(const QStringList& hints) {
  for (int i = 0; i < kButtonCount && i < hints.size(); ++i) hints_[i] = hints[i];
  ApplyHints();
}

void TDBNavigator::SetShowHint(bool show) {
  showHint_ = show;
  ApplyHints();
}

void TDBNavigator::ApplyHints() {
  for (int i = 0; i < kButtonCount; ++i) {
    buttons_[i]->setToolTip(showHint_ ? hints_[i] : QString());
    // The glyph says nothing to a screen reader; the hint, or else the kind in words, does.
    buttons_[i]->setAccessibleName(hints_[i].isEmpty() ? QString::fromUtf8(kLooks[i].hint) : hints_[i]);
  }
}

void TDBNavigator::FollowFocus(QWidget* focused) {
  // A click gives the focus to the first widget up from the button that takes it on a
  // click, unless it meets the focused widget's proxy first: in a child window of the
  // frame that would be the sub-window, which takes the focus and gives it back. Proxying
  // the control that has the focus in this window stops the click there, so no focus moves.
  if (focused && !isAncestorOf(focused) && ControlWindow(focused) == ControlWindow(this)) setFocusProxy(focused);
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  if (link_->Active()) Perform(button);
  if (OnClick) OnClick(this, button);
}

void TDBNavigator::Perform(TNavigateBtn button) {
  TDataSet* ds = link_->DataSet();
  switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
      if (!ConfirmDelete || Application->Interaction().ConfirmDelete()) ds->Delete();
      break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh: ds->Refresh(); break;
  }
}

void TDBNavigator::EnableButtons() {
  const TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  const bool editing = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
  const bool empty = !ds || (ds->Bof() && ds->Eof());
  const bool enabled[kButtonCount] = {
      ds && !ds->Bof(),     ds && !ds->Bof(), ds && !ds->Eof(), ds && !ds->Eof(), ds != nullptr,
      ds && !empty,         ds && !editing,   editing,          editing,          ds != nullptr,
  };
  for (int i = 0; i < kButtonCount; ++i) buttons_[i]->setEnabled(enabled[i]);
}

#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <set>

#include "Object.h"

class QToolButton;
class TDataSource;
class TFieldDataLink;

// The navigator's buttons, in their fixed order.
enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

// A set of navigator buttons.
using TNavButtonSet = std::set<TNavigateBtn>;

// A row of buttons that move through, edit, save and re-read one data set. A press first
// performs the button's action and then runs OnClick with the button, but not when the
// action failed (its error is shown). Delete asks "Delete record?" first when ConfirmDelete
// is on and deletes only on OK; OnClick runs on both answers. Neither the navigator nor
// its buttons ever take the keyboard focus. Each button is named after its enumerator
// ("nbInsert"). Buttons are enabled as the data set's state and position allow.
class TDBNavigator : public QWidget {
  Q_OBJECT

 public:
  // A navigator in `parent` with all ten buttons, default hints, hints not shown.
  explicit TDBNavigator(QWidget* parent = nullptr);
  ~TDBNavigator() override;

  // Binds the navigator to the data set of `source`; null disables every button.
  void SetDataSource(TDataSource* source);
  // The data source, or null.
  TDataSource* DataSource() const;

  // The buttons shown; the others are hidden and the shown ones share the width.
  void SetVisibleButtons(const TNavButtonSet& buttons);
  // The buttons shown.
  TNavButtonSet VisibleButtons() const;
  // The hints of the ten buttons in the fixed order (missing ones keep theirs). A button's
  // accessible name is its hint, shown or not, or its kind ("Первая запись") without one.
  void SetHints(const QStringList& hints);
  // The hints of the ten buttons in the fixed order.
  QStringList Hints() const { return hints_; }
  // Whether the buttons show their hints when the mouse rests on them (off by default).
  void SetShowHint(bool show);
  // True when the buttons show their hints.
  bool ShowHint() const { return showHint_; }
  // The tool button of `button`.
  QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }

  // Delete asks "Delete record?" first when on (the default).
  bool ConfirmDelete = true;
  // Runs after a button's action succeeded, with the button pressed.
  std::function<void(TObject* sender, TNavigateBtn button)> OnClick;

  // What a press of `button` does: its action, then OnClick. An error of the action
  // propagates and OnClick does not run.
  void BtnClick(TNavigateBtn button);

 private:
  static constexpr int kButtonCount = nbRefresh + 1;
  void Perform(TNavigateBtn button);
  void FollowFocus(QWidget* focused);
  void EnableButtons();
  void ApplyHints();

  std::unique_ptr<TFieldDataLink> link_;
  std::array<QToolButton*, kButtonCount> buttons_{};
  QStringList hints_;
  bool showHint_ = false;
};

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "Object.h"

class QMdiArea;
class QMdiSubWindow;
class TDataSet;
class TMdiFrame;

// What closing a form does, as its OnClose handler leaves it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The title-bar buttons of a form, combined with |.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// A child window of the MDI frame. A derived window builds its components (each named
// with setObjectName) and opens its data sets (OpenDataSets) in its constructor;
// TApplication::CreateForm then runs AfterConstruction, which puts it into a sub-window,
// runs OnCreate and shows it.
//
// The user's close (close box, system menu, Ctrl+F4, Close()) asks OnCloseQuery, then runs
// OnClose with the default action (caMinimize with a minimise button, caNone without) and
// applies the action it leaves: caFree runs OnDestroy and frees the window. The frame's
// stop asks every form and destroys them newest first without OnClose (CloseAll).
class TForm : public QWidget {
  Q_OBJECT

 public:
  // `frame` is the MDI area that will hold the form.
  explicit TForm(QMdiArea* frame);
  // Takes the form off Forms(). A form is freed by a close with caFree or by the stop, which
  // run OnDestroy first; deleting it directly skips OnDestroy.
  ~TForm() override;

  // Runs once the form is built and stored in its reference.
  std::function<void(TObject* sender)> OnCreate;
  // Runs when the user closes the form; the handler may change the action.
  std::function<void(TObject* sender, TCloseAction& action)> OnClose;
  // Runs before every close (it saves); the handler sets `canClose` false to refuse. When it
  // fails, the user is asked whether to discard the changes and close (the pending changes
  // of the form's data sets are cancelled) or to return to the window; EAbort refuses.
  std::function<void(TObject* sender, bool& canClose)> OnCloseQuery;
  // Runs while the form is being freed, before its components and data sets go.
  std::function<void(TObject* sender)> OnDestroy;

  // The title bar's text.
  QString Caption() const { return windowTitle(); }
  // Sets the title bar's text.
  void SetCaption(const QString& caption);
  // Upper edge of the window in the frame's client area, in pixels.
  int Top() const;
  // Moves the upper edge to `top`, keeping the left edge; a window that would run off the
  // frame's area moves just enough to lie on it (its top-left corner stays on it).
  void SetTop(int top);
  // Left edge of the window in the frame's client area, in pixels.
  int Left() const;
  // Moves the left edge to `left`, keeping the upper edge, within the frame's area as SetTop.
  void SetLeft(int left);
  // Gives the form a client area of `width` × `height` that the user cannot resize.
  void SetFixedClientSize(int width, int height);
  // The title-bar buttons (TBorderIcon values); all three by default.
  unsigned BorderIcons() const { return borderIcons_; }
  // Sets the title-bar buttons; biSystemMenu brings the system menu and the close box.
  void SetBorderIcons(unsigned icons);
  // The colour of the client area.
  QColor Color() const;
  // Paints the client area in `color`.
  void SetColor(const QColor& color);
  // True (the default) when the framed controls are drawn sunken, false when flat.
  bool Ctl3D() const { return ctl3D_; }
  // Draws the framed controls (grids, lists) sunken or flat with a one-pixel line; it
  // holds for the controls the form has now and those it has when it is shown.
  void SetCtl3D(bool ctl3D);
  // The frame whose MDI area holds the form (its status panels and menu commands); null
  // when the form lies in no frame.
  TMdiFrame* Frame() const;
  // The sub-window holding the form; null before AfterConstruction.
  QMdiSubWindow* SubWindow() const { return subWindow_; }

  // Puts the form into its sub-window, runs OnCreate (an error in it is shown and the form
  // opens all the same) and shows it as the active child. Called by CreateForm only.
  void AfterConstruction();
  // Asks OnCloseQuery; false when it refused, or failed and the user returned to the window.
  bool CloseQuery();
  // Closes the form as the user's close box does.
  void Close();

  // The forms alive and not yet freed, oldest first.
  static const std::vector<TForm*>& Forms();
  // The frame's stop: asks every form, newest first, and stops at a refusal (false, every
  // form stays). Otherwise destroys them newest first (OnDestroy, no OnClose); true.
  static bool CloseAll();
  // Destroys every form newest first, running OnDestroy, without asking.
  static void DestroyAll();

 protected:
  // Opens the form's data sets in this order, each failure shown on its own (the free
  // OpenDataSets), and keeps them as the form's own: the ones whose pending changes a close
  // the user chose to discard cancels. Called once, from the derived window's constructor.
  void OpenDataSets(std::initializer_list<TDataSet*> dataSets);
  void closeEvent(QCloseEvent* event) override;
  // Enter without Shift, Ctrl or Alt clicks the form's default button, as in a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TCloseAction DefaultCloseAction() const;
  void UserClose();
  void ApplyCloseAction(TCloseAction action);
  // Runs OnDestroy once and takes the form off Forms().
  void RunDestroy();
  // Cancels the pending change of every data set the form opened.
  void DiscardPendingChanges();
  Qt::WindowFlags SubWindowFlags() const;
  // Gives the sub-window the flags of the border icons and the size, keeping it shown.
  void ApplySubWindowFlags();
  void UseWindowsCloseKey();
  void MoveWithinArea(QPoint wanted);
  void TrimSystemMenu();
  void ApplyCtl3D();

  QMdiArea* frame_;
  QMdiSubWindow* subWindow_ = nullptr;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  bool fixedSize_ = false;
  bool ctl3D_ = true;
  bool freed_ = false;
  std::vector<TDataSet*> dataSets_;
  // Edges set before the sub-window exists, applied once the frame has placed it.
  std::optional<int> pendingTop_;
  std::optional<int> pendingLeft_;
};

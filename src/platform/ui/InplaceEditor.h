#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QEvent;
class QKeyEvent;
class TDataLink;
class TDBGridColumns;
class TField;

// The in-place editor of a data grid: the line edit (or, for a lookup field, the drop-down
// list of the lookup rows) open on one cell of the current row, what it shows, whether text
// was typed into it, and the writing of that text into the cell's field. The grid opens and
// closes the widget; this class builds it, fills it and hands its keys and focus changes to
// the grid. At most one editor is open per grid.
class TInplaceEditor {
 public:
  // The editor of the grid whose data link and columns these are (both outlive it).
  TInplaceEditor(TDataLink& link, const TDBGridColumns& columns);

  // Builds the editor widget of column `column` in `parent`; it becomes the open editor,
  // with nothing typed. Its accessible name is the column's title.
  QWidget* Create(QWidget* parent, int column);
  // Forgets the open editor and returns its widget for the grid to close; null when none.
  QWidget* Release();

  // True while an editor is open.
  bool IsOpen() const { return widget_ != nullptr; }
  // The open editor's widget, or null.
  QWidget* Widget() const { return widget_; }
  // True when the open editor is the drop-down list of a lookup field.
  bool IsLookup() const;
  // True when the editor holds text typed and not yet written into the field.
  bool Dirty() const { return dirty_; }

  // Shows the field's value of the current row in `editor` when it is the open one and
  // nothing was typed into it.
  void Load(QWidget* editor) const;
  // Shows the field's value in the open editor (see Load).
  void Load() const { Load(widget_); }
  // Writes the typed text into the field and shows the field again; a text the field
  // refuses throws and stays in the editor.
  void Write();
  // Replaces the open line editor's text by `text`, typed by the user.
  void StartWith(const QString& text);
  // Inserts `text` at the open line editor's cursor, as typed by the user.
  void Insert(const QString& text);

  // Hands a key press of the editor to the grid; true when the grid took it.
  std::function<bool(const QKeyEvent& event)> OnKeyPress;
  // Tells the grid the editor got the focus.
  std::function<void()> OnFocusIn;
  // Tells the grid the editor lost the focus, for `reason`.
  std::function<void(Qt::FocusReason reason)> OnFocusOut;
  // An event of the open editor's widget, from the grid's delegate: true when consumed.
  bool HandleEvent(QEvent* event);

 private:
  TField* ColumnField() const;
  QWidget* CreateLineEdit(QWidget* parent, const TField* field);
  QWidget* CreateLookupBox(QWidget* parent, const TField* field);
  void TextEdited();
  void LookupChosen(int item);

  TDataLink& link_;
  const TDBGridColumns& columns_;
  QPointer<QWidget> widget_;
  int column_ = -1;
  bool dirty_ = false;
};

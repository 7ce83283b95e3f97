#pragma once

#include <QColor>
#include <QString>
#include <optional>

class TDBGridColumns;
class TField;

// How a text is placed across its cell.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// One column of a data grid: the field it shows, its title, its width and its colour.
// Values not set follow the field: the title is the field's caption, the width its
// display width in digits of the grid's font.
class TColumn {
 public:
  // A column of `owner`, showing no field yet.
  explicit TColumn(TDBGridColumns* owner);

  // The name of the field shown.
  const QString& FieldName() const { return fieldName_; }
  // Shows the field named `name`.
  void SetFieldName(const QString& name);
  // The field shown, found by name in the grid's data set; null when there is none.
  TField* Field() const;
  // Position among the grid's columns, from 0.
  int Index() const;

  // The title's text: the one set, else the field's caption, else the field name.
  QString TitleCaption() const;
  // Sets the title's text.
  void SetTitleCaption(const QString& caption);
  // How the title's text is placed (left by default).
  TAlignment TitleAlignment() const { return titleAlignment_; }
  // Places the title's text.
  void SetTitleAlignment(TAlignment alignment);

  // Width in pixels: the one set, else the default width, but never less than the title
  // and, for a date, "dd.MM.yyyy", for a number, its field's digits need (LeastWidth); a
  // width the user dragged stands as it is.
  int Width() const;
  // The width set, else the default width, whatever the title and the field's form need.
  int DescribedWidth() const { return width_ ? *width_ : DefaultWidth(); }
  // True when the width is one the user dragged.
  bool Dragged() const { return dragged_; }
  // The width that shows the whole title and the whole form of the field's kind.
  int LeastWidth() const;
  // Sets the width in pixels.
  void SetWidth(int width);
  // The field's display width times the width of "0" in the grid's font, plus 4 pixels;
  // 64 pixels without a field.
  int DefaultWidth() const;

  // The cells' background; invalid (the default) paints them in the grid's colour.
  QColor Color() const { return color_; }
  // Paints the column's cells in `color`.
  void SetColor(const QColor& color);

 private:
  friend class TDBGrid;
  friend class TDBGridColumns;
  // Keeps a width the user dragged without laying out the grid again.
  void KeepDraggedWidth(int width) {
    width_ = width;
    dragged_ = true;
  }
  void Changed() const;

  TDBGridColumns* owner_;
  QString fieldName_;
  std::optional<QString> title_;
  TAlignment titleAlignment_ = taLeftJustify;
  std::optional<int> width_;
  bool dragged_ = false;
  QColor color_;
};

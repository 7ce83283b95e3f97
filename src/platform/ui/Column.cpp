/*
 * Holds one grid column's settings and works out the ones not set, the title and the width, each
 * time they are asked for. The field is looked up by name in the grid's data set on each call, so
 * no field pointer is kept. Every setter ends by telling the owning column list.
 */
#include "Column.h"

#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataSet.h"
#include "Field.h"

namespace {
constexpr int kWidthWithoutField = 64;
constexpr int kCellMargin = 4;
}  // namespace

TColumn::TColumn(TDBGridColumns* owner) : owner_(owner) {}

void TColumn::SetFieldName(const QString& name) {
  fieldName_ = name;
  Changed();
}

TField* TColumn::Field() const {
  TDataSet* ds = owner_->Grid()->DataSet();
  return ds ? ds->FindField(fieldName_) : nullptr;
}

int TColumn::Index() const { return owner_->IndexOf(this); }

QString TColumn::TitleCaption() const {
  if (title_) return *title_;
  if (const TField* f = Field()) return f->DisplayLabel();
  return fieldName_;
}

void TColumn::SetTitleCaption(const QString& caption) {
  title_ = caption;
  Changed();
}

void TColumn::SetTitleAlignment(TAlignment alignment) {
  titleAlignment_ = alignment;
  Changed();
}

int TColumn::Width() const { return width_ ? *width_ : DefaultWidth(); }

void TColumn::SetWidth(int width) {
  width_ = width;
  Changed();
}

int TColumn::DefaultWidth() const {
  const TField* f = Field();
  if (!f) return kWidthWithoutField;
  // A display width of 10 with a "0" 7 pixels wide gives 10 * 7 + 4 = 74.
  return f->DisplayWidth() * owner_->Grid()->fontMetrics().horizontalAdvance(QLatin1Char('0')) + kCellMargin;
}

void TColumn::SetColor(const QColor& color) {
  color_ = color;
  Changed();
}

void TColumn::Changed() const { owner_->Changed(); }

#include "Column.h"

#include <QHeaderView>
#include <algorithm>

#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataSet.h"
#include "Field.h"

namespace {
constexpr int kWidthWithoutField = 64;
constexpr int kCellMargin = 4;
// What a title's or a cell's frame and padding take of the column's width.
constexpr int kTitleMargins = 10;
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

int TColumn::Width() const {
  const int width = DescribedWidth();
  return dragged_ ? width : std::max(width, LeastWidth());
}

int TColumn::LeastWidth() const {
  const TDBGrid* grid = owner_->Grid();
  int least = grid->horizontalHeader()->fontMetrics().horizontalAdvance(TitleCaption()) + kTitleMargins;
  const TField* f = Field();
  if (!f) return least;
  // The whole form of the field's kind: a date's dd.MM.yyyy, a number's every digit.
  QString form;
  if (f->DataType() == TFieldType::ftDateTime) form = QStringLiteral("00.00.0000");
  if (f->DataType() == TFieldType::ftInteger || f->DataType() == TFieldType::ftAutoInc)
    form = QString(f->DisplayWidth(), QLatin1Char('0'));
  return form.isEmpty() ? least : std::max(least, grid->fontMetrics().horizontalAdvance(form) + kTitleMargins);
}

void TColumn::SetWidth(int width) {
  width_ = width;
  dragged_ = false;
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

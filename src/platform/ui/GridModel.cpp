#include "GridModel.h"

#include "Application.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "Field.h"

const QString TGridModel::kCurrentGlyph = QStringLiteral("\u25B6");
const QString TGridModel::kEditGlyph = QStringLiteral("I");
const QString TGridModel::kInsertGlyph = QStringLiteral("*");

namespace {
// What the cell's frame and padding take of its width.
constexpr int kTextMargins = 6;

Qt::Alignment TitleAlignmentOf(TAlignment alignment) {
  switch (alignment) {
    case taLeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Numbers line up on their right edge, as on the desktop.
Qt::Alignment CellAlignmentOf(const TField* field) {
  // Only the two integer types count as numbers here; every other type goes left.
  const bool number = field->DataType() == TFieldType::ftInteger || field->DataType() == TFieldType::ftAutoInc;
  return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}
}  // namespace

TGridModel::TGridModel(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

// Qt asks these while it paints and lays out; each answer runs through the guard.

int TGridModel::rowCount(const QModelIndex& parent) const {
  int rows = 0;
  Guarded([&] {
    const TDataSet* ds = grid_->DataSet();
    if (!parent.isValid() && ds) rows = ds->DisplayRowCount();
  });
  return rows;
}

int TGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_->Columns()->Count();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  QVariant value;
  Guarded([&] { value = CellData(index, role); });
  return value;
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  QVariant value;
  Guarded([&] { value = HeaderData(section, orientation, role); });
  return value;
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::NoItemFlags;
  Guarded([&] { flags = CellFlags(index); });
  return flags;
}

QVariant TGridModel::CellData(const QModelIndex& index, int role) const {
  const TDataSet* ds = grid_->DataSet();
  if (!ds || !index.isValid() || index.column() >= columnCount()) return QVariant();
  const TColumn* column = grid_->Columns()->Items(index.column());
  const TField* field = column->Field();
  switch (role) {
    case Qt::DisplayRole: return field ? field->FormatValue(ds->DisplayValue(index.row(), field)) : QVariant();
    case Qt::ToolTipRole: return field ? ClippedText(index.column(), field->FormatValue(ds->DisplayValue(index.row(), field))) : QVariant();
    case Qt::BackgroundRole: return column->Color().isValid() ? QVariant(column->Color()) : QVariant();
    case Qt::TextAlignmentRole: return field ? QVariant(int(CellAlignmentOf(field))) : QVariant();
    default: return QVariant();
  }
}

// A text its cell clips shows whole in the tooltip; one that fits needs none.
QVariant TGridModel::ClippedText(int column, const QVariant& shown) const {
  const QString text = shown.toString();
  const bool clipped = grid_->fontMetrics().horizontalAdvance(text) + kTextMargins > grid_->columnWidth(column);
  return clipped ? QVariant(text) : QVariant();
}

QString TGridModel::Indicator(int row) const {
  const TDataSet* ds = grid_->DataSet();
  // Only the current row carries a glyph: with row 3 current and in dsEdit, header 3 reads "I" and
  // the others stay blank.
  if (!ds || row != ds->DisplayCurrentRow()) return QString();
  switch (ds->State()) {
    case dsEdit: return kEditGlyph;
    case dsInsert: return kInsertGlyph;
    default: return kCurrentGlyph;
  }
}

QVariant TGridModel::HeaderData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return Indicator(section);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return QVariant();
  }
  if (section < 0 || section >= columnCount()) return QVariant();
  const TColumn* column = grid_->Columns()->Items(section);
  if (role == Qt::DisplayRole) return column->TitleCaption();
  if (role == Qt::TextAlignmentRole) return int(TitleAlignmentOf(column->TitleAlignment()));
  return QVariant();
}

Qt::ItemFlags TGridModel::CellFlags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (grid_->CanEditColumn(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

void TGridModel::Reload() {
  // A reset makes attached views drop their current cell, selection and open editors, so the
  // narrower signals below suit changes that leave rows and columns in place.
  beginResetModel();
  endResetModel();
}

void TGridModel::RowChanged(int row) {
  // With no columns the last index would lie in column -1 and be invalid; with 4 columns, row 2
  // reports cells (2,0) to (2,3).
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TGridModel::IndicatorChanged(int row) {
  // Announces this one header only, so when the current row moves, the row left and the row
  // entered each need a call.
  if (row < 0 || row >= rowCount()) return;
  emit headerDataChanged(Qt::Vertical, row, row);
}

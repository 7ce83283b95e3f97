#include "WholeRows.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <optional>

namespace {
struct TRow {
  QTextTable* table;
  int row;
};

QList<QTextTable*> Tables(const QTextDocument& document) {
  QList<QTextTable*> tables;
  for (QTextFrame* frame : document.rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables.append(table);
  return tables;
}

// Where the text of the cells of `row` begins and ends in the laid-out document.
std::pair<double, double> Extent(const QTextDocument& document, const TRow& row) {
  double top = 0, bottom = 0;
  bool first = true;
  for (int c = 0; c < row.table->columns(); ++c) {
    const QTextTableCell cell = row.table->cellAt(row.row, c);
    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
      const QRectF rect = document.documentLayout()->blockBoundingRect(b);
      top = first ? rect.top() : std::min(top, rect.top());
      bottom = first ? rect.bottom() : std::max(bottom, rect.bottom());
      first = false;
    }
  }
  return {top, bottom};
}

QTextFormat::PageBreakFlags BreakOf(const TRow& row) {
  return row.table->cellAt(row.row, 0).firstCursorPosition().blockFormat().pageBreakPolicy();
}

// Makes every cell of `row` begin after a page break, or lets it flow again; the row is
// laid out again once, not once a cell.
void SetBreakBefore(const TRow& row, bool before) {
  QTextCursor edit(row.table->document());
  edit.beginEditBlock();
  for (int c = 0; c < row.table->columns(); ++c) {
    QTextCursor cursor = row.table->cellAt(row.row, c).firstCursorPosition();
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(before ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    cursor.setBlockFormat(format);
  }
  edit.endEditBlock();
}

// The first row after `after` (in document order) that a page break cuts and that has not
// been moved yet (a moved row still cut is taller than a page).
std::optional<TRow> NextCutRow(const QTextDocument& document, const std::optional<TRow>& after) {
  const double page = document.pageSize().height();
  bool past = !after;
  for (QTextTable* table : Tables(document)) {
    for (int r = table->format().headerRowCount(); r < table->rows(); ++r) {
      const TRow row{table, r};
      if (!past) {
        past = table == after->table && r == after->row;
        continue;
      }
      const auto [top, bottom] = Extent(document, row);
      if (int(top / page) != int((bottom - 0.5) / page) && BreakOf(row) == QTextFormat::PageBreak_Auto) return row;
    }
  }
  return std::nullopt;
}
}  // namespace

void KeepTableRowsWhole(QTextDocument& document) {
  for (QTextTable* table : Tables(document))
    for (int r = 0; r < table->rows(); ++r)
      if (BreakOf({table, r}) != QTextFormat::PageBreak_Auto) SetBreakBefore({table, r}, false);
  // Moving a row moves every row after it, so the document is laid out again after each.
  for (std::optional<TRow> cut = NextCutRow(document, std::nullopt); cut; cut = NextCutRow(document, cut))
    SetBreakBefore(*cut, true);
}

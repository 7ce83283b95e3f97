#pragma once

class QTextDocument;

// Lays `document` out on its page size (QTextDocument::setPageSize) so that no row of its
// tables is cut by a page break: a row that would be cut starts the next page, under the
// table's repeated title rows. Rows moved for another page size before are let go first.
// Only a row taller than a page is still cut.
void KeepTableRowsWhole(QTextDocument& document);

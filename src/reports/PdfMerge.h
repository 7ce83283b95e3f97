#pragma once

#include <QByteArray>
#include <QVector>

class QIODevice;

// Writes to `out` one PDF file holding the pages of `parts` in order: each part a whole
// PDF file as Qt's PDF writer writes it (one cross-reference table, pages under one page
// tree). The file's information (title, creator, date) and catalogue are the first part's;
// each part keeps its own fonts, renamed so that no two embedded subsets share a name.
// Only what the pages and the first catalogue use is written. Returns false when `out`
// refused a write (its errorString says why); throws Exception when a part is not such a file.
bool MergePdfParts(const QVector<QByteArray>& parts, QIODevice& out);

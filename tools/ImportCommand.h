#pragma once

#include "AdminArguments.h"
#include "ImportWriter.h"
#include "JetImport.h"

#include <QString>

#include <functional>

// Shows one line of the command's report.
using TPrintLine = std::function<void(const QString& line)>;

// Reads the six tables of the old card index `a.oldDatabase` and prints a line per table
// read, the code page Jet 3 texts are read in, the old columns left out, and every warning.
// Throws Exception when the file cannot be read or holds no card index, and when there are
// warnings that `a.acceptWarnings` does not accept; nothing is written then.
TJetImport ReadOldCardIndex(const AdminArguments& a, const TPrintLine& print);

// Writes `import`, read from the old database `oldFile`, into the new, empty database at
// `dbPath` with the entry of the table of changes that says so, made by `account`, and
// prints, per table, the rows read and written. Throws Exception when writing fails or the
// two counts differ.
void FillNewCardIndex(const TJetImport& import, const QString& oldFile, const QString& account, const QString& dbPath,
                      const TPrintLine& print);

// Prints, per table, the rows read and written. Throws Exception naming the tables whose
// two counts differ.
void PrintCounts(const QVector<TImportCount>& counts, const TPrintLine& print);

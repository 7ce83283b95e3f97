/*
 * Reads an old Jet card index, reports what was found and writes it into a new folder database.
 * ReadOldCardIndex runs first and throws on warnings not accepted, so FillNewCardIndex only gets
 * an import that may be written. PrintCounts is the closing check on the rows.
 */
#include "ImportCommand.h"

#include "Exceptions.h"
#include "ImportWriter.h"
#include "JetReader.h"

#include <QRegularExpression>

#include <memory>

namespace {
void PrintCodePage(const TJetReader& reader, const QString& codePage, const TPrintLine& print) {
  if (reader.IsJet4()) return;
  QString line = QStringLiteral("Jet 3 texts are read in the code page %1").arg(codePage);
  // Only the digits of the name are compared: CP1251 matches a file that names 1251, while CP1252
  // adds the hint.
  if (QString::number(reader.FileCodePage()) != QString(codePage).remove(QRegularExpression(QStringLiteral("[^0-9]"))))
    line += QStringLiteral(" (the file names the code page %1; give --codepage to choose)").arg(reader.FileCodePage());
  print(line);
}
}  // namespace

TJetImport ReadOldCardIndex(const AdminArguments& a, const TPrintLine& print) {
  // Shared, because the import built on the reader is returned and outlives this function.
  const auto reader = std::make_shared<const TJetReader>(a.oldDatabase, a.codePage);
  print(QStringLiteral("Reading %1 (Jet %2)").arg(a.oldDatabase, reader->IsJet4() ? QStringLiteral("4") : QStringLiteral("3")));
  PrintCodePage(*reader, a.codePage, print);
  TJetImport import(reader, print);
  for (const QString& notice : import.Notices()) print(notice);
  for (const TImportWarning& warning : import.Warnings()) print(warning.Line());
  // Thrown only after every warning has been printed, so they can all be dealt with in one go.
  if (!import.Warnings().isEmpty() && !a.acceptWarnings)
    throw Exception(QStringLiteral("%1 warnings above; nothing was written. Mend the values in the old database, or "
                                   "give --accept-warnings to import them as the warnings say")
                        .arg(import.Warnings().size()));
  return import;
}

void FillNewCardIndex(const TJetImport& import, const QString& oldFile, const QString& account, const QString& dbPath,
                      const TPrintLine& print) {
  PrintCounts(WriteImport(dbPath, ImportedTables(import, oldFile, account)), print);
}

void PrintCounts(const QVector<TImportCount>& counts, const TPrintLine& print) {
  // Collected rather than thrown at the first mismatch, so that every table's counts are printed
  // and the error names all that differ.
  QStringList disagreeing;
  for (const TImportCount& count : counts) {
    print(QStringLiteral("%1: %2 read, %3 written").arg(count.table).arg(count.read).arg(count.written));
    if (count.read != count.written) disagreeing.append(count.table);
  }
  if (!disagreeing.isEmpty())
    throw Exception(QStringLiteral("the rows written to %1 do not agree with the rows read").arg(disagreeing.join(", ")));
}

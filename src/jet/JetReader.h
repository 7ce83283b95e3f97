#pragma once

#include "JetSource.h"

#include <memory>
#include <stop_token>

// The tables of a Jet 3 or Jet 4 database file (Access 97 to 2003): the null mask of each
// row is honoured, Jet 4 texts are decoded from UTF-16 or their compressed form, Jet 3 texts
// from a code page, and rows come in the order the table's pages hold them. Whatever the
// file's bytes, reading ends: each page of a table and each stored row is read once, what
// the file names is checked against it, rows are handed over a batch at a time, and the
// rows Rows() holds in memory stay within a multiple of the file's size. Reads only; the
// file is never written. One thread at a time may read it.
class TJetReader : public TJetSource {
 public:
  // Opens the file at `path`; Jet 3 texts are read in `codePage`. Throws EDatabaseError in
  // one line naming the file when it cannot be read, is not a Jet database, is encoded,
  // carries a password or is damaged or cut short; Exception for a code page the system
  // does not know. Opening and reading throw EAbort once `stop` is requested.
  explicit TJetReader(const QString& path, const QString& codePage = QStringLiteral("CP1251"), std::stop_token stop = {});
  ~TJetReader() override;
  TJetReader(const TJetReader&) = delete;
  TJetReader& operator=(const TJetReader&) = delete;

  // True for Jet 4, false for Jet 3.
  bool IsJet4() const;
  // The code page the file names for its texts (Jet 3 reads in the one given instead).
  int FileCodePage() const;

  QString Name() const override;
  QStringList TableNames() const override;
  QVector<TJetColumn> Columns(const QString& table) const override;
  void ReadRows(const QString& table, const TJetRowBatch& take) const override;
  // Every row of `table`; refuses a table whose rows, with those this method handed out
  // before, would take more than a multiple of the file's size.
  QVector<TJetRow> Rows(const QString& table) const override;

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

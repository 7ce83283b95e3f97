#pragma once

#include <QFile>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <vector>

// A Jet 4 (Access 2000) database file as the old program left one, written for the benchmark
// only: the table of objects, and per table its definition, its data pages filled in order
// and a map of those pages. No indexes, no long values (the card index's old tables have
// neither Memo nor OLE columns). Rows are written page by page as they are added, so a file
// of any size takes the memory of a page.
class TJetFileWriter {
 public:
  // A column: its name, Jet's code of its kind (4 Long Integer, 8 Date/Time, 10 Text) and,
  // for Text, its width in characters.
  struct Column {
    QString name;
    int type = 0;
    int width = 0;
  };

  // Starts the file at `path`, replacing one there; throws Exception when it cannot.
  explicit TJetFileWriter(const QString& path);

  // Starts the next table, `name` with `columns`; the one before is done. At most
  // kMostTables tables in a file.
  void BeginTable(const QString& name, const QVector<Column>& columns);
  // Appends a row to the table begun last: a value per column (Null an invalid QVariant,
  // Long Integer an integer, Text a QString, Date/Time a day count after 30 December 1899).
  void AddRow(const QVariantList& values);
  // Writes the definitions, the table of objects and the maps; the file is whole then.
  void Finish();

  static constexpr int kMostTables = 8;

 private:
  struct Table {
    QString name;
    QVector<Column> columns;
    uint32_t rows = 0;
    std::vector<uint32_t> pages;
  };

  void FlushPage();
  void WritePage(uint32_t number, const QByteArray& page);
  QByteArray Row(const Table& table, const QVariantList& values) const;
  QByteArray Definition(const Table& table, uint32_t mapRow) const;
  QByteArray MapRow(const Table& table);

  QFile file_;
  QVector<Table> tables_;
  QByteArray page_;        // the data page being filled
  int pageRows_ = 0;
  int pageFree_ = 0;       // where the next row ends
  uint32_t nextPage_ = 0;  // the page number the next page written gets
};

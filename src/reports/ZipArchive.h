#pragma once

#include <QByteArray>
#include <QVector>

class TOutputFile;

// A piece of a file of the archive, compressed: raw deflate data that ends on a byte and,
// unless it is a file's last piece, goes on into the next piece.
struct TDeflatedPiece {
  QByteArray bytes;
  quint32 crc = 0;     // the CRC-32 of the plain bytes
  qint64 plainSize = 0;
};

// Compresses `plain` as one piece of a file; `last` for the file's last piece. Pieces are
// compressed each on its own, so several threads may compress the pieces of one file at once.
TDeflatedPiece Deflate(const QByteArray& plain, bool last);

// A ZIP archive written file after file to an output file, its files deflated: a file is
// either added whole or given piece after piece. Files and the archive stay under 4 GiB
// (Exception otherwise). Not copyable.
class TZipArchive {
 public:
  // Writes into `file`, which outlives the archive and is written by it alone.
  explicit TZipArchive(TOutputFile& file) : file_(file) {}
  TZipArchive(const TZipArchive&) = delete;
  TZipArchive& operator=(const TZipArchive&) = delete;

  // Adds the file `name` holding `content`.
  void Add(const char* name, const QByteArray& content);
  // Starts the file `name`, whose pieces come next, in order, the last one last.
  void Begin(const char* name);
  void Append(const TDeflatedPiece& piece);
  // Ends the file begun.
  void End();
  // Writes the archive's directory after the files; nothing is added after it.
  void Finish();

 private:
  struct TEntry {
    QByteArray name;
    qint64 offset = 0;  // of its header in the archive
    quint32 crc = 0;
    qint64 packedSize = 0, plainSize = 0;
  };
  // The 32 bits a size or offset takes in the archive; throws Exception when it is larger.
  quint32 Narrow(qint64 size) const;

  TOutputFile& file_;
  QVector<TEntry> entries_;
};

#pragma once

#include <QByteArray>
#include <QString>

// A file an export writes, through a buffer of its own so that each failing write is seen
// with its cause (a full disk, a lost share). Not copyable.
class TOutputFile {
 public:
  // Creates or empties the file `path`; `shownName` is the file named in errors (the one
  // the user asked for, when `path` goes there after). Throws Exception when it cannot.
  TOutputFile(const QString& path, const QString& shownName);
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Appends `size` bytes at `bytes`; throws Exception when the disk does not take them.
  void Write(const char* bytes, qsizetype size);
  void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
  // The bytes appended so far.
  qint64 Size() const { return flushed_ + buffer_.size(); }
  // Writes `bytes` over what was appended at `offset` (before Size()).
  void Overwrite(qint64 offset, const QByteArray& bytes);
  // Writes what is left and makes sure the disk holds it.
  void Close();

 private:
  static constexpr qsizetype kBufferSize = 1024 * 1024;

  void Flush();
  // Writes the bytes to the file at its end.
  void WriteOut(const char* bytes, qsizetype size);
  [[noreturn]] void Fail() const;

  QString name_;
  int fd_ = -1;
  qint64 flushed_ = 0;
  QByteArray buffer_;
};

#pragma once

#include <QByteArray>
#include <QString>

// What the first page of a Jet database says of the file.
struct TJetHeader {
  bool jet4 = false;  // Jet 4 (Access 2000 to 2003); otherwise Jet 3 (Access 97)
  int pageSize = 0;   // 2048 bytes for Jet 3, 4096 for Jet 4
  int codePage = 0;   // the Windows code page the file names (Jet 3 texts are stored in one)
};

// Checks the file at `path` from its first bytes (`start`, a page or the whole file when
// shorter) and its size. Throws EDatabaseError, in one line naming the file, when it is not
// a Jet database, is of a later Access format, is encoded (encrypted), carries a database
// password, or is cut short.
TJetHeader ReadJetHeader(const QString& path, const QByteArray& start, qint64 fileSize);

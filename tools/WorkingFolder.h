#pragma once

#include <QString>

// The two files of the card index kept in a working folder.
struct TFolderFiles {
  QString database;   // DIR/Data/Baza.dat
  QString workgroup;  // DIR/Data/data.dm, its accounts
};

// The files of the card index in the working folder `dir`, whether or not they exist.
TFolderFiles FilesIn(const QString& dir);

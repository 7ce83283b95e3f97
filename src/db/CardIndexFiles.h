#pragma once

#include <QString>

// The two files of a card index kept in files: the database and its workgroup file, which
// holds the accounts that may open it.
struct TCardIndexFiles {
  QString database;
  QString workgroup;
};

#pragma once

#include "CardIndexFiles.h"

#include <QString>

#include <optional>

// The files the connection settings name, as absolute paths found from the current folder;
// nothing when the settings name a database server, which keeps the card index itself.
std::optional<TCardIndexFiles> CardIndexFiles();

// Where a card index started from the desktop lives: "normfond" in the XDG data folder
// (~/.local/share/normfond unless XDG_DATA_HOME says otherwise).
QString DesktopFolder();

// Makes current the folder the program works in: the one it was started in when that holds
// the card index, else the folder opened at a first run before, else the desktop folder,
// whichever first holds one. False when none does; the current folder is then left as it
// was. Always true for a card index on a database server.
bool EnterWorkingFolder();

// True when the card index the settings name is there: its database file, found from the
// current folder, exists, or a database server keeps it.
bool CardIndexThere();

// Makes `folder` current when it holds a card index, and remembers it as the folder to work
// in when the program is started where there is none. Throws Exception naming the file that
// is missing otherwise, and leaves the current folder as it was.
void OpenWorkingFolder(const QString& folder);

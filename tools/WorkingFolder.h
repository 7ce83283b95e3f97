#pragma once

#include "CardIndexFiles.h"

#include <QString>

// The files of the card index in the working folder `dir`, DIR/Data/Baza.dat and
// DIR/Data/data.dm, whether or not they exist.
TCardIndexFiles FilesIn(const QString& dir);

#pragma once

#include "JetSource.h"

#include <QString>

#include <functional>
#include <memory>

// Opens the old Jet database at `path` for reading; throws when it cannot.
using TOpenOldDatabase = std::function<std::unique_ptr<TJetSource>(const QString& path)>;

// The file itself, read through libmdb (texts of Jet 3 files in CP1251).
std::unique_ptr<TJetSource> OpenJetFile(const QString& path);

// The first run, when no folder holds a card index: offers the first run's dialog (a new
// card index in the desktop folder, an existing folder, or an old Jet database imported
// through `openOld`, its warnings shown for the user to accept), carries out the choice,
// and offers the dialog again, with what was typed but the password, after a choice that
// failed (its error shown). Nothing is created before the user chose. True when a card
// index is there and its folder is current; false when the user cancelled.
bool OfferFirstRun(const TOpenOldDatabase& openOld = OpenJetFile);

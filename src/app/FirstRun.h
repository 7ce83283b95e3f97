#pragma once

#include "JetImportTask.h"

#include <QString>

#include <functional>
#include <memory>

// Opens the old Jet database at `path` for reading until `stop` is requested; throws when
// it cannot.
using TOpenOldDatabase = TOpenJetSource;

// The file itself (texts of Jet 3 files in CP1251).
std::unique_ptr<TJetSource> OpenJetFile(const QString& path, std::stop_token stop);

// How a first run ended.
enum class TFirstRunOutcome {
  Cancelled,  // nothing changed
  Opened,     // an existing card index's folder is current
  Created,    // a new card index (made or imported) is current; its account answers the next login
};

// The first run, when no folder holds a card index or the user asks for another: offers the
// first run's dialog (a new card index in the desktop folder, an existing folder, or an old
// Jet database imported through `openOld` while a progress window offers to stop it, its
// warnings shown for the user to accept), carries out the choice, and offers the dialog
// again, with what was typed but the password, after a choice that failed (its error shown).
// Nothing is created before the user chose.
// A card index made here is logged in with the account just typed, without asking again.
// `leave` runs once a choice is made, before it is carried out (the windows on the card index
// before are closed there); when it returns false the first run ends as cancelled.
TFirstRunOutcome OfferFirstRun(const TOpenOldDatabase& openOld = OpenJetFile,
                               const std::function<bool()>& leave = {});

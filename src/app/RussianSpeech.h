#pragma once

#include <QLocale>

class QTranslator;

// Makes the desktop program speak Russian: the messages it words itself (the data layer's
// among them, which normfond-admin keeps in English) and the toolkit's own dialogs (files,
// printing, page set-up, the print preview, an edit box's menu), whose translations for the
// system's language (`system`) come from Debian's qt6-translations-l10n. Texts the platform gives as they
// stand stay as they are: the boxes set them themselves. Returns the translator installed,
// owned by the application object; nothing when the system's language has no translation.
QTranslator* SpeakRussian(const QLocale& system = QLocale::system());

#pragma once

#include <QString>

// The names of the card index's tables and columns as every store and window spells them,
// each constant named as it is spelled, so that a name mistyped in code does not compile.
// The tables themselves are declared in TableDefinitions.
namespace dbname {
// The tables.
inline const QString GOST = QStringLiteral("GOST");                       // the cards
inline const QString Izmeneniya = QStringLiteral("Izmeneniya");           // the amendments of a card
inline const QString Vydacha_Kopiy = QStringLiteral("Vydacha_Kopiy");     // the copies issued of a card
inline const QString Sostoyanie = QStringLiteral("Sostoyanie");           // the status words
inline const QString Podrazdeleniya = QStringLiteral("Podrazdeleniya");   // the departments
inline const QString Kody_OKC = QStringLiteral("Kody_OKC");               // the OKS codes

// The columns of GOST; ID_GOST also names the card in Izmeneniya and Vydacha_Kopiy, and
// the status in Sostoyanie.
inline const QString ID_GOST = QStringLiteral("ID_GOST");
inline const QString Name_GOST = QStringLiteral("Name_GOST");
inline const QString Opisanie_GOST = QStringLiteral("Opisanie_GOST");
inline const QString Klassifikator_GOST = QStringLiteral("Klassifikator_GOST");
inline const QString Papka_GOST = QStringLiteral("Papka_GOST");
inline const QString ID_Sostoyanie_GOST = QStringLiteral("ID_Sostoyanie_GOST");
inline const QString Data_GOST = QStringLiteral("Data_GOST");
inline const QString Vzamen_GOST = QStringLiteral("Vzamen_GOST");
inline const QString ID_Koda_OKC = QStringLiteral("ID_Koda_OKC");
inline const QString Kod_OKP = QStringLiteral("Kod_OKP");
inline const QString Srok_Deystviya = QStringLiteral("Srok_Deystviya");

// The columns of Izmeneniya.
inline const QString ID_Izmeneniya = QStringLiteral("ID_Izmeneniya");
inline const QString Data_Izmeneniya = QStringLiteral("Data_Izmeneniya");
inline const QString Nomer_Izmeneniya = QStringLiteral("Nomer_Izmeneniya");
inline const QString Opisanie_Izmeneniya = QStringLiteral("Opisanie_Izmeneniya");

// The columns of Vydacha_Kopiy; ID_Podrazdeleniya is also the key of Podrazdeleniya.
inline const QString ID_Vydachi = QStringLiteral("ID_Vydachi");
inline const QString ID_Podrazdeleniya = QStringLiteral("ID_Podrazdeleniya");
inline const QString Data_Vydachi = QStringLiteral("Data_Vydachi");
inline const QString Nomer_Ekzemplyara = QStringLiteral("Nomer_Ekzemplyara");

// The other columns of Sostoyanie, Podrazdeleniya and Kody_OKC.
inline const QString Slovo_Sostoyaniya = QStringLiteral("Slovo_Sostoyaniya");
inline const QString Name_Podrazdeleniya = QStringLiteral("Name_Podrazdeleniya");
inline const QString ID_KodOKC = QStringLiteral("ID_KodOKC");
inline const QString Name_KodOKC = QStringLiteral("Name_KodOKC");

// The lookup field of the issued copies that names their department; no column.
inline const QString Podrazdelenie = QStringLiteral("Podrazdelenie");
}  // namespace dbname

/*
 * Fills the six in-memory tables that the import tests start from, adding rows by column name.
 * Every reference names a row that is present, so the sample imports without a warning. The
 * largest keys, 42, 7 and 9, fix the new keys the tests expect, and rows are addressed by
 * position, so added or reordered rows change those tests.
 */
#include "CardIndexSample.h"

TMemorySource SampleCardIndex() {
  TMemorySource s = TMemorySource::SixTables();
  s.Add("Sostoyanie", {{"ID_GOST", 1}, {"Slovo_Sostoyaniya", "Действует"}});
  s.Add("Sostoyanie", {{"ID_GOST", 3}, {"Slovo_Sostoyaniya", "Заменён"}});
  s.Add("Kody_OKC", {{"ID_KodOKC", 5}, {"Name_KodOKC", "01.110"}});
  s.Add("Kody_OKC", {{"ID_KodOKC", 9}, {"Name_KodOKC", "13.100"}});
  s.Add("Podrazdeleniya", {{"ID_Podrazdeleniya", 3}, {"Name_Podrazdeleniya", "Отдел главного конструктора"}});
  s.Add("Podrazdeleniya", {{"ID_Podrazdeleniya", 7}, {"Name_Podrazdeleniya", "Отдел технического контроля"}});
  // Vzamen_GOST is the one column left out and reads as Null, while Kod_OKP is given as an empty
  // text; tests check that the two stay different.
  s.Add("GOST", {{"ID_GOST", 10},
                 {"Name_GOST", "ГОСТ 2.105-95"},
                 {"Opisanie_GOST", "Общие требования к текстовым документам"},
                 {"Klassifikator_GOST", "Т52"},
                 {"Papka_GOST", "1"},
                 {"ID_Sostoyanie_GOST", 3},
                 {"Data_GOST", Utc(1996, 7, 1)},
                 {"ID_Koda_OKC", 5},
                 {"Kod_OKP", ""},
                 {"Srok_Deystviya", Utc(2020, 2, 1, 12, 30, 15)}});
  s.Add("GOST", {{"ID_GOST", 42}, {"Name_GOST", "ГОСТ 12.0.004-2015"}, {"ID_Koda_OKC", 9}});
  s.Add("Izmeneniya", {{"ID_GOST", 10}, {"Data_Izmeneniya", Utc(2001, 1, 1)}, {"Nomer_Izmeneniya", 1}, {"Opisanie_Izmeneniya", "Изм. 1"}});
  s.Add("Izmeneniya", {{"ID_GOST", 10}, {"Nomer_Izmeneniya", 2}});
  s.Add("Vydacha_Kopiy", {{"ID_GOST", 10}, {"ID_Podrazdeleniya", 3}, {"Data_Vydachi", Utc(2005, 3, 4)}, {"Nomer_Ekzemplyara", 1}});
  s.Add("Vydacha_Kopiy", {{"ID_GOST", 42}, {"ID_Podrazdeleniya", 7}, {"Nomer_Ekzemplyara", 2}});
  return s;
}

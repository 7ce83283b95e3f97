/*
 * Builds one fixed card index in a test database and keeps beside it the values an export should
 * show. FillCardIndex inserts the rows and then refills a map that lives as long as the process,
 * so it must run before ExpectedCard or FilledDesignations is asked. The rows and their expected
 * values are both written out by hand, so a change to one needs the same change in the other.
 */
#include "CardIndexFixture.h"

#include <QDateTime>
#include <QDir>
#include <map>

const QString kLongTitle = QStringLiteral(
    "Система стандартов безопасности труда. Пожарная безопасность. Общие требования к организации "
    "работ, оборудованию, \"средствам\" защиты и порядку действий персонала при возникновении пожара");

namespace {
QString Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

std::map<QString, TExpectedCard>& ExpectedCards() {
  static std::map<QString, TExpectedCard> cards;
  return cards;
}
}  // namespace

const QStringList& ExportCaptions() {
  static const QStringList captions = {"Обозначение",   "Наименование",   "Группа",
                                       "Папка",         "Состояние",      "Дата документа",
                                       "Дополнительная информация", "Код ОКС (МКС)", "Код ОКП (ОКПД)",
                                       "Срок действия"};
  return captions;
}

void FillCardIndex(const TestDatabase& db, const QDate& today) {
  // The three dates sit on different sides of the expiring report's bounds: one has passed, one
  // falls exactly 30 days ahead, one lies beyond 90 days but within 365.
  const QDate in30 = today.addDays(30), ago10 = today.addDays(-10), in200 = today.addDays(200);
  db.Exec("INSERT INTO Kody_OKC (ID_KodOKC, Name_KodOKC) VALUES (1, '01.110'), (2, '13.220.01')");
  db.Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES "
           "(1, 'Отдел главного технолога'), (2, 'Цех № 3, участок «Б»')");
  const QString insert = QStringLiteral(
      "INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST, ID_Sostoyanie_GOST, Data_GOST, "
      "Vzamen_GOST, ID_Koda_OKC, Kod_OKP, Srok_Deystviya) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const QVariant null;
  db.Exec(insert, {"ГОСТ 2.105-95", "Единая система конструкторской документации. Общие требования к текстовым документам",
                    "Т52", "1", 3, "1996-07-01 00:00:00", "Взамен ГОСТ 2.105-79, ГОСТ 2.906-71", 1, null, null});
  // Empty text, Null and empty text stand side by side here, so a CSV line that keeps them apart
  // must read "",,"" at this place.
  db.Exec(insert, {kCardWithLists, kLongTitle, "Т58", "2", 1, "1992-07-01 12:30:00", "", null, "", Day(in30)});
  // Status key 99 has no name, so the expected status below is Null rather than a text or the
  // number.
  db.Exec(insert, {"ГОСТ Р 51000.4-2011", "Строка первая,\nстрока вторая", null, "", 99, null, null, 2, "12 3456",
                    Day(ago10)});
  db.Exec(insert, {"ОСТ 1-2-3", "Отраслевой стандарт", "А1", "7", 5, "2001-02-03 00:00:00", "-", 1, "0", Day(in200)});
  // The database assigns the key, so it is read back before the amendments and copies can refer to
  // it.
  const QVariant id = db.Exec("SELECT ID_GOST FROM GOST WHERE Name_GOST = ?", {kCardWithLists});
  db.Exec("INSERT INTO Izmeneniya (ID_GOST, Data_Izmeneniya, Nomer_Izmeneniya, Opisanie_Izmeneniya) VALUES "
           "(?, '2019-03-04 00:00:00', 2, 'Изменение № 2: пункт 4.1'), (?, '2015-01-01 00:00:00', 1, 'Изм. 1 «введено»')",
           {id, id});
  // The copies go in as 2, 1, 3, so a report that lists them by number must have sorted them.
  // Department 77 has no row.
  db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Data_Vydachi, Nomer_Ekzemplyara) VALUES "
           "(?, 2, '2020-02-03 00:00:00', 2), (?, 1, '2020-01-15 00:00:00', 1), (?, 77, '2021-05-06 00:00:00', 3)",
           {id, id, id});

  auto& cards = ExpectedCards();
  // The map outlives a single test, so the entries of an earlier fill are dropped first.
  cards.clear();
  cards["ГОСТ 2.105-95"] = {{"ГОСТ 2.105-95", "Единая система конструкторской документации. Общие требования к текстовым документам",
                             "Т52", "1", "Заменён", QDate(1996, 7, 1), "Взамен ГОСТ 2.105-79, ГОСТ 2.906-71", "01.110", null,
                             null}};
  // A stored time of 00:00:00 is expected as a plain QDate; this card's 12:30 makes it the one
  // QDateTime.
  cards[kCardWithLists] = {{kCardWithLists, kLongTitle, "Т58", "2", "Действует",
                            QDateTime(QDate(1992, 7, 1), QTime(12, 30), Qt::UTC), "", null, "", in30}};
  cards["ГОСТ Р 51000.4-2011"] = {
      {"ГОСТ Р 51000.4-2011", "Строка первая,\nстрока вторая", null, "", null, null, null, "13.220.01", "12 3456", ago10}};
  cards["ОСТ 1-2-3"] = {{"ОСТ 1-2-3", "Отраслевой стандарт", "А1", "7", "Не действует на территории РФ", QDate(2001, 2, 3), "-",
                         "01.110", "0", in200}};
}

// An unknown designation makes at() throw std::out_of_range. The reference stays valid until the
// next fill clears the map.
const TExpectedCard& ExpectedCard(const QString& designation) { return ExpectedCards().at(designation); }

QStringList FilledDesignations() {
  QStringList names;
  for (const auto& [name, card] : ExpectedCards()) names.append(name);
  return names;
}

// The recursive query counts from 1 to `count`, which must be at least 1 because the first row is
// produced before the bound is tested. These cards get no entry among the expected values.
void AddPlainCards(const TestDatabase& db, int count) {
  db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                         "INSERT INTO GOST (Name_GOST, Opisanie_GOST, ID_Sostoyanie_GOST, Srok_Deystviya) "
                         "SELECT printf('ГОСТ 90000-%05d', i), 'Типовой документ ' || i, 1, NULL FROM n"),
          {count});
}

QStringList TOutputFolder::Files() const {
  return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

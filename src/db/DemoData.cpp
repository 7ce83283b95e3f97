/*
 * Fills an empty card index with fixed sample data. FillDemo opens the database, starts a
 * transaction, checks that the tables are empty and has InsertAll write the rows before it
 * commits. OKS codes and departments go in first, because cards and copies store their new row
 * keys; each card's own key then goes into its amendments and copies. How many of these a card
 * gets, and on which dates, follows by plain arithmetic from its position in the card list, with
 * no clock or random numbers. Rows go in through Insert, which checks their lengths.
 */
#include "DemoData.h"

#include "CardIndexNames.h"
#include "Exceptions.h"
#include "DateText.h"
#include "Sqlite.h"
#include "TableDefinitions.h"
#include "TableFields.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <iterator>

using namespace dbname;

namespace {
// One row of the card list below. Texts stay UTF-8 literals until they are inserted; a nullptr in
// an optional field becomes an invalid QVariant through Text or Date.
struct DemoCard {
  const char* designation;
  const char* title;
  const char* group;
  // Stored as text, although the demo folders are the digits 1 to 5.
  const char* folder;
  int status;  // key of Sostoyanie
  // ISO form, yyyy-MM-dd. Must be present: InsertAll also reckons the dates of amendments and
  // copies from it.
  const char* date;
  const char* replaces;  // nullptr: nothing
  // Must match an entry of kOksCodes character for character, or InsertCard throws.
  const char* oks;
  const char* okp;       // nullptr: none
  // When set, it is also the last day on which the card may get an amendment or a copy.
  const char* validTo;   // nullptr: no limit
};

// Every code that a card names has to be listed here, because InsertCard looks up its row key
// among these and does not add missing ones.
const char* const kOksCodes[] = {
    "01.080.10", "01.100.01", "01.100.25", "01.110",    "01.120",    "01.140.20", "03.120.10",
    "13.040.30", "13.100",    "13.110",    "13.140",    "13.160",    "13.220.01", "13.260",
    "17.020",    "19.040",    "21.060.10", "21.060.20", "21.060.30", "25.160.40", "29.020",
    "29.260.20", "33.100.10", "35.080",    "77.080.20",
};

// Order and length both matter: InsertCopies picks a department by its position modulo the length
// of this list, so adding or moving one changes who receives the copies.
const char* const kDepartments[] = {
    "Отдел главного конструктора",
    "Отдел главного технолога",
    "Отдел главного метролога",
    "Отдел главного энергетика",
    "Отдел технического контроля",
    "Отдел охраны труда и промышленной безопасности",
    "Отдел стандартизации и нормоконтроля",
    "Отдел материально-технического снабжения",
    "Механосборочный цех № 1",
    "Инструментальный цех",
    "Центральная заводская лаборатория",
    "Служба главного механика",
};

// A card's position here, counted from 0, drives the number, dates and wording of its amendments
// and the number, dates and receivers of its copies. Adding a card at the end leaves the rows of
// the others as they were; adding one in the middle changes those of the cards after it.
const DemoCard kCards[] = {
    {"ГОСТ 2.102-2013", "Единая система конструкторской документации. Виды и комплектность конструкторских документов",
     "Т52", "1", 1, "2014-06-01", "Взамен ГОСТ 2.102-68", "01.110", nullptr, nullptr},
    {"ГОСТ 2.104-2006", "Единая система конструкторской документации. Основные надписи", "Т52", "1", 1, "2006-09-01",
     "Взамен ГОСТ 2.104-68", "01.110", nullptr, nullptr},
    {"ГОСТ 2.105-95", "Единая система конструкторской документации. Общие требования к текстовым документам", "Т52",
     "1", 3, "1996-07-01", "Взамен ГОСТ 2.105-79, ГОСТ 2.906-71", "01.110", nullptr, "2020-02-01"},
    {"ГОСТ 2.105-2019", "Единая система конструкторской документации. Общие требования к текстовым документам", "Т52",
     "1", 1, "2020-02-01", "Взамен ГОСТ 2.105-95", "01.110", nullptr, nullptr},
    {"ГОСТ 2.106-96", "Единая система конструкторской документации. Текстовые документы", "Т52", "1", 3, "1997-07-01",
     "Взамен ГОСТ 2.106-68, ГОСТ 2.108-68, ГОСТ 2.112-70", "01.110", nullptr, "2020-02-01"},
    {"ГОСТ 2.109-73", "Единая система конструкторской документации. Основные требования к чертежам", "Т52", "1", 1,
     "1974-07-01", nullptr, "01.110", nullptr, nullptr},
    {"ГОСТ 2.301-68", "Единая система конструкторской документации. Форматы", "Т52", "1", 1, "1971-01-01", nullptr,
     "01.100.01", nullptr, nullptr},
    {"ГОСТ 2.304-81", "Единая система конструкторской документации. Шрифты чертежные", "Т52", "1", 1, "1982-01-01",
     "Взамен ГОСТ 2.304-68", "01.100.01", nullptr, nullptr},
    {"ГОСТ 2.316-2008",
     "Единая система конструкторской документации. Правила нанесения надписей, технических требований и таблиц на "
     "графических документах. Общие положения",
     "Т52", "1", 1, "2009-07-01", "Взамен ГОСТ 2.316-68", "01.100.01", nullptr, nullptr},
    {"ГОСТ 2.503-2013", "Единая система конструкторской документации. Правила внесения изменений", "Т52", "1", 1,
     "2014-06-01", "Взамен ГОСТ 2.503-90", "01.110", nullptr, nullptr},
    {"ГОСТ 2.701-2008",
     "Единая система конструкторской документации. Схемы. Виды и типы. Общие требования к выполнению", "Т52", "1", 1,
     "2009-07-01", "Взамен ГОСТ 2.701-84", "01.100.25", nullptr, nullptr},
    {"ГОСТ 12.0.004-2015",
     "Система стандартов безопасности труда. Организация обучения безопасности труда. Общие положения", "Т58", "2", 1,
     "2017-03-01", "Взамен ГОСТ 12.0.004-90", "13.100", nullptr, nullptr},
    {"ГОСТ 12.1.003-2014", "Система стандартов безопасности труда. Шум. Общие требования безопасности", "Т58", "2", 1,
     "2015-11-01", "Взамен ГОСТ 12.1.003-83", "13.140", nullptr, nullptr},
    {"ГОСТ 12.1.004-91", "Система стандартов безопасности труда. Пожарная безопасность. Общие требования", "Т58", "2",
     1, "1992-07-01", "Взамен ГОСТ 12.1.004-85", "13.220.01", nullptr, nullptr},
    {"ГОСТ 12.1.005-88",
     "Система стандартов безопасности труда. Общие санитарно-гигиенические требования к воздуху рабочей зоны", "Т58",
     "2", 1, "1989-01-01", "Взамен ГОСТ 12.1.005-76", "13.040.30", nullptr, nullptr},
    {"ГОСТ 12.1.012-2004", "Система стандартов безопасности труда. Вибрационная безопасность. Общие требования",
     "Т58", "2", 1, "2008-07-01", "Взамен ГОСТ 12.1.012-90", "13.160", nullptr, nullptr},
    {"ГОСТ 12.1.019-2017",
     "Система стандартов безопасности труда. Электробезопасность. Общие требования и номенклатура видов защиты", "Т58",
     "2", 1, "2019-01-01", "Взамен ГОСТ Р 12.1.019-2009", "13.260", nullptr, nullptr},
    {"ГОСТ 12.1.030-81", "Система стандартов безопасности труда. Электробезопасность. Защитное заземление. Зануление",
     "Т58", "2", 1, "1982-07-01", nullptr, "13.260", nullptr, nullptr},
    {"ГОСТ 12.2.003-91",
     "Система стандартов безопасности труда. Оборудование производственное. Общие требования безопасности", "Т58",
     "2", 1, "1992-01-01", "Взамен ГОСТ 12.2.003-74", "13.110", nullptr, nullptr},
    {"ГОСТ 12.4.026-2015",
     "Система стандартов безопасности труда. Цвета сигнальные, знаки безопасности и разметка сигнальная. Назначение и "
     "правила применения. Общие технические требования и характеристики. Методы испытаний",
     "Т58", "2", 1, "2017-03-01", "Взамен ГОСТ Р 12.4.026-2001", "01.080.10", nullptr, nullptr},
    {"ГОСТ Р 1.5-2012",
     "Стандартизация в Российской Федерации. Стандарты национальные. Правила построения, изложения, оформления и "
     "обозначения",
     "Т51", "3", 1, "2013-07-01", "Взамен ГОСТ Р 1.5-2004", "01.120", nullptr, nullptr},
    {"ГОСТ 1.5-2001",
     "Межгосударственная система стандартизации. Стандарты межгосударственные, правила и рекомендации по "
     "межгосударственной стандартизации. Общие требования к построению, изложению, оформлению, содержанию и "
     "обозначению",
     "Т51", "3", 3, "2002-01-01", "Взамен ГОСТ 1.5-93", "01.120", nullptr, nullptr},
    {"ГОСТ 7.32-2017",
     "Система стандартов по информации, библиотечному и издательскому делу. Отчет о научно-исследовательской работе. "
     "Структура и правила оформления",
     "Т62", "3", 1, "2018-07-01", "Взамен ГОСТ 7.32-2001", "01.140.20", nullptr, nullptr},
    {"ГОСТ 7.1-2003",
     "Система стандартов по информации, библиотечному и издательскому делу. Библиографическая запись. "
     "Библиографическое описание. Общие требования и правила составления",
     "Т62", "3", 4, "2004-07-01", "Взамен ГОСТ 7.1-84, ГОСТ 7.16-79, ГОСТ 7.18-79, ГОСТ 7.34-81, ГОСТ 7.40-82",
     "01.140.20", nullptr, nullptr},
    {"ГОСТ Р 7.0.97-2016",
     "Система стандартов по информации, библиотечному и издательскому делу. Организационно-распорядительная "
     "документация. Требования к оформлению документов",
     "Т62", "3", 1, "2017-07-01", "Взамен ГОСТ Р 6.30-2003", "01.140.20", nullptr, nullptr},
    {"ГОСТ Р 6.30-2003",
     "Унифицированные системы документации. Унифицированная система организационно-распорядительной документации. "
     "Требования к оформлению документов",
     "Т62", "3", 2, "2003-07-01", "Взамен ГОСТ 6.38-90", "01.140.20", nullptr, "2017-07-01"},
    {"ГОСТ 8.417-2002", "Государственная система обеспечения единства измерений. Единицы величин", "Т80", "3", 1,
     "2003-09-01", "Взамен ГОСТ 8.417-81", "17.020", nullptr, nullptr},
    {"ГОСТ Р ИСО 9001-2015", "Системы менеджмента качества. Требования", "Т59", "3", 1, "2015-11-01",
     "Взамен ГОСТ ISO 9001-2011", "03.120.10", nullptr, nullptr},
    {"ГОСТ ISO 9001-2011", "Системы менеджмента качества. Требования", "Т59", "3", 5, "2013-01-01",
     "Взамен ГОСТ Р ИСО 9001-2008", "03.120.10", nullptr, "2015-11-01"},
    {"ГОСТ Р ИСО 9000-2015", "Системы менеджмента качества. Основные положения и словарь", "Т59", "3", 1,
     "2015-11-01", "Взамен ГОСТ ISO 9000-2011", "03.120.10", nullptr, nullptr},
    {"ГОСТ 15.309-98",
     "Система разработки и постановки продукции на производство. Испытания и приемка выпускаемой продукции. Основные "
     "положения",
     "Т51", "3", 1, "2000-01-01", "Взамен ГОСТ 15.001-88 в части испытаний", "03.120.10", nullptr, nullptr},
    {"ГОСТ 19.101-77", "Единая система программной документации. Виды программ и программных документов", "Т55", "3",
     1, "1980-01-01", nullptr, "35.080", nullptr, nullptr},
    {"ГОСТ 34.602-89",
     "Информационная технология. Комплекс стандартов на автоматизированные системы. Техническое задание на создание "
     "автоматизированной системы",
     "П87", "3", 3, "1990-01-01", "Взамен ГОСТ 24.201-85", "35.080", nullptr, "2022-01-01"},
    {"ГОСТ 15150-69",
     "Машины, приборы и другие технические изделия. Исполнения для различных климатических районов. Категории, "
     "условия эксплуатации, хранения и транспортирования в части воздействия климатических факторов внешней среды",
     "Е00", "4", 1, "1971-01-01", nullptr, "19.040", nullptr, nullptr},
    {"ГОСТ 14254-2015", "Степени защиты, обеспечиваемые оболочками (Код IP)", "Е01", "4", 1, "2017-03-01",
     "Взамен ГОСТ 14254-96", "29.020", nullptr, nullptr},
    {"ГОСТ 30852.0-2002", "Электрооборудование взрывозащищенное. Часть 0. Общие требования", "Е02", "4", 3,
     "2004-01-01", nullptr, "29.260.20", nullptr, "2014-02-15"},
    {"ГОСТ 30805.14.1-2013",
     "Совместимость технических средств электромагнитная. Бытовые приборы, электрические инструменты и аналогичные "
     "устройства. Радиопомехи индустриальные. Нормы и методы измерений",
     "Э02", "4", 1, "2014-01-01", "Взамен ГОСТ Р 51318.14.1-2006", "33.100.10", nullptr, nullptr},
    {"ГОСТ 7798-70", "Болты с шестигранной головкой класса точности В. Конструкция и размеры", "Г31", "5", 1,
     "1972-01-01", "Взамен ГОСТ 7798-62", "21.060.10", "25.94.11", nullptr},
    {"ГОСТ 5915-70", "Гайки шестигранные класса точности В. Конструкция и размеры", "Г32", "5", 1, "1972-01-01",
     "Взамен ГОСТ 5915-62", "21.060.20", "25.94.11", nullptr},
    {"ГОСТ 6402-70", "Шайбы пружинные. Технические условия", "Г33", "5", 1, "1972-01-01", "Взамен ГОСТ 6402-61",
     "21.060.30", "25.94.12", nullptr},
    {"ГОСТ 380-2005", "Сталь углеродистая обыкновенного качества. Марки", "В20", "5", 1, "2008-07-01",
     "Взамен ГОСТ 380-94", "77.080.20", "24.10", nullptr},
    {"ГОСТ 5264-80",
     "Ручная дуговая сварка. Соединения сварные. Основные типы, конструктивные элементы и размеры", "В05", "5", 1,
     "1981-07-01", "Взамен ГОСТ 5264-69", "25.160.40", nullptr, nullptr},
};

// What an amendment changed; the n-th amendment of a card takes one of these in turn.
const char* const kAmendmentTexts[] = {
    "уточнены термины и определения",
    "изменены требования к оформлению",
    "дополнено приложением с примерами",
    "заменены ссылки на нормативные документы",
    "уточнена область применения",
    "исправлены значения в таблице 1",
    "введён раздел о требованиях безопасности",
};

// Amendments and copies are spread over the cards by fixed rules, so every fill is the same.
int AmendmentCount(int card) { return (card * 7 + 3) % 5; }
// Gives 0 to 5 copies. Cards 0 to 5 get 2, 1, 0, 5, 4 and 3, and the pattern repeats every six
// cards.
int CopyCount(int card) { return (card * 5 + 2) % 6; }
// Stands in for today as the last date of cards without an end of validity; the real current date
// would make the rows depend on the day of the fill.
const QDate kNewestDate(2024, 6, 1);

// Decodes UTF-8, which the Cyrillic texts need; nullptr gives an invalid QVariant, not an empty
// string.
QVariant Text(const char* value) { return value ? QVariant(QString::fromUtf8(value)) : QVariant(); }
// The day is taken as midnight UTC, so the moment handed to StoreDateTime does not depend on the
// time zone of the machine.
QVariant Date(const QDate& date) { return QVariant(StoreDateTime(QDateTime(date, QTime(0, 0), Qt::UTC))); }
// Lets InsertCard pass optional dates straight from the card list: nullptr gives an invalid
// QVariant.
QVariant Date(const char* isoDate) {
  return isoDate ? Date(QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate)) : QVariant();
}

// `value` checked against the declared size of `table`.`field`, so no demo text is cut.
QVariant Fit(const QString& table, const QString& field, const QVariant& value) {
  // The length is counted in QString's UTF-16 units, not in UTF-8 bytes, so a Cyrillic letter
  // counts as one. A field with no positive size is not limited, and an invalid value has length 0
  // and passes.
  for (const FieldDefinition& f : TableDefinitionOf(table).fields)
    if (f.name == field && f.size > 0 && value.toString().size() > f.size)
      throw EDatabaseError(QStringLiteral("Demo value '%1' is longer than %2.%3 allows (%4)")
                               .arg(value.toString(), table, field)
                               .arg(f.size));
  return value;
}

// Inserts a row of `table` with `values`, each checked against its declared size; its key.
qlonglong Insert(TSqliteDatabase& db, const QString& table, const QVector<TNamedValue>& values) {
  // The three lists grow together, so the n-th question mark, column name and value belong to the
  // same field.
  QStringList columns, marks;
  QVariantList bound;
  for (const TNamedValue& v : values) {
    columns << SqlIdentifier(v.field);
    marks << QStringLiteral("?");
    bound << Fit(table, v.field, v.value);
  }
  // Table and column names cannot be bound as parameters, so they are quoted into the text, while
  // the values go through the question marks.
  TSqliteStatement s(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(SqlIdentifier(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
  s.BindAll(bound);
  // An INSERT returns no rows, so a single step runs it to the end.
  s.Step();
  // SQLite keeps only the key of the connection's latest insert, so it is read before another row
  // can go in.
  return db.LastInsertRowId();
}

// Throws at the first table that holds a row. Only tables with declaresFields set are counted; the
// others may have rows already. InsertAll adds no status rows, so the status keys of the cards
// refer to rows that are expected to be there beforehand.
void RefuseFilled(TSqliteDatabase& db, const QString& dbPath) {
  for (const TableDefinition& table : TableDefinitions())
    if (table.declaresFields &&
        db.Value(QStringLiteral("SELECT count(*) FROM %1").arg(SqlIdentifier(table.name))).toLongLong() > 0)
      throw EDatabaseError(
          QStringLiteral("The database '%1' is not empty: table %2 already holds rows").arg(dbPath, table.name));
}

// Returns the row key of each code, which InsertCard needs for the card's reference to it.
QHash<QString, qlonglong> InsertOksCodes(TSqliteDatabase& db) {
  QHash<QString, qlonglong> ids;
  for (const char* code : kOksCodes) ids.insert(QString::fromLatin1(code), Insert(db, Kody_OKC, {{Name_KodOKC, Text(code)}}));
  return ids;
}

// The keys keep the order of kDepartments, as InsertCopies chooses by position.
QVector<qlonglong> InsertDepartments(TSqliteDatabase& db) {
  QVector<qlonglong> ids;
  for (const char* name : kDepartments) ids.append(Insert(db, Podrazdeleniya, {{Name_Podrazdeleniya, Text(name)}}));
  return ids;
}

qlonglong InsertCard(TSqliteDatabase& db, const DemoCard& card, const QHash<QString, qlonglong>& oks) {
  // The cards carry the code itself, while the table wants its row key. A code missing from the
  // hash throws, which leaves FillDemo before its commit.
  const auto code = oks.constFind(QString::fromLatin1(card.oks));
  if (code == oks.constEnd())
    throw EDatabaseError(QStringLiteral("Demo card %1 names an unknown OKS code").arg(QString::fromUtf8(card.designation)));
  // The key returned here is what ties the amendments and copies to the card.
  return Insert(db, GOST,
                {{Name_GOST, Text(card.designation)},
                 {Opisanie_GOST, Text(card.title)},
                 {Klassifikator_GOST, Text(card.group)},
                 {Papka_GOST, Text(card.folder)},
                 {ID_Sostoyanie_GOST, card.status},
                 {Data_GOST, Date(card.date)},
                 {Vzamen_GOST, Text(card.replaces)},
                 {ID_Koda_OKC, *code},
                 {Kod_OKP, Text(card.okp)},
                 {Srok_Deystviya, Date(card.validTo)}});
}

// Amendments every two years or so after the document's date, none after `last`.
void InsertAmendments(TSqliteDatabase& db, qlonglong cardId, int card, const QDate& issued,
                      const QDate& last) {
  // Amendments are numbered from 1; a count of 0 leaves the card without one.
  for (int n = 1; n <= AmendmentCount(card); ++n) {
    // The months depend on the card, so that not all amendments fall on the anniversary of the
    // document. Card 3, dated 2020-02-01, has a count of 4 and a shift of 3 months: its dates are
    // 2022-05-01 and 2024-05-01, and the third, 2026-05-01, lies past the newest date and ends the
    // loop.
    const QDate date = issued.addYears(2 * n).addMonths(card % 7);
    // Dates only grow with the number, so once one is too late the rest would be too.
    if (date > last) return;
    // The month and year in the text come from the amendment's own date, so the two agree. Card 0,
    // dated 2014-06-01, gets its first amendment on 2016-06-01: the text cites 6-2016 and takes
    // entry 1 of the wordings, (0 + 1) % 7.
    const QString text = QStringLiteral("Изменение № %1 (ИУС %2-%3): %4")
                             .arg(n)
                             .arg(date.month())
                             .arg(date.year())
                             .arg(QString::fromUtf8(kAmendmentTexts[(card + n) % std::size(kAmendmentTexts)]));
    Insert(db, Izmeneniya, {{ID_GOST, cardId}, {Data_Izmeneniya, Date(date)}, {Nomer_Izmeneniya, n}, {Opisanie_Izmeneniya, text}});
  }
}

// Copies issued a few weeks apart once the office had the document, to departments in
// turn, none after `last`.
void InsertCopies(TSqliteDatabase& db, qlonglong cardId, int card, const QDate& issued, const QDate& last,
                  const QVector<qlonglong>& departments) {
  // Copies start two months after the document's date, but not before 2001-03-01, however old the
  // document is. Card 0 starts from 2014-08-01; card 2, dated 1996-07-01, from 2001-03-01.
  const QDate base = std::max(issued.addMonths(2), QDate(2001, 3, 1));
  for (int n = 1; n <= CopyCount(card); ++n) {
    // Copies of one card lie 37 days apart, and each later card is shifted by 11 more days, which
    // spreads out the cards that share the 2001 start. Card 0 issues its two copies on 2014-09-07
    // and 2014-10-14.
    const QDate date = base.addDays(37 * n + 11 * card);
    if (date > last) return;
    // With twelve departments a step of 5 does not repeat within twelve copies, so the copies of
    // one card, five at most, go to different departments. Card 0 uses positions 5 and 10. The
    // list must not be empty, as its size is the divisor.
    const qlonglong department = departments[(card * 3 + n * 5) % departments.size()];
    Insert(db, Vydacha_Kopiy,
           {{ID_GOST, cardId}, {ID_Podrazdeleniya, department}, {Data_Vydachi, Date(date)}, {Nomer_Ekzemplyara, n}});
  }
}

void InsertAll(TSqliteDatabase& db) {
  // Codes and departments come before the cards, since their row keys do not exist until they are
  // inserted.
  const QHash<QString, qlonglong> oks = InsertOksCodes(db);
  const QVector<qlonglong> departments = InsertDepartments(db);
  // The position in kCards, not the row key, feeds the rules, so the result does not rest on which
  // keys the database assigns.
  int index = 0;
  for (const DemoCard& card : kCards) {
    const qlonglong id = InsertCard(db, card, oks);
    const QDate issued = QDate::fromString(QString::fromLatin1(card.date), Qt::ISODate);
    // A card that is no longer valid gets nothing dated after its end, for example 2020-02-01 for
    // card 2; the others run up to kNewestDate.
    const QDate last = card.validTo ? QDate::fromString(QString::fromLatin1(card.validTo), Qt::ISODate) : kNewestDate;
    InsertAmendments(db, id, index, issued, last);
    InsertCopies(db, id, index, issued, last, departments);
    ++index;
  }
}
}  // namespace

void FillDemo(const QString& dbPath) {
  TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadWrite);
  // Begun before the emptiness check, so that the check and the inserts belong to one transaction.
  TSqliteTransaction tx(db);
  RefuseFilled(db, dbPath);
  InsertAll(db);
  // Reached only when every row went in; an exception from any step above skips it.
  tx.Commit();
}

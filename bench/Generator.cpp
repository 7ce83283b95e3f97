/*
 * Fills the tables from a random engine with a fixed seed, and tells later whether a file already
 * holds such data. GenerateCardIndex writes the reference lists, the cards and then the two detail
 * tables in one transaction, each table through an Inserter. Links to generated rows are drawn as
 * numbers from 1 up to the other table's row count and no key is read back, so this relies on the
 * empty tables numbering their rows from 1. HoldsCardIndex judges a file by its stamp and row
 * counts, not by its contents.
 */
#include "Generator.h"

#include "Exceptions.h"
#include "SampleText.h"
#include "Sqlite.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {
// Stamped into the file so that a file made by an older generator is made again.
constexpr int kGeneratorStamp = 1;
// A new seed changes the data but no row count, so HoldsCardIndex would still accept files made
// with the old one unless kGeneratorStamp changes too.
constexpr std::uint64_t kSeed = 20240517;

// One prepared INSERT, bound from UTF-8 text and integers; a missing value binds Null.
class Inserter {
 public:
  Inserter(TSqliteDatabase& db, const char* sql) : statement_(db, QString::fromUtf8(sql)) {}

  Inserter& Text(const std::optional<std::string>& value) {
    // SQLite numbers parameters from 1, hence the increment before the bind. Calls must follow the
    // order of the question marks, and Row() starts the count again.
    statement_.Bind(++bound_, value ? QVariant(QString::fromStdString(*value)) : QVariant());
    return *this;
  }
  Inserter& Integer(std::optional<qint64> value) {
    statement_.Bind(++bound_, value ? QVariant(qlonglong(*value)) : QVariant());
    return *this;
  }
  // Writes the bound row and makes the statement ready for the next one.
  void Row() {
    statement_.Step();
    statement_.Reset();
    bound_ = 0;
  }

 private:
  TSqliteStatement statement_;
  int bound_ = 0;
};

// `count` rows of a detail table, each the key of a card and the row's number among that
// card's rows, in the order they would have been entered over the years (cards mixed).
std::vector<std::pair<int, int>> DetailRows(int count, int cards, std::mt19937_64& random) {
  // If three rows draw the owners 7, 3 and 7, the numbering gives (7,1), (3,1), (7,2). The shuffle
  // comes after it, so a card's numbers still run from 1 without gaps while its rows lie in mixed
  // order.
  std::vector<int> owners(size_t(count), 0);
  std::uniform_int_distribution<int> card(1, cards);
  for (int& owner : owners) owner = card(random);
  // One slot more than there are cards, because keys start at 1 and slot 0 stays unused.
  std::vector<int> numbers(size_t(cards) + 1, 0);
  std::vector<std::pair<int, int>> rows;
  rows.reserve(owners.size());
  for (int owner : owners) rows.emplace_back(owner, ++numbers[size_t(owner)]);
  std::shuffle(rows.begin(), rows.end(), random);
  return rows;
}

void InsertReferenceLists(TSqliteDatabase& db, const CardIndexSize& size) {
  Inserter departments(db, "INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES (?)");
  for (int i = 0; i < size.departments; ++i) departments.Text(SampleText::Department(i)).Row();
  Inserter codes(db, "INSERT INTO Kody_OKC (Name_KodOKC) VALUES (?)");
  for (int i = 0; i < size.okcCodes; ++i) codes.Text(SampleText::OksCode(i)).Row();
}

void InsertCards(TSqliteDatabase& db, const CardIndexSize& size, SampleText& text) {
  Inserter cards(db,
                 "INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST, ID_Sostoyanie_GOST, "
                 "Data_GOST, Vzamen_GOST, ID_Koda_OKC, Kod_OKP, Srok_Deystviya) VALUES (?,?,?,?,?,?,?,?,?,?)");
  using Text = std::optional<std::string>;
  using Key = std::optional<qint64>;
  for (int i = 0; i < size.cards; ++i) {
    // C++17 evaluates the arguments of such a chain from left to right, so the random values are
    // drawn in column order; moving a column changes the data the same seed gives.
    cards.Text(text.Designation())
        .Text(text.Title())
        .Text(text.Group())
        .Text(std::to_string(text.Number(1, 250)))
        .Integer(text.Chance(0.02) ? Key() : Key(text.Number(1, 5)))
        .Text(text.Date(1960, 2023))
        .Text(text.Chance(0.4) ? Text(text.Replaces()) : Text())
        .Integer(text.Chance(0.05) ? Key() : Key(text.Number(1, size.okcCodes)))
        .Text(text.Chance(0.6) ? Text(text.ProductCode()) : Text())
        .Text(text.Chance(0.3) ? Text(text.Date(2000, 2035)) : Text())
        .Row();
  }
}

void InsertAmendments(TSqliteDatabase& db, const CardIndexSize& size, SampleText& text, std::mt19937_64& random) {
  Inserter amendments(db,
                      "INSERT INTO Izmeneniya (ID_GOST, Data_Izmeneniya, Nomer_Izmeneniya, Opisanie_Izmeneniya) "
                      "VALUES (?,?,?,?)");
  for (const auto& [card, number] : DetailRows(size.amendments, size.cards, random))
    amendments.Integer(card).Text(text.Date(1970, 2023)).Integer(number).Text(text.Amendment(number)).Row();
}

void InsertCopies(TSqliteDatabase& db, const CardIndexSize& size, SampleText& text, std::mt19937_64& random) {
  Inserter copies(db,
                  "INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Data_Vydachi, Nomer_Ekzemplyara) "
                  "VALUES (?,?,?,?)");
  // About 2% of the copies get no department, and about 1% of the rest get a key 1000 past the
  // last one, for example 1500 with 500 departments, so the lookup also meets keys without a
  // match.
  for (const auto& [card, number] : DetailRows(size.copies, size.cards, random)) {
    // A few copies went to departments since removed, or to none.
    const std::optional<qint64> department =
        text.Chance(0.02) ? std::nullopt : std::optional<qint64>(text.Chance(0.01) ? size.departments + 1000 : text.Number(1, size.departments));
    copies.Integer(card).Integer(department).Text(text.Date(1980, 2023)).Integer(number).Row();
  }
}

qint64 Count(TSqliteDatabase& db, const char* table) {
  return db.Value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}
}  // namespace

void GenerateCardIndex(const QString& dbPath, const CardIndexSize& size) {
  TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadWrite);
  std::mt19937_64 random(kSeed);
  SampleText text(random);
  TSqliteTransaction tx(db);
  InsertReferenceLists(db, size);
  InsertCards(db, size, text);
  InsertAmendments(db, size, text, random);
  InsertCopies(db, size, text, random);
  // SQLite keeps user_version under the transaction, so a run that fails before Commit() leaves
  // neither rows nor a stamp that would vouch for them.
  db.Exec(QStringLiteral("PRAGMA user_version=%1").arg(kGeneratorStamp));
  tx.Commit();
  // Has to follow the commit, as SQLite cannot checkpoint inside a write transaction. TRUNCATE
  // also cuts the log to zero bytes once its pages are in the file.
  db.Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

CardIndexSize CardIndexSize::Scaled(double factor) {
  // The product is cut to a whole number: 500 departments by 0.1 give 50, while by 0.001 they give
  // 0, which the lower bound lifts to 1.
  const auto rows = [factor](int full) { return std::max(1, int(full * factor)); };
  const CardIndexSize full;
  return {rows(full.cards), rows(full.amendments), rows(full.copies), rows(full.departments), rows(full.okcCodes)};
}

bool HoldsCardIndex(const QString& dbPath, const CardIndexSize& size) {
  if (!QFileInfo(dbPath).isFile()) return false;
  try {
    TSqliteDatabase db(dbPath, TSqliteDatabase::TMode::ReadOnly);
    return db.Value(QStringLiteral("PRAGMA user_version")).toInt() == kGeneratorStamp &&
           Count(db, "GOST") == size.cards && Count(db, "Izmeneniya") == size.amendments &&
           Count(db, "Vydacha_Kopiy") == size.copies && Count(db, "Podrazdeleniya") == size.departments &&
           Count(db, "Kody_OKC") == size.okcCodes;
  } catch (const Exception&) {
    // An Exception while opening or counting gives the same answer as a wrong size, so the caller
    // has one case to handle.
    return false;
  }
}

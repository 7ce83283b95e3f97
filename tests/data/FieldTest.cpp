/*
 * Tests what a field does with a value on its way in, on display and on saving, for integer, date
 * and text fields. Values arrive by typing, from program code or straight from the database
 * through SQL. Each is either converted to the field's kind or refused with an exact message, and
 * a stored value that does not fit is shown but protected. Writes are made after Edit or Insert,
 * and what was really stored is then read with SQL, independently of the data set.
 */
#include "DataSetFixture.h"
#include "Exceptions.h"

#include <QDateTime>

// The kinds of field: conversions of typed text and their messages, characters accepted.

struct TextCase {
  // The expected result is either the shown text or, when that is nullptr, the message of the
  // refusal.
  const char* field;
  const char* typed;
  const char* shown;  // nullptr: refused with `message`
  const char* message;
};

class FieldTextTest : public DataSetTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FieldTextTest, TypedTextConvertsOrIsRefused) {
  AddCard("А");
  auto cards = Open("GOST");
  cards->Edit();
  TField* f = cards->FieldByName(GetParam().field);
  if (GetParam().shown) {
    f->SetText(GetParam().typed);
    EXPECT_EQ(f->DisplayText(), GetParam().shown);
    cards->Post();
    // Checked again after Post, because the value now comes from the saved record and no longer
    // from the edit buffer.
    EXPECT_EQ(f->DisplayText(), GetParam().shown);
  } else {
    try {
      f->SetText(GetParam().typed);
      FAIL() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), GetParam().message);
    }
  }
}

// The integer cases sit at the edges of 32 bits: -2147483648 is the lowest value and is taken,
// while 2147483648 is one above the highest and is refused. Dates are shown with day and month
// padded but the hour as it is, so "1.2.2020 9:05:07" becomes "01.02.2020 9:05:07".
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTextTest,
    ::testing::Values(TextCase{"ID_Koda_OKC", "+12", "12", nullptr}, TextCase{"ID_Koda_OKC", "-2147483648", "-2147483648", nullptr},
                      TextCase{"ID_Koda_OKC", "", "", nullptr},
                      TextCase{"ID_Koda_OKC", "12a", nullptr, "'12a' is not a valid integer value for field 'ID_Koda_OKC'"},
                      TextCase{"ID_Koda_OKC", "2147483648", nullptr,
                               "'2147483648' is not a valid integer value for field 'ID_Koda_OKC'"},
                      TextCase{"Data_GOST", "01.02.2020", "01.02.2020", nullptr},
                      TextCase{"Data_GOST", "1.2.2020 9:05:07", "01.02.2020 9:05:07", nullptr},
                      TextCase{"Data_GOST", "11.11.1111", "11.11.1111", nullptr}, TextCase{"Data_GOST", "", "", nullptr},
                      TextCase{"Data_GOST", "31.02.2020", nullptr, "'31.02.2020' is not a valid date and time"},
                      TextCase{"Data_GOST", "завтра", nullptr, "'завтра' is not a valid date and time"}));

TEST_F(DataSetTest, EmptyTextIsNotNullAndNullReadAsTextFails) {
  AddCard("А");
  auto cards = Open("GOST");
  TField* note = cards->FieldByName("Vzamen_GOST");
  try {
    // The seeded card leaves this field Null, and reading Null as text throws instead of giving an
    // empty string.
    note->AsString();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
  }
  cards->Edit();
  note->SetAsString("");
  cards->Post();
  EXPECT_FALSE(note->IsNull());
  // The storage type shows that the empty text reached the database as text; a Null would give
  // "null".
  EXPECT_EQ(db.Exec("SELECT typeof(Vzamen_GOST) FROM GOST").toString(), "text");
}

TEST_F(DataSetTest, IntegerFieldsAcceptOnlySignsAndDigitsAndKeysAreReadOnly) {
  auto cards = Open("GOST");
  const TField* status = cards->FieldByName("ID_Sostoyanie_GOST");
  for (QChar c : QString("+-0123456789")) EXPECT_TRUE(status->IsValidChar(c)) << int(c.unicode());
  // The last character is a digit in Unicode but not one of 0 to 9, so a general digit test would
  // wrongly let it through.
  for (QChar c : QString("a.,e Я٣")) EXPECT_FALSE(status->IsValidChar(c)) << int(c.unicode());
  EXPECT_TRUE(cards->FieldByName("ID_GOST")->ReadOnly());
  EXPECT_EQ(cards->FieldByName("Papka_GOST")->Size(), 5);
  EXPECT_EQ(cards->FieldByName("Name_GOST")->Size(), 20);
  // A new record is begun first, so the refusal cannot be put down to the data set not being in an
  // editing state.
  cards->Insert();
  EXPECT_THROW(cards->FieldByName("ID_GOST")->SetValue(5), EDatabaseError);
}

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.field << " <- '" << c.typed << "'"; }

// A value another program wrote, that the field cannot show in its own kind: it is shown
// as stored, refused as a write, and left exactly as it is when the row is saved.
struct ForeignCase {
  // It becomes part of the GoogleTest test name, so it must be unique among the cases and hold
  // only letters and digits.
  const char* name;
  const char* field;
  const char* stored;  // an SQL literal
  const char* shown;
  const char* kind;    // what the refusal says the value is not
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignFieldValueTest : public DataSetTest, public ::testing::WithParamInterface<ForeignCase> {
 protected:
  QString StoredLiteral() const {
    // The literal and the storage type are read together, for example "X'00FF' blob", so a change
    // of type is noticed as well as a change of content. The query has no condition and relies on
    // there being one card.
    return db.Exec(QString("SELECT quote(%1) || ' ' || typeof(%1) FROM GOST").arg(GetParam().field)).toString();
  }
};

TEST_P(ForeignFieldValueTest, IsShownAsStoredRefusedAsAWriteAndKeptOnSave) {
  AddCard("А");
  db.Exec(QString("UPDATE GOST SET %1 = %2").arg(GetParam().field, GetParam().stored));
  // Read back from the table rather than taken from the case, because the column may convert a
  // literal as it is stored.
  const QString before = StoredLiteral();
  auto cards = Open("GOST");
  TField* f = cards->FieldByName(GetParam().field);
  EXPECT_TRUE(f->IsForeignValue());
  EXPECT_EQ(f->DisplayText(), GetParam().shown);
  EXPECT_EQ(f->AsString(), GetParam().shown);
  EXPECT_EQ(f->FormatValue(cards->DisplayValue(0, f)), GetParam().shown);
  // Being foreign belongs to a value and not to the row: an ordinary field of the same card is
  // unaffected.
  EXPECT_FALSE(cards->FieldByName("Name_GOST")->IsForeignValue());

  cards->Edit();
  EXPECT_TRUE(f->IsForeignValue()) << "the edit buffer holds the value as read";
  const QString refusal = QString("Field '%1' holds '%2', which is not %3; the stored value is kept and cannot be changed here")
                              .arg(GetParam().field, GetParam().shown, GetParam().kind);
  // A text that would be a good date, a Null and a number as text are all refused, so a foreign
  // value can be neither replaced nor cleared.
  for (const auto& write : std::vector<std::function<void()>>{[&] { f->SetText("01.02.2020"); },
                                                               [&] { f->SetValue(QVariant()); },
                                                               [&] { f->SetAsString("12"); }}) {
    try {
      write();
      ADD_FAILURE() << "written";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), refusal);
    }
  }
  // Refused writes must not mark the record as changed. The edit of another field that follows is
  // what makes Post save something.
  EXPECT_FALSE(cards->Modified());
  cards->FieldByName("Papka_GOST")->SetAsString("7");
  cards->Post();
  EXPECT_EQ(db.Exec("SELECT Papka_GOST FROM GOST").toString(), "7");
  EXPECT_EQ(StoredLiteral(), before);
  EXPECT_EQ(f->DisplayText(), GetParam().shown);
  // Reading the rows again shows that the text comes from the database and not from what the data
  // set still held.
  cards->Requery();
  EXPECT_EQ(f->DisplayText(), GetParam().shown);
}

// Bytes that form readable text are shown as that text, so X'3132' appears as 12, yet it is still
// no integer. Bytes that are not valid UTF-8, such as FF, appear as a blob literal. The integer
// 20250101 looks like a date but is not taken for one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFieldValueTest,
    ::testing::Values(ForeignCase{"DateText", "Data_GOST", "'до 2025 г.'", "до 2025 г.", "a date"},
                      ForeignCase{"DateFraction", "Data_GOST", "45000.5", "45000.5", "a date"},
                      ForeignCase{"DateInteger", "Data_GOST", "20250101", "20250101", "a date"},
                      ForeignCase{"DateBlob", "Srok_Deystviya", "X'00FF'", "X'00FF'", "a date"},
                      ForeignCase{"IntegerFraction", "ID_Koda_OKC", "2.5", "2.5", "an integer"},
                      ForeignCase{"IntegerText", "ID_Koda_OKC", "'нет'", "нет", "an integer"},
                      ForeignCase{"IntegerBlob", "ID_Koda_OKC", "X'3132'", "12", "an integer"},
                      ForeignCase{"TextBlob", "Vzamen_GOST", "X'C3A9FF'", "X'C3A9FF'", "text"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dates the program reads but would not write so: what was stored stays when another
// field of the row is saved.
TEST_F(DataSetTest, ADateWithFractionsOrAnIsoFormSurvivesAnEditOfAnotherField) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"2024-03-05 10:20:30.125", "05.03.2024 10:20:30"},
               {"2024-03-05T10:20:30Z", "05.03.2024 10:20:30"},
               {"2024-03-05", "05.03.2024"}};
  for (const auto& c : cases) {
    // The table is emptied for each case, since the queries below name no card and expect a single
    // row.
    db.Exec("DELETE FROM GOST");
    AddCard("А", "Наименование", c.stored);
    auto cards = Open("GOST");
    TField* date = cards->FieldByName("Data_GOST");
    EXPECT_FALSE(date->IsForeignValue()) << c.stored;
    EXPECT_EQ(date->DisplayText(), c.shown);
    cards->Edit();
    cards->FieldByName("Opisanie_GOST")->SetAsString("Другое");
    cards->Post();
    // The stored text must match to the character: the fraction, the T and the Z are not shown,
    // and rewriting the date in the program's own form would lose them.
    EXPECT_EQ(db.Exec("SELECT Data_GOST FROM GOST").toString(), c.stored);
    EXPECT_EQ(db.Exec("SELECT Opisanie_GOST FROM GOST").toString(), "Другое");
  }
}

// A value set by the program is taken in the field's own kind, or refused when it would
// change on the way.
TEST_F(DataSetTest, AValueSetByTheProgramConvertsOnlyWithoutLoss) {
  AddCard("А");
  auto cards = Open("GOST");
  cards->Edit();
  TField* number = cards->FieldByName("ID_Koda_OKC");
  TField* date = cards->FieldByName("Data_GOST");
  TField* text = cards->FieldByName("Vzamen_GOST");
  // 3.0 has no fraction, so it converts without loss and is held as a whole number; 2.5 is refused
  // below.
  number->SetValue(3.0);
  EXPECT_EQ(number->Value().typeId(), QMetaType::LongLong);
  date->SetValue(QDate(2020, 2, 1));
  // A plain date becomes midnight in UTC.
  EXPECT_EQ(date->Value(), QVariant(QDateTime(QDate(2020, 2, 1), QTime(0, 0), Qt::UTC)));
  const QDateTime precise(QDate(2020, 2, 1), QTime(10, 20, 30, 125), Qt::UTC);
  date->SetValue(precise);
  EXPECT_EQ(date->Value(), QVariant(precise));
  text->SetValue(12);
  EXPECT_EQ(text->Value(), QVariant(QString("12")));
  // Each refused value would have to change to fit: 3000000000 exceeds 32 bits, bytes are not read
  // as a number even when they spell 12, and the single byte C3 is an unfinished UTF-8 sequence.
  const struct {
    TField* field;
    QVariant value;
    const char* message;
  } refused[] = {{number, 2.5, "'2.5' is not a valid integer value for field 'ID_Koda_OKC'"},
                 {number, QByteArray("12"), "'12' is not a valid integer value for field 'ID_Koda_OKC'"},
                 {number, QString("3000000000"), "'3000000000' is not a valid integer value for field 'ID_Koda_OKC'"},
                 {date, 45000.5, "'45000.5' is not a valid date and time"},
                 {date, QString("до 2025 г."), "'до 2025 г.' is not a valid date and time"},
                 {text, QByteArray("\xC3", 1), "'X'C3'' is not a valid text value for field 'Vzamen_GOST'"}};
  for (const auto& r : refused) {
    try {
      r.field->SetValue(r.value);
      ADD_FAILURE() << "accepted " << r.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), r.message);
    }
  }
  cards->Post();
  // The precise date set before the refusals is still there, so a refused value leaves the earlier
  // one in place.
  EXPECT_EQ(db.Exec("SELECT Data_GOST FROM GOST").toString(), "2020-02-01 10:20:30.125");
}

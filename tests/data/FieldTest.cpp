#include "DataSetFixture.h"
#include "Exceptions.h"

#include <QDateTime>

// The kinds of field: conversions of typed text and their messages, characters accepted.

struct TextCase {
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
    note->AsString();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
  }
  cards->Edit();
  note->SetAsString("");
  cards->Post();
  EXPECT_FALSE(note->IsNull());
  EXPECT_EQ(db.Exec("SELECT typeof(Vzamen_GOST) FROM GOST").toString(), "text");
}

TEST_F(DataSetTest, IntegerFieldsAcceptOnlySignsAndDigitsAndKeysAreReadOnly) {
  auto cards = Open("GOST");
  const TField* status = cards->FieldByName("ID_Sostoyanie_GOST");
  for (QChar c : QString("+-0123456789")) EXPECT_TRUE(status->IsValidChar(c)) << int(c.unicode());
  for (QChar c : QString("a.,e Я٣")) EXPECT_FALSE(status->IsValidChar(c)) << int(c.unicode());
  EXPECT_TRUE(cards->FieldByName("ID_GOST")->ReadOnly());
  EXPECT_EQ(cards->FieldByName("Papka_GOST")->Size(), 5);
  EXPECT_EQ(cards->FieldByName("Name_GOST")->Size(), 20);
  cards->Insert();
  EXPECT_THROW(cards->FieldByName("ID_GOST")->SetValue(5), EDatabaseError);
}

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.field << " <- '" << c.typed << "'"; }

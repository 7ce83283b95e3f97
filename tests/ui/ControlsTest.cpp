/*
 * Checks the look and behaviour of the small controls: the shadowed label, the bevelled panels and
 * the buttons. For the look, a control is painted into an image and single pixels are compared
 * with exact colours, so the tests use a background that no expected text or bevel colour matches.
 * For the behaviour, buttons are clicked and the recording interaction tells which errors were
 * shown.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <optional>
#include <ostream>

#include "BitBtn.h"
#include "Colors.h"
#include "CountPanel.h"
#include "DesignFont.h"
#include "Exceptions.h"
#include "Panel.h"
#include "RecordingInteraction.h"
#include "ShadowLabel.h"

namespace {

const QColor kBackground(0, 160, 0);

// The box around the pixels of `image` that have exactly `color`; null when none has.
QRect BoxOf(const QImage& image, const QColor& color) {
  // Starts null, and uniting a null rectangle with a pixel gives that pixel. Pixels at (3, 5) and
  // (7, 6), for example, give a box at (3, 5) that is 5 wide and 2 high. Blended edge pixels do
  // not match and are left out.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) box |= QRect(x, y, 1, 1);
  return box;
}

// Without `colors` the label keeps its own defaults; `light` and `dark` are the colours then
// expected in the image.
struct ShadowCase {
  const char* name;
  std::optional<std::pair<QColor, QColor>> colors;
  QColor light;
  QColor dark;
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class ShadowLabelTest : public ::testing::TestWithParam<ShadowCase> {};

// The label lies on a green parent: what is not text must stay green.
TEST_P(ShadowLabelTest, DrawsTheTextTwiceTheDarkCopyOnePixelRightAndLowerOnATransparentBackground) {
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette green = parent.palette();
  green.setColor(QPalette::Window, kBackground);
  parent.setPalette(green);
  parent.resize(200, 80);
  auto* label = new TShadowLabel(QString(), &parent);
  QFont font = DesignFont(kMsSansSerif, 24, true);
  // Smoothed edges would have blended colours, which BoxOf does not find, and the two boxes could
  // then be off by a pixel.
  font.setStyleStrategy(QFont::NoAntialias);
  label->setFont(font);
  label->SetCaption(QStringLiteral("ШЛ"));
  if (GetParam().colors) label->SetColors(GetParam().colors->first, GetParam().colors->second);
  label->move(10, 10);

  // The parent is grabbed and not the label, so that what shows through the label is in the image
  // too.
  const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect light = BoxOf(image, GetParam().light);
  const QRect dark = BoxOf(image, GetParam().dark);

  ASSERT_FALSE(light.isNull());
  ASSERT_FALSE(dark.isNull());
  // If the light text starts at (12, 14), for example, the dark copy must start at (13, 15).
  EXPECT_EQ(dark.topLeft(), light.topLeft() + QPoint(1, 1));
  // Two opposite corners of the label, where no text reaches, still show the parent's green.
  EXPECT_EQ(image.pixelColor(label->geometry().topLeft()), kBackground);
  EXPECT_EQ(image.pixelColor(label->geometry().bottomRight()), kBackground);
  // The label has to leave room for the shifted copy, or its last column and row would be cut off.
  EXPECT_TRUE(label->geometry().contains(dark));
  EXPECT_EQ(label->Caption(), QStringLiteral("ШЛ"));
}

// The first case uses the colours the label has by itself, the second uses colours set by the
// caller.
INSTANTIATE_TEST_SUITE_P(
    Colors, ShadowLabelTest,
    ::testing::Values(ShadowCase{"Label", std::nullopt, clWhite, clNavy},
                      ShadowCase{"Heading", std::make_pair(clYellow, clMaroon), clYellow, clMaroon}),
    [](const ::testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });

TEST(ShadowLabel, FitsItsText) {
  TShadowLabel label(QStringLiteral("Всего записей:"));
  label.setFont(DesignFont(kMsSansSerif, 13));
  const int shortWidth = label.width();
  label.SetCaption(QStringLiteral("Всего записей: и ещё"));
  EXPECT_GT(label.width(), shortWidth);
  // The extra pixel is for the dark copy, which lies one pixel further right than the text. The
  // label is never resized here, so the width has to follow the caption by itself.
  EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(label.Caption()) + 1);
}

struct BevelCase {
  const char* name;
  TBevelCut outer;
  TBevelCut inner;
  // Expected colours: the outer corner pixels, the inner corner pixels.
  QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

void PrintTo(const BevelCase& c, std::ostream* os) { *os << c.name; }

class PanelBevelTest : public ::testing::TestWithParam<BevelCase> {};

TEST_P(PanelBevelTest, BevelsAreOnePixelLinesLightAboveForRaised) {
  TPanel panel;
  // With 20 by 12 pixels the outer line ends at (19, 11) and the inner one at (18, 10), which are
  // the points read below; (10, 6) lies well inside both.
  panel.resize(20, 12);
  panel.SetColor(kBackground);
  panel.SetBevelOuter(GetParam().outer);
  panel.SetBevelInner(GetParam().inner);

  const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);

  EXPECT_EQ(image.pixelColor(0, 0), GetParam().outerTopLeft);
  EXPECT_EQ(image.pixelColor(19, 11), GetParam().outerBottomRight);
  EXPECT_EQ(image.pixelColor(1, 1), GetParam().innerTopLeft);
  EXPECT_EQ(image.pixelColor(18, 10), GetParam().innerBottomRight);
  EXPECT_EQ(image.pixelColor(10, 6), kBackground);
}

// A raised bevel is light at the top left and dark at the bottom right, and a lowered one is the
// reverse. A bevel that is switched off leaves the background visible, and the inner one is drawn
// independently of the outer one's direction.
INSTANTIATE_TEST_SUITE_P(
    Cuts, PanelBevelTest,
    ::testing::Values(
        BevelCase{"RaisedOnly", bvRaised, bvNone, clBtnHighlight, clBtnShadow, kBackground, kBackground},
        BevelCase{"LoweredOnly", bvLowered, bvNone, clBtnShadow, clBtnHighlight, kBackground, kBackground},
        BevelCase{"RaisedTwice", bvRaised, bvRaised, clBtnHighlight, clBtnShadow, clBtnHighlight, clBtnShadow},
        BevelCase{"RaisedOverLowered", bvRaised, bvLowered, clBtnHighlight, clBtnShadow, clBtnShadow,
                  clBtnHighlight},
        BevelCase{"Flat", bvNone, bvNone, kBackground, kBackground, kBackground, kBackground}),
    [](const ::testing::TestParamInfo<BevelCase>& info) { return std::string(info.param.name); });

TEST(CountPanel, IsLoweredAndShowsPanUntilACountIsWritten) {
  TCountPanel panel;
  panel.resize(55, 21);
  panel.SetColor(kBackground);
  panel.SetFontColor(clNavy);
  panel.setFont(DesignFont(kMsSansSerif, 13, true));

  EXPECT_EQ(panel.BevelOuter(), bvLowered);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  // The caption the panel has before its first count.
  EXPECT_EQ(panel.Caption(), QStringLiteral("Pan"));

  panel.SetCaption(QStringLiteral("1234"));
  EXPECT_EQ(panel.Caption(), QStringLiteral("1234"));
  const QRect text = BoxOf(panel.grab().toImage().convertToFormat(QImage::Format_RGB32), clNavy);
  ASSERT_FALSE(text.isNull());
  // The middle of a panel of 55 by 21 is (27, 10). Two pixels of play are allowed, because the
  // digits do not fill their cells evenly.
  EXPECT_NEAR(text.center().x(), 27, 2);
  EXPECT_NEAR(text.center().y(), 10, 2);
}

class ButtonTest : public ::testing::Test {
 protected:
  // The error test below counts what the shared recorder holds, so it must start empty.
  void SetUp() override { Recorder().Clear(); }
};

TEST_F(ButtonTest, ClickRunsOnClickWithTheButtonAsSender) {
  TButton button(QStringLiteral("Поиск документов по наименованию"));
  TObject* sender = nullptr;
  button.OnClick = [&](TObject* s) { sender = s; };

  QTest::mouseClick(&button, Qt::LeftButton);

  EXPECT_EQ(sender, &button);
}

TEST_F(ButtonTest, AnErrorInOnClickIsShownAndTheButtonKeepsWorking) {
  TButton button;
  int runs = 0;
  button.OnClick = [&](TObject*) {
    ++runs;
    throw EVariantError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
  };

  button.click();
  // The second click shows that the first error neither disabled the button nor removed its
  // handler.
  button.click();

  EXPECT_EQ(runs, 2);
  const auto errors = Recorder().Of(TAsked::Error);
  ASSERT_EQ(errors.size(), 2u);
  // The text is shown without an added full stop, as it ends in a parenthesis.
  EXPECT_EQ(errors[1].text, QStringLiteral("Could not convert variant of type (Null) into type (String)"));
}

TEST_F(ButtonTest, WithoutTabStopOnlyAClickFocusesIt) {
  TButton button;
  // StrongFocus accepts both Tab and a click; without the tab stop only the click is left.
  EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
  button.SetTabStop(false);
  EXPECT_EQ(button.focusPolicy(), Qt::ClickFocus);
}

TEST_F(ButtonTest, OkKindIsTheDefaultButtonWithThePlatformPicture) {
  TBitBtn captioned(QStringLiteral("Ок"));
  TBitBtn plain;
  for (TBitBtn* button : {&captioned, &plain}) button->SetKind(bkOK);

  // A caption that is already there is kept, and only an empty one is filled in. The two expected
  // texts look alike but differ: the first is in Cyrillic letters, the second in Latin ones.
  EXPECT_EQ(captioned.text(), QStringLiteral("Ок"));
  EXPECT_EQ(plain.text(), QStringLiteral("OK"));
  for (TBitBtn* button : {&captioned, &plain}) {
    EXPECT_EQ(button->Kind(), bkOK);
    EXPECT_TRUE(button->isDefault());
    EXPECT_FALSE(button->icon().isNull());
  }
}

}  // namespace

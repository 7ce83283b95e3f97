/*
 * Checks that exporting the card list gives the same contents whether or not the desktop locale
 * writes numbers with a comma. Each run first exports both formats with the locale untouched, then
 * again while a TDesktopLocale object exists, and compares the results. Export drives the real
 * menu action and answers its file dialog through the recorder, so the fixture needs the filled
 * database and the open window that SetUp prepares.
 */
#include "CardIndexFixture.h"
#include "DesktopLocale.h"
#include "KartotekaFixture.h"
#include "Readers.h"

#include <QFile>
#include <QFileDialog>

namespace {
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The export of the card index window, on desktops whose numbers are written with a comma.
class LocaleExportTest : public KartotekaTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    KartotekaTest::SetUp();
    FillCardIndex(*db, QDate::currentDate());
    OpenWindow();
  }
  void TearDown() override {
    KartotekaTest::TearDown();
    Recorder().Clear();
  }
  // "Экспорт списка…" into `name` in the output folder (filter 0: XLSX, 1: CSV).
  QString Export(const QString& name, int filter) {
    const QString path = out.Path(name);
    // The answer is queued before the action is triggered, because the dialog asks for it while
    // trigger() runs. Path and filter are captured by value, as the lambda is stored in the
    // recorder.
    Recorder().dialogAnswers.push_back([path, filter](QDialog& dialog) {
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      files.selectNameFilter(files.nameFilters().value(filter));
      files.selectFile(path);
      return int(QDialog::Accepted);
    });
    main->findChild<QAction*>(QStringLiteral("Menu_ExportList"))->trigger();
    return path;
  }

  TOutputFolder out;
};

TEST_P(LocaleExportTest, TheExportIsTheSameFileAsUnderTheCLocale) {
  const QString plainXlsx = Export("plain.xlsx", 0);
  const QString plainCsv = Export("plain.csv", 1);
  QString xlsx, csv;
  {
    // The block bounds this object's life, so the files are read back only after it is gone.
    TDesktopLocale desktop(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(desktop.Ok()) << "the locale " << GetParam() << " cannot be made";
    ASSERT_STREQ(localeconv()->decimal_point, ",") << "the locale writes numbers with a comma";
    xlsx = Export("desktop.xlsx", 0);
    csv = Export("desktop.csv", 1);
  }
  EXPECT_EQ(Recorder().Count(TAsked::Error), 0);
  // openpyxl refuses a sheet whose widths or margins hold a decimal comma.
  const TSheet sheet = ReadXlsx(xlsx);
  EXPECT_EQ(sheet.rows.size(), 5);
  EXPECT_EQ(sheet.widths, ReadXlsx(plainXlsx).widths);
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/styles.xml"})
    EXPECT_EQ(XlsxPart(xlsx, part), XlsxPart(plainXlsx, part)) << part;
  EXPECT_EQ(ReadBytes(csv), ReadBytes(plainCsv));
}

// The suffix is cut to "ru_RU" or "de_DE": a test name may not hold the dash and dot of
// "ru_RU.UTF-8".
INSTANTIATE_TEST_SUITE_P(Desktops, LocaleExportTest, ::testing::Values("ru_RU.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });
}  // namespace

/*
 * Checks MergePdfParts on small PDF files that PdfOf makes in memory with Qt's own writer. The
 * Merged helper writes the joined parts to one file, which the tests read back with poppler's
 * tools or as raw bytes. They cover page order, the title, the naming of embedded fonts and the
 * refusal of damaged input.
 */
#include "CardIndexFixture.h"
#include "Exceptions.h"
#include "PdfMerge.h"
#include "Readers.h"
#include "ReportLayout.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// A PDF file as Qt's writer makes it, titled `title`, one page a text: the text in the
// plain face, a bold word and a ruled box under it.
QByteArray PdfOf(const QString& title, const QStringList& pages) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setTitle(title);
  QPainter painter(&writer);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    // The painter has already begun the first page, so a new one is started only before the second
    // and later texts.
    if (i > 0) writer.newPage();
    painter.setFont(ReportFont(12, false));
    painter.drawText(QPointF(100, 200), pages[i]);
    // The bold word makes every part embed a second face, which the count of font names relies on.
    painter.setFont(ReportFont(12, true));
    painter.drawText(QPointF(100, 400), QStringLiteral("Жирный"));
    painter.drawRect(QRectF(100, 500, 800, 200));
  }
  // Ending the painter completes the PDF in the buffer; bytes taken earlier would lack its closing
  // structure.
  painter.end();
  return bytes;
}

class PdfMergeTest : public ::testing::Test {
 protected:
  // Merges `parts` into a file and returns its path.
  QString Merged(const QVector<QByteArray>& parts) {
    const QString path = out.Path(QStringLiteral("merged.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(MergePdfParts(parts, file));
    return path;
  }
  TOutputFolder out;
};

TEST_F(PdfMergeTest, ThePagesOfThePartsFollowInOrderUnderTheFirstPartsTitle) {
  const QString path = Merged({PdfOf("Первая часть", {"Лист А1"}), PdfOf("Вторая часть", {"Лист Б1", "Лист Б2", "Лист Б3"}),
                               PdfOf("Третья часть", {"Лист В1", "Лист В2"})});
  QStringList pages = PdfPages(path);
  for (QString& page : pages) page = page.simplified();
  EXPECT_EQ(pages, QStringList({"Лист А1 Жирный", "Лист Б1 Жирный", "Лист Б2 Жирный", "Лист Б3 Жирный", "Лист В1 Жирный",
                                "Лист В2 Жирный"}));
  EXPECT_EQ(PdfTitle(path), "Первая часть");
}

TEST_F(PdfMergeTest, OnePartComesOutAsItsOwnPages) {
  const QString path = Merged({PdfOf("Одна", {"Единственный лист"})});
  // Joining with a bar would make an unexpected second page show up in the compared text.
  EXPECT_EQ(PdfPages(path).join('|').simplified(), "Единственный лист Жирный");
}

TEST_F(PdfMergeTest, EachPartsFontSubsetsKeepNamesOfTheirOwn) {
  QFile file(Merged({PdfOf("Т", {"абв"}), PdfOf("Т", {"где"}), PdfOf("Т", {"ёжз"})}));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Latin-1 turns each byte into one character, so the binary file can be searched as text.
  const QString bytes = QString::fromLatin1(file.readAll());
  QStringList names;
  // An embedded subset is named by six capitals, a plus sign and the font's name; only the six
  // capitals are captured.
  for (auto it = QRegularExpression("/FontName /([A-Z]{6})\\+").globalMatch(bytes); it.hasNext();)
    names.append(it.next().captured(1));
  EXPECT_EQ(names.size(), 6) << "two faces in each of three parts";
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(' ').toStdString();
}

TEST_F(PdfMergeTest, APartThatIsNotAPdfFileIsRefused) {
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  const QByteArray whole = PdfOf("Т", {"лист"});
  // The second case is a real PDF cut in half, so it starts correctly but lacks its end. An intact
  // part goes first in both, so a check of the first part alone would not refuse them.
  for (const QByteArray& broken : {QByteArray("не PDF"), whole.first(whole.size() / 2)})
    EXPECT_THROW(MergePdfParts({whole, broken}, sink), Exception) << broken.size();
}
}  // namespace

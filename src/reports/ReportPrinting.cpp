#include "ReportPrinting.h"

#include "Exceptions.h"
#include "PendingFile.h"
#include "ReportLayout.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
constexpr int kPdfResolution = 300;
constexpr double kMarginMillimetres = 15;
constexpr double kMarginPoints = 7.5;

// The font of the running head and the foot, sized in layout pixels: the painter scales it.
QFont MarginFont() {
  QFont font = ReportFont(kMarginPoints, false);
  font.setPixelSize(qRound(kMarginPoints * kReportLayoutDpi / 72));
  return font;
}

// The running head and the foot of one page, in the band above and below the body.
void PaintMargins(QPainter& painter, const TReport& report, const QRectF& page, double band, int number, int count) {
  painter.save();
  painter.setFont(MarginFont());
  painter.setPen(Qt::darkGray);
  const QRectF head(page.left(), page.top(), page.width(), band * 0.7);
  painter.drawText(head, Qt::AlignLeft | Qt::AlignTop, report.title);
  const QRectF foot(page.left(), page.bottom() - band * 0.7, page.width(), band * 0.7);
  painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("Напечатано %1").arg(report.printed.toString(QStringLiteral("dd.MM.yyyy"))));
  painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Страница %1 из %2").arg(number).arg(count));
  painter.drawLine(QPointF(head.left(), head.bottom()), QPointF(head.right(), head.bottom()));
  painter.drawLine(QPointF(foot.left(), foot.top()), QPointF(foot.right(), foot.top()));
  painter.restore();
}
}  // namespace

int PaintReport(const TReport& report, QPagedPaintDevice& device, const TProgressCallback& progress) {
  // The body is laid out at a fixed resolution with unhinted metrics and scaled to the
  // device, so a preview, a printer and a PDF file break the pages at the same places.
  const double scaleX = device.logicalDpiX() / kReportLayoutDpi;
  const double scaleY = device.logicalDpiY() / kReportLayoutDpi;
  const QRectF page(0, 0, device.width() / scaleX, device.height() / scaleY);
  const double band = QFontMetricsF(MarginFont(), &ReportLayoutDevice()).height() * 2.5;
  const TReportLayout layout(report, QSizeF(page.width(), page.height() - 2 * band));
  const int count = layout.PageCount();
  const auto tell = [&](int done) {
    if (progress && !progress(done, count)) throw EAbort();
  };
  tell(0);

  QPainter painter;
  if (!painter.begin(&device)) throw Exception(QStringLiteral("Не удаётся начать печать отчёта «%1»").arg(report.title));
  painter.scale(scaleX, scaleY);
  for (int i = 0; i < count; ++i) {
    if (i > 0) device.newPage();
    PaintMargins(painter, report, page, band, i + 1, count);
    painter.save();
    painter.translate(0, band);
    layout.PaintPage(painter, i);
    painter.restore();
    tell(i + 1);
  }
  painter.end();
  return count;
}

int SaveReportPdf(const TReport& report, const QString& path, const TProgressCallback& progress) {
  TPendingFile file(path);
  int pages = 0;
  {
    QPdfWriter writer(file.TemporaryPath());
    writer.setResolution(kPdfResolution);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Normfond"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                                     QPageLayout::Millimeter));
    pages = PaintReport(report, writer, progress);
  }
  file.Commit();
  return pages;
}

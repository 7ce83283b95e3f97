#include "ReportPrinting.h"

#include "Exceptions.h"
#include "PendingFile.h"
#include "WholeRows.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {
constexpr int kPdfResolution = 300;
constexpr double kMarginMillimetres = 15;
// Reports are laid out at this resolution and scaled to the device; at a screen's 96 dpi the
// thin table rules would round away.
constexpr double kReportLayoutDpi = 192;
constexpr double kMarginPoints = 7.5;

// The device reports are laid out for: only its resolution matters.
QPaintDevice& LayoutDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(kReportLayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
  }();
  return device;
}

// The font of the running head and the foot, sized in layout pixels: the painter scales it.
QFont MarginFont(const QTextDocument& document) {
  QFont font = document.defaultFont();
  font.setPixelSize(qRound(kMarginPoints * kReportLayoutDpi / 72));
  return font;
}

// The running head and the foot of one page, in the band above and below the body.
void PaintMargins(QPainter& painter, const TReport& report, const QRectF& page, double band, int number, int count) {
  painter.save();
  painter.setFont(MarginFont(*report.document));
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

int PaintReport(const TReport& report, QPagedPaintDevice& device) {
  // The body is laid out at a fixed resolution with unhinted metrics and scaled to the
  // device, so a preview, a printer and a PDF file break the pages at the same places. It is
  // laid out in place: a copy of a long table costs more than the layout itself.
  QTextDocument* body = report.document.get();
  body->setUseDesignMetrics(true);
  body->documentLayout()->setPaintDevice(&LayoutDevice());
  const double scaleX = device.logicalDpiX() / kReportLayoutDpi;
  const double scaleY = device.logicalDpiY() / kReportLayoutDpi;
  const QRectF page(0, 0, device.width() / scaleX, device.height() / scaleY);
  const double band = QFontMetricsF(MarginFont(*report.document), &LayoutDevice()).height() * 2.5;
  const QSizeF bodySize(page.width(), page.height() - 2 * band);
  body->setPageSize(bodySize);
  KeepTableRowsWhole(*body);
  const int count = body->pageCount();

  QPainter painter;
  if (!painter.begin(&device)) throw Exception(QStringLiteral("Не удаётся начать печать отчёта «%1»").arg(report.title));
  painter.scale(scaleX, scaleY);
  for (int i = 0; i < count; ++i) {
    if (i > 0) device.newPage();
    PaintMargins(painter, report, page, band, i + 1, count);
    painter.save();
    const QRectF shown(0, i * bodySize.height(), bodySize.width(), bodySize.height());
    painter.translate(0, band - shown.top());
    painter.setClipRect(shown);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = shown;
    context.palette.setColor(QPalette::Text, Qt::black);
    body->documentLayout()->draw(&painter, context);
    painter.restore();
  }
  painter.end();
  return count;
}

int SaveReportPdf(const TReport& report, const QString& path) {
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
    pages = PaintReport(report, writer);
  }
  file.Commit();
  return pages;
}

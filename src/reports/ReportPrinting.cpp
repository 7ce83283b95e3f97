#include "ReportPrinting.h"

#include "Exceptions.h"
#include "PdfMerge.h"
#include "PendingFile.h"
#include "ReportLayout.h"
#include "RunInParallel.h"
#include "Wording.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {
constexpr int kPdfResolution = 300;
constexpr double kMarginMillimetres = 15;
constexpr double kMarginPoints = 7.5;
// A PDF file of many pages is painted in runs of at least this many pages, and in at most
// this many runs, so that the cores share the pages evenly while the fonts, which each
// run's file embeds anew, stay a small share of the file. The runs depend on the pages
// alone: a report makes the same file on every machine.
constexpr int kPagesARun = 16;
constexpr int kMostRuns = 64;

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

// Where a report's pages lie on a device: its scale from layout pixels, the page in layout
// pixels and the band above and below the body that the head and the foot take.
struct TPageFrame {
  explicit TPageFrame(const QPaintDevice& device)
      : scaleX(device.logicalDpiX() / kReportLayoutDpi),
        scaleY(device.logicalDpiY() / kReportLayoutDpi),
        page(0, 0, device.width() / scaleX, device.height() / scaleY),
        band(QFontMetricsF(MarginFont(), &ReportLayoutDevice()).height() * 2.5) {}
  QSizeF Body() const { return QSizeF(page.width(), page.height() - 2 * band); }

  double scaleX;
  double scaleY;
  QRectF page;
  double band;
};

// Paints the pages [first, end) of `count` on `device`, each after the first on a new sheet,
// calling `painted` after each page; throws Exception when the device cannot be painted on.
void PaintPages(const TReport& report, const TReportLayout& layout, const TPageFrame& frame, QPagedPaintDevice& device,
                int first, int end, const std::function<void()>& painted) {
  QPainter painter;
  if (!painter.begin(&device)) throw Exception(QStringLiteral("Не удаётся начать печать отчёта «%1»").arg(report.title));
  painter.scale(frame.scaleX, frame.scaleY);
  TCellFaces faces;
  for (int i = first; i < end; ++i) {
    if (i > first) device.newPage();
    PaintMargins(painter, report, frame.page, frame.band, i + 1, layout.PageCount());
    painter.save();
    painter.translate(0, frame.band);
    layout.PaintPage(painter, i, faces);
    painter.restore();
    painted();
  }
  painter.end();
}

void SetUpPdfWriter(QPdfWriter& writer, const TReport& report) {
  writer.setResolution(kPdfResolution);
  writer.setTitle(report.title);
  writer.setCreator(QStringLiteral("Normfond"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                                   QPageLayout::Millimeter));
}

// Tells the progress of every page painted, one by one, on the thread that made it.
class TPageTeller {
 public:
  TPageTeller(const TProgressCallback& progress, int count) : progress_(progress), count_(count) {}
  // Tells that no page is painted yet.
  void Start() { Tell(0); }
  // Tells each page after the last told up to `done`.
  void TellUpTo(int done) {
    while (told_ < done) Tell(++told_);
  }
  // True once the progress cancelled (and EAbort was thrown); any thread may ask.
  bool Stopped() const { return stopped_; }

 private:
  void Tell(int done) {
    if (progress_ && !progress_(done, count_)) {
      stopped_ = true;
      throw EAbort();
    }
  }

  const TProgressCallback& progress_;
  int count_;
  int told_ = 0;
  std::atomic<bool> stopped_{false};
};
}  // namespace

int PaintReport(const TReport& report, QPagedPaintDevice& device, const TProgressCallback& progress) {
  // The body is laid out at a fixed resolution with unhinted metrics and scaled to the
  // device, so a preview, a printer and a PDF file break the pages at the same places.
  const TPageFrame frame(device);
  const TReportLayout layout(report, frame.Body());
  const int count = layout.PageCount();
  int done = 0;
  TPageTeller teller(progress, count);
  teller.Start();
  PaintPages(report, layout, frame, device, 0, count, [&] { teller.TellUpTo(++done); });
  return count;
}

int SaveReportPdf(const TReport& report, const QString& path, const TProgressCallback& progress) {
  TPendingFile file(path);
  QBuffer unused;
  QPdfWriter sizing(&unused);
  SetUpPdfWriter(sizing, report);
  const TPageFrame frame(sizing);
  const TReportLayout layout(report, frame.Body(), TCellPainting::FromMeasuredGlyphs);
  const int count = layout.PageCount();
  TPageTeller teller(progress, count);
  teller.Start();

  // Qt's PDF writer spends most of its time shaping, writing and compressing each page on
  // the thread that paints: the pages are painted in runs, each run into a PDF file of its
  // own on the machine's cores, and the runs are joined into one file. This thread tells
  // the progress of the pages painted by all whenever it has painted one of its own.
  const int runs = std::clamp((count + kPagesARun - 1) / kPagesARun, 1, kMostRuns);
  QVector<QByteArray> files(runs);
  QByteArray* const runFiles = files.data();  // each run writes its own, the vector untouched
  std::atomic<int> painted{0};
  const std::thread::id tellingThread = std::this_thread::get_id();
  RunInParallel(size_t(runs), [&](size_t run) {
    if (teller.Stopped()) return;
    QBuffer buffer(&runFiles[run]);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    SetUpPdfWriter(writer, report);
    const int first = int(qint64(count) * qint64(run) / runs), end = int(qint64(count) * qint64(run + 1) / runs);
    PaintPages(report, layout, frame, writer, first, end, [&] {
      const int done = ++painted;
      if (std::this_thread::get_id() == tellingThread) teller.TellUpTo(done);
      if (teller.Stopped()) throw EAbort();
    });
  });
  teller.TellUpTo(count);

  QFile out(file.TemporaryPath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !MergePdfParts(files, out) || !out.flush())
    throw Exception(Worded("Cannot write the file %1: %2", "Не удаётся записать файл %1: %2").arg(path, out.errorString()));
  out.close();
  file.Commit();
  return count;
}

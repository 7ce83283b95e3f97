#pragma once

#include "Progress.h"
#include "Report.h"

#include <QString>

class QPagedPaintDevice;

// Paints `report` on `device` (a PDF writer or a printer, its page layout already set),
// page after page: the report's title as a running head, the body broken into pages
// with table title rows repeated, and at the foot of every page the date of printing and
// "Страница N из M". Breaks the report into pages anew for the page size of `device`, and
// tells `progress` (when given) of each page painted. Returns the number of pages; throws
// Exception when the device cannot be painted on, EAbort when `progress` cancels.
int PaintReport(const TReport& report, QPagedPaintDevice& device, const TProgressCallback& progress = {});

// Writes `report` as an A4 PDF file at `path`, under a temporary name until complete, so
// a failure or a cancel by `progress` (as PaintReport) leaves `path` as it was. Returns the
// number of pages.
int SaveReportPdf(const TReport& report, const QString& path, const TProgressCallback& progress = {});

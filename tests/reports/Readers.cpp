/*
 * Reads XLSX, CSV and PDF files back by running outside programs: Python scripts for the first two
 * and poppler's tools for PDF. The scripts that read sheets and records print JSON, which is then
 * turned into the plain structures the tests compare, while a single XLSX part comes back as raw
 * text. A program that fails is reported as a test failure at once, and the caller still gets a
 * value, usually an empty one, so a test goes on to its own checks.
 */
#include "Readers.h"
#include "RunProgram.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Debian's interpreter, where python3-openpyxl lives (not whatever python3 is first on PATH).
const QString kPython = QStringLiteral("/usr/bin/python3");

// Prints one JSON object for the first sheet. An empty cell is recognised first and a date next,
// and only then does openpyxl's own type letter decide, so dates come out as "date" and not under
// that letter. The workbook is loaded without data_only, so a formula gives its text and not a
// computed value.
const char kXlsxScript[] = R"(
import datetime, json, sys
import openpyxl
from openpyxl.utils import get_column_letter
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = []
for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column):
    cells = []
    for c in row:
        v = c.value
        if v is None: kind, text = 'none', ''
        elif isinstance(v, datetime.datetime): kind, text = 'date', v.isoformat()
        elif c.data_type == 'f': kind, text = 'formula', v
        else: kind, text = c.data_type, str(v)
        cells.append({'type': kind, 'value': text, 'format': c.number_format, 'bold': bool(c.font.b)})
    rows.append(cells)
widths = [sheet.column_dimensions[get_column_letter(i)].width for i in range(1, sheet.max_column + 1)]
print(json.dumps({'title': sheet.title, 'freeze': sheet.freeze_panes, 'filter': sheet.auto_filter.ref,
                  'widths': widths, 'rows': rows}))
)";

// The empty newline setting leaves line breaks inside quoted fields to the csv module, and strict
// makes malformed quoting an error instead of a guess.
const char kCsvScript[] = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f, strict=True))))
)";

const char kZipPartScript[] = R"(
import sys, zipfile
sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))
)";

// The standard output of `program`; a run that fails fails the test and gives nothing.
QString Run(const QString& program, const QStringList& args) {
  const Outcome run = RunProgram(program, args);
  if (run.exitCode != 0) {
    // This failure does not stop the test, so callers must cope with the empty string returned
    // below.
    ADD_FAILURE() << program.toStdString() << " failed: " << run.err.toStdString();
    return {};
  }
  return run.out;
}

// After a failed run the output is empty and parses to a null document, whose object() and array()
// are empty too; the readers then return empty results without further checks.
QJsonDocument RunPython(const char* script, const QString& path) {
  return QJsonDocument::fromJson(Run(kPython, {QStringLiteral("-c"), QString::fromUtf8(script), path}).toUtf8());
}
}  // namespace

TSheet ReadXlsx(const QString& path) {
  const QJsonObject o = RunPython(kXlsxScript, path).object();
  TSheet sheet;
  sheet.title = o.value(QLatin1String("title")).toString();
  // An unfrozen sheet has null here, and toString() turns that into an empty string; the same
  // holds for a sheet without an autofilter.
  sheet.freezePanes = o.value(QLatin1String("freeze")).toString();
  sheet.autoFilter = o.value(QLatin1String("filter")).toString();
  for (const QJsonValue w : o.value(QLatin1String("widths")).toArray()) sheet.widths.append(w.toDouble());
  for (const QJsonValue row : o.value(QLatin1String("rows")).toArray()) {
    QVector<TSheetCell> cells;
    for (const QJsonValue c : row.toArray()) {
      const QJsonObject cell = c.toObject();
      cells.append({cell.value(QLatin1String("type")).toString(), cell.value(QLatin1String("value")).toString(),
                    cell.value(QLatin1String("format")).toString(), cell.value(QLatin1String("bold")).toBool()});
    }
    sheet.rows.append(cells);
  }
  return sheet;
}

QString XlsxPart(const QString& path, const QString& member) {
  return Run(kPython, {QStringLiteral("-c"), QString::fromUtf8(kZipPartScript), path, member});
}

QVector<QStringList> ReadCsv(const QString& path) {
  QVector<QStringList> records;
  for (const QJsonValue record : RunPython(kCsvScript, path).array()) {
    QStringList fields;
    for (const QJsonValue f : record.toArray()) fields.append(f.toString());
    records.append(fields);
  }
  return records;
}

QString PdfText(const QString& path, bool layout) {
  QStringList args;
  if (layout) args << QStringLiteral("-layout");
  // The dash sends the text to standard output instead of a file beside the PDF.
  args << path << QStringLiteral("-");
  const Outcome run = RunProgram(QStringLiteral("/usr/bin/pdftotext"), args);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Checked apart from the exit code, since poppler can complain about a damaged file and still
  // finish with code 0.
  EXPECT_EQ(run.err, QString()) << "poppler finds the file's structure sound";
  return run.out;
}

QByteArray PdfPageImage(const QString& path, int page) {
  QTemporaryDir dir;
  const QString image = dir.filePath(QStringLiteral("page"));
  const QString number = QString::number(page);
  // First and last page are the same number, so one page is drawn. With -singlefile the output is
  // named "page.ppm", with no page number added. The temporary folder goes when the function
  // returns, so the bytes are read before that.
  const Outcome run = RunProgram(QStringLiteral("/usr/bin/pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                 QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                 QStringLiteral("-singlefile"), path, image});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  QFile file(image + QStringLiteral(".ppm"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "page " << page << " of " << path.toStdString();
  return file.readAll();
}

QString PdfTitle(const QString& path) {
  const QString info = Run(QStringLiteral("/usr/bin/pdfinfo"), {path});
  const QString key = QStringLiteral("Title:");
  // Only the label is cut off and the padding trimmed: "Title:   Одна" gives "Одна".
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed();
  return {};
}

QStringList PdfPages(const QString& path, bool layout) {
  QStringList pages = PdfText(path, layout).split(QLatin1Char('\f'));
  // pdftotext ends every page with a form feed, so two pages split into three pieces, the last one
  // empty. Only that one piece is dropped; a blank page before it still counts.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

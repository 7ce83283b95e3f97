#include "CsvExport.h"

#include "CardList.h"
#include "Exceptions.h"
#include "ExportProgress.h"
#include "Wording.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
bool NeedsQuotes(const QString& text) {
  return text.isEmpty() || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
         text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Spreadsheets read a field that starts so as a formula, whatever the quotes around it.
bool LooksLikeFormula(const QString& text) {
  static const QString kStarts = QStringLiteral("=+-@\t\r");
  return !text.isEmpty() && kStarts.contains(text.front());
}

void AppendField(QString& line, const QString& text) {
  if (!NeedsQuotes(text)) {
    line += text;
    return;
  }
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  line += QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The CSV file being written, through a buffer of its own so that each failing write is
// seen with its cause (a full disk, a lost share).
class TCsvFile {
 public:
  TCsvFile(const QString& path, const QString& shownName) : name_(shownName) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail();
    buffer_ = QByteArrayLiteral("\xEF\xBB\xBF");
  }
  ~TCsvFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TCsvFile(const TCsvFile&) = delete;
  TCsvFile& operator=(const TCsvFile&) = delete;

  void WriteLine(const QString& line) {
    buffer_ += (line + QLatin1String("\r\n")).toUtf8();
    if (buffer_.size() >= kBufferSize) Flush();
  }
  // Writes what is left and makes sure the disk holds it.
  void Close() {
    Flush();
    if (::fsync(fd_) != 0) Fail();
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) Fail();
  }

 private:
  static constexpr qsizetype kBufferSize = 64 * 1024;

  void Flush() {
    for (qsizetype written = 0; written < buffer_.size();) {
      const ssize_t n = ::write(fd_, buffer_.constData() + written, size_t(buffer_.size() - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail();
      written += n;
    }
    buffer_.clear();
  }
  [[noreturn]] void Fail() const {
    throw Exception(Worded("Cannot write the file %1: %2", "Не удаётся записать файл %1: %2").arg(name_, QString::fromLocal8Bit(std::strerror(errno))));
  }

  QString name_;
  int fd_ = -1;
  QByteArray buffer_;
};
}  // namespace

void WriteCsv(const TCardList& list, const QString& path, const TProgressCallback& progress, TFormulaTexts texts,
              const QString& shownName) {
  const auto& columns = list.Columns();
  TCsvFile file(path, shownName.isEmpty() ? path : shownName);
  QString line;
  for (int c = 0; c < columns.size(); ++c) {
    if (c > 0) line += QLatin1Char(',');
    AppendField(line, columns[c].caption);
  }
  file.WriteLine(line);
  const int rows = list.RowCount();
  TExportProgress told(progress, rows);
  for (int r = 0; r < rows; ++r) {
    line.clear();
    for (int c = 0; c < columns.size(); ++c) {
      if (c > 0) line += QLatin1Char(',');
      const QVariant value = list.Value(r, c);
      if (!value.isValid()) continue;
      const QString text = DisplayText(value, columns[c].kind);
      const bool neutralise = texts == TFormulaTexts::Neutralised && columns[c].kind == TCellKind::Text;
      AppendField(line, neutralise && LooksLikeFormula(text) ? QLatin1Char('\'') + text : text);
    }
    file.WriteLine(line);
    told.RowDone(r + 1);
  }
  file.Close();
}

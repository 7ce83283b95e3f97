#include "PdfMerge.h"

#include "Exceptions.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <deque>
#include <utility>

namespace {
// The merged file's own objects; every other object is numbered from kFirstCopied on.
constexpr int kInfo = 1;
constexpr int kCatalog = 2;
constexpr int kPageTree = 3;
constexpr int kFirstCopied = 4;

[[noreturn]] void Malformed(const char* what) {
  throw Exception(QStringLiteral("Не удаётся собрать PDF-файл отчёта из частей: %1").arg(QLatin1String(what)));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The indirect references ("N 0 R") of an object's dictionary, in order.
struct TReference {
  qsizetype begin;  // of the number
  qsizetype end;    // after it
  int number;
};

QVector<TReference> ReferencesIn(QByteArrayView dictionary) {
  QVector<TReference> found;
  constexpr QByteArrayView kTail(" 0 R");
  for (qsizetype at = dictionary.indexOf(kTail); at > 0; at = dictionary.indexOf(kTail, at + 1)) {
    const qsizetype after = at + kTail.size();
    if (after < dictionary.size() && !IsBlank(dictionary[after]) && dictionary[after] != ']' && dictionary[after] != '>' &&
        dictionary[after] != '/')
      continue;
    qsizetype begin = at;
    while (begin > 0 && IsDigit(dictionary[begin - 1])) --begin;
    if (begin == at || (begin > 0 && !IsBlank(dictionary[begin - 1]) && dictionary[begin - 1] != '[')) continue;
    found.append({begin, at, dictionary.sliced(begin, at - begin).toInt()});
  }
  return found;
}

// One part as Qt's PDF writer leaves it: where each object lies (found through the
// cross-reference table), its catalogue, its information and its pages in order.
class TPdfPart {
 public:
  explicit TPdfPart(const QByteArray& bytes) : bytes_(bytes) {
    const qsizetype start = bytes_.lastIndexOf("startxref");
    if (start < 0) Malformed("no startxref");
    xref_ = Number(start + 9);
    ReadCrossReferences();
    const qsizetype trailer = bytes_.indexOf("trailer", xref_);
    if (trailer < 0) Malformed("no trailer");
    const QByteArrayView tail = QByteArrayView(bytes_).sliced(trailer);
    root_ = ReferenceAfter(tail, "/Root");
    info_ = ReferenceAfter(tail, "/Info");
    pageTree_ = ReferenceAfter(Body(root_), "/Pages");
    const QByteArrayView tree = Body(pageTree_);
    const qsizetype kids = tree.indexOf("/Kids");
    const qsizetype close = tree.indexOf(']', kids);
    if (kids < 0 || close < 0) Malformed("no page list");
    for (const TReference& page : ReferencesIn(tree.sliced(kids, close + 1 - kids))) {
      if (!Body(page.number).contains("/Type /Page\n")) Malformed("a page is not a page");
      pages_.append(page.number);
    }
  }

  // Everything before the first object: the version line and the binary comment.
  QByteArrayView Head() const { return QByteArrayView(bytes_).first(spans_.first().first); }
  // Object `number` after its "N 0 obj" line, through its "endobj".
  QByteArrayView Body(int number) const {
    const auto found = starts_.constFind(number);
    if (found == starts_.cend()) Malformed("a referenced object is missing");
    const auto span = std::lower_bound(spans_.cbegin(), spans_.cend(), std::make_pair(*found, 0));
    const qsizetype end = span + 1 == spans_.cend() ? xref_ : (span + 1)->first;
    const QByteArrayView object = QByteArrayView(bytes_).sliced(*found, end - *found);
    const qsizetype line = object.indexOf('\n');
    if (line < 0 || !object.startsWith(QByteArray::number(number) + " 0 obj")) Malformed("an object is not where its entry says");
    return object.sliced(line + 1);
  }
  int Root() const { return root_; }
  int Info() const { return info_; }
  int PageTree() const { return pageTree_; }
  const QVector<int>& Pages() const { return pages_; }

 private:
  // The unsigned number that starts after blanks at `at`.
  qint64 Number(qsizetype at) const {
    while (at < bytes_.size() && IsBlank(bytes_[at])) ++at;
    qsizetype end = at;
    while (end < bytes_.size() && IsDigit(bytes_[end])) ++end;
    if (end == at) Malformed("a number is missing");
    return QByteArrayView(bytes_).sliced(at, end - at).toLongLong();
  }

  // The table's subsections: a line "first count", then count entries of 20 bytes each.
  void ReadCrossReferences() {
    if (!QByteArrayView(bytes_).sliced(xref_).startsWith("xref")) Malformed("no xref table");
    qsizetype at = xref_ + 4;
    for (;;) {
      while (at < bytes_.size() && IsBlank(bytes_[at])) ++at;
      if (at >= bytes_.size() || !IsDigit(bytes_[at])) break;
      const qint64 first = Number(at);
      while (IsDigit(bytes_[at])) ++at;
      const qint64 count = Number(at);
      at = bytes_.indexOf('\n', at) + 1;
      if (at <= 0 || at + count * 20 > bytes_.size()) Malformed("a short xref table");
      for (qint64 i = 0; i < count; ++i, at += 20) {
        const qint64 offset = QByteArrayView(bytes_).sliced(at, 10).toLongLong();
        if (bytes_[at + 17] != 'n' || offset <= 0 || offset >= xref_) continue;
        starts_.insert(int(first + i), offset);
        spans_.append({offset, int(first + i)});
      }
    }
    if (spans_.isEmpty()) Malformed("no objects");
    std::sort(spans_.begin(), spans_.end());
  }

  static int ReferenceAfter(QByteArrayView text, QByteArrayView key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) Malformed("a required entry is missing");
    const QVector<TReference> references = ReferencesIn(text.sliced(at + key.size()));
    if (references.isEmpty() || references.first().begin > 1) Malformed("an entry is not a reference");
    return references.first().number;
  }

  const QByteArray& bytes_;
  qsizetype xref_ = 0;
  QHash<int, qsizetype> starts_;              // where each object's "N 0 obj" line starts
  QVector<std::pair<qsizetype, int>> spans_;  // (start, number) by start
  int root_ = 0, info_ = 0, pageTree_ = 0;
  QVector<int> pages_;
};

// The merged file as it is written: its objects' places for the cross-reference table.
class TMergedPdf {
 public:
  explicit TMergedPdf(QIODevice& out) : out_(out) {}

  // Writes on unless a write was refused before.
  void Write(QByteArrayView bytes) {
    if (failed_) return;
    failed_ = out_.write(bytes.data(), bytes.size()) != bytes.size();
    written_ += bytes.size();
  }
  bool Failed() const { return failed_; }
  // Starts object `number`; its body follows through Write.
  void Open(int number) {
    if (number >= offsets_.size()) offsets_.resize(number + 1);
    offsets_[number] = written_;
    Write(QByteArray::number(number) + " 0 obj\n");
  }
  void Finish() {
    const qint64 xref = written_;
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
    for (qsizetype n = 1; n < offsets_.size(); ++n)
      table += QByteArray::number(offsets_[n]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<<\n/Size " + QByteArray::number(offsets_.size()) + "\n/Info " + QByteArray::number(kInfo) +
             " 0 R\n/Root " + QByteArray::number(kCatalog) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    Write(table);
  }

 private:
  QIODevice& out_;
  qint64 written_ = 0;
  bool failed_ = false;
  QVector<qint64> offsets_{0};
};

// An embedded font subset's name starts with a tag of six capitals ("QABCDE+"): the tag is
// made from the descriptor's new number, so each part's subset keeps a name of its own.
void RetagFontName(QByteArray& dictionary, int number) {
  if (!dictionary.contains("/Type /FontDescriptor")) return;
  const qsizetype name = dictionary.indexOf("/FontName /");
  if (name < 0) return;
  const qsizetype tag = name + 11;
  if (tag + 7 > dictionary.size() || dictionary[tag + 6] != '+') return;
  for (int i = 1; i < 6; ++i, number /= 26) dictionary[tag + i] = char('A' + number % 26);
}

// Copies the objects of `part` that its pages use (and, for the first part, those of its
// catalogue) into `merged`, numbered on from `next`; appends the new numbers of its pages.
void CopyPart(const TPdfPart& part, bool first, TMergedPdf& merged, int& next, QVector<int>& pages) {
  QHash<int, int> numbers{{part.PageTree(), kPageTree}};
  std::deque<int> waiting;
  const auto numberOf = [&](int old) {
    const auto found = numbers.constFind(old);
    if (found != numbers.cend()) return *found;
    numbers.insert(old, next);
    waiting.push_back(old);
    return next++;
  };
  if (first) {
    merged.Open(kInfo);
    merged.Write(part.Body(part.Info()));
    numbers.insert(part.Root(), kCatalog);
    waiting.push_back(part.Root());
  }
  for (const int page : part.Pages()) pages.append(numberOf(page));
  while (!waiting.empty()) {
    const int old = waiting.front();
    waiting.pop_front();
    const QByteArrayView body = part.Body(old);
    const qsizetype stream = body.indexOf("stream");
    const QByteArrayView head = stream < 0 ? body : body.first(stream);
    QByteArray dictionary;
    qsizetype copied = 0;
    for (const TReference& reference : ReferencesIn(head)) {
      dictionary += head.sliced(copied, reference.begin - copied);
      dictionary += QByteArray::number(numberOf(reference.number));
      copied = reference.end;
    }
    dictionary += head.sliced(copied);
    const int number = numbers.value(old);
    RetagFontName(dictionary, number);
    merged.Open(number);
    merged.Write(dictionary);
    if (stream >= 0) merged.Write(body.sliced(stream));
  }
}
}  // namespace

bool MergePdfParts(const QVector<QByteArray>& parts, QIODevice& out) {
  if (parts.isEmpty()) Malformed("no parts");
  TMergedPdf merged(out);
  QVector<int> pages;
  int next = kFirstCopied;
  for (qsizetype p = 0; p < parts.size(); ++p) {
    const TPdfPart part(parts[p]);
    if (p == 0) merged.Write(part.Head());
    CopyPart(part, p == 0, merged, next, pages);
  }
  merged.Open(kPageTree);
  QByteArray tree = "<<\n/Type /Pages\n/Kids \n[\n";
  for (const int page : pages) tree += QByteArray::number(page) + " 0 R\n";
  tree += "]\n/Count " + QByteArray::number(pages.size()) + "\n/ProcSet [/PDF /Text /ImageB /ImageC]\n>>\nendobj\n";
  merged.Write(tree);
  merged.Finish();
  return !merged.Failed();
}

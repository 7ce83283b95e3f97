/*
 * Reads a Jet file page by page and finds rows within a page. RowBytes asks Page for the page and
 * Row for the place, then copies the bytes out. One page is kept at a time, so a reference from
 * Page holds its content only until another page is asked for.
 */
#include "JetPages.h"

#include "Exceptions.h"
#include "Wording.h"

namespace {
constexpr uint32_t kDeletedMark = 0x8000;
constexpr uint32_t kOverflowMark = 0x4000;
constexpr uint32_t kOffsetBits = 0x1FFF;
}  // namespace

TJetPages::TJetPages(const QString& path, int pageSize, bool jet4, std::stop_token stop)
    : path_(path), file_(path), size_(pageSize), jet4_(jet4), stop_(std::move(stop)) {
  if (!file_.open(QIODevice::ReadOnly))
    throw EDatabaseError(Worded("Cannot read '%1': %2", "Не удаётся прочитать «%1»: %2").arg(path, file_.errorString()));
  // Capped below UINT32_MAX, which stands for no page in current_ and so must never pass as a page
  // number.
  count_ = static_cast<uint32_t>(std::min<qint64>(file_.size() / pageSize, UINT32_MAX - 1));
}

void TJetPages::Damaged(const QString& what) const {
  throw EDatabaseError(Worded("'%1' is damaged or cut short: %2", "«%1» повреждён или обрезан: %2").arg(path_, what));
}

const QByteArray& TJetPages::Page(uint32_t number) {
  if (stop_.stop_requested()) throw EAbort();
  if (number == current_) return page_;
  if (number >= count_) Damaged(QStringLiteral("it names page %1 and holds only %2 pages").arg(number).arg(count_));
  // Forgets the old page first, so that a failed read does not leave a broken page_ to be returned
  // later.
  current_ = UINT32_MAX;
  if (!file_.seek(qint64(number) * size_)) Damaged(QStringLiteral("page %1 cannot be reached").arg(number));
  page_ = file_.read(size_);
  if (page_.size() != size_)
    throw EDatabaseError(QStringLiteral("Cannot read page %1 of '%2': %3").arg(number).arg(path_, file_.errorString()));
  current_ = number;
  return page_;
}

int TJetPages::RowCount(const QByteArray& page) const { return static_cast<int>(JetWord(page, jet4_ ? 12 : 8)); }

TJetRowEntry TJetPages::Row(const QByteArray& page, uint32_t number, int row) const {
  const int table = jet4_ ? 14 : 10;
  const int rows = RowCount(page);
  const int firstRow = table + 2 * rows;
  if (row < 0 || row >= rows || firstRow > size_)
    Damaged(QStringLiteral("page %1 holds no row %2").arg(number).arg(row));
  const uint32_t entry = JetWord(page, table + 2 * row);
  TJetRowEntry r;
  r.start = static_cast<int>(entry & kOffsetBits);
  // Rows fill the page from its end: in 4096 bytes, starts of 4000 and 3900 give row 0 as 4000 to
  // 4096 and row 1 as 3900 to 4000.
  r.end = row == 0 ? size_ : static_cast<int>(JetWord(page, table + 2 * (row - 1)) & kOffsetBits);
  r.deleted = entry & kDeletedMark;
  r.overflow = entry & kOverflowMark;
  r.inside = r.start >= firstRow && r.end <= size_ && r.start < r.end;
  if (!r.deleted && !r.inside) Damaged(QStringLiteral("row %1 of page %2 lies outside its place").arg(row).arg(number));
  return r;
}

QByteArray TJetPages::RowBytes(uint32_t pageRow) {
  const uint32_t number = pageRow >> 8;
  const QByteArray& page = Page(number);
  const TJetRowEntry r = Row(page, number, static_cast<int>(pageRow & 0xFF));
  // Row lets a deleted row with a bad place through, so it is caught here.
  if (!r.inside) Damaged(QStringLiteral("row %1 of page %2 lies outside its place").arg(pageRow & 0xFF).arg(number));
  return page.mid(r.start, r.end - r.start);
}

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringView>

#include <algorithm>

// The bytes of the exported list's cells, appended to a buffer that grows without
// a Qt text of its own for each cell.

// Makes room in `out` for `more` bytes after its end, growing it by at least half.
inline void Reserve(QByteArray& out, qsizetype more) {
  const qsizetype need = out.size() + more;
  if (out.capacity() < need) out.reserve(std::max(need, out.capacity() + out.capacity() / 2));
}

// Appends the UTF-8 of `text` to `out` (the bytes QString::toUtf8 gives) in one pass, each
// ASCII character c written by `ascii(c, p)`, which writes at most `widest` bytes at p and
// returns where they end: so a format's quoting or escaping goes with the encoding.
template <typename Ascii>
void AppendUtf8(QStringView text, QByteArray& out, qsizetype widest, const Ascii& ascii) {
  const qsizetype at = out.size();
  const qsizetype most = std::max<qsizetype>(widest, 3) * text.size();
  Reserve(out, most);
  out.resize(at + most);
  char* p = out.data() + at;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      p = ascii(char(u), p);
    } else if (u < 0x800) {
      *p++ = char(0xC0 | (u >> 6));
      *p++ = char(0x80 | (u & 0x3F));
    } else if (!QChar::isSurrogate(u)) {
      *p++ = char(0xE0 | (u >> 12));
      *p++ = char(0x80 | ((u >> 6) & 0x3F));
      *p++ = char(0x80 | (u & 0x3F));
    } else {
      // Characters outside the basic plane, and halves of one, are rare: Qt encodes them.
      const QByteArray utf8 = text.toUtf8();
      const qsizetype room = std::max<qsizetype>(widest, 1) * utf8.size();
      out.resize(at);
      Reserve(out, room);
      out.resize(at + room);
      p = out.data() + at;
      for (const char b : utf8) p = static_cast<unsigned char>(b) < 0x80 ? ascii(b, p) : (*p = b, p + 1);
      break;
    }
  }
  out.resize(p - out.data());
}

// Appends the UTF-8 of `text` to `out`: the bytes QString::toUtf8 gives.
void AppendUtf8(QStringView text, QByteArray& out);
// Appends `value` as FormatDateTime shows it, in UTF-8.
void AppendDateText(const QDateTime& value, QByteArray& out);
// Appends the decimal digits of `number`.
void AppendNumber(qint64 number, QByteArray& out);

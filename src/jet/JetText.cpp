/*
 * Decodes stored text bytes into QString, either by a hand-written loop for two-byte and
 * compressed text or through an iconv handle for a named code page. Both return nothing instead of
 * a partial text. The constructor opens the handle or throws, so Decode and the destructor work on
 * an open one.
 */
#include "JetText.h"

#include "Exceptions.h"
#include "Wording.h"

#include <iconv.h>

namespace {
iconv_t Converter(void* handle) { return static_cast<iconv_t>(handle); }

// iconv's name for a code page given as a bare number.
QByteArray IconvName(const QString& name) {
  // "1251" becomes "CP1251"; "windows-1251" is not a number and passes unchanged.
  bool number = false;
  name.toInt(&number);
  return (number ? QStringLiteral("CP") + name : name).toLatin1();
}
}  // namespace

std::optional<QString> DecodeJet4Text(QByteArrayView bytes) {
  const auto byte = [&](qsizetype i) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[i])); };
  const bool compressed = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
  // Written in place: a text never has more characters than its bytes.
  QString text(bytes.size(), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  qsizetype length = 0;
  bool oneByte = compressed;
  for (qsizetype i = compressed ? 2 : 0; i < bytes.size();) {
    // After the marker, 41 00 10 04 00 42 reads as A, a switch, U+0410, a switch back, then B.
    if (compressed && byte(i) == 0) {
      oneByte = !oneByte;
      ++i;
    } else if (oneByte) {
      out[length++] = byte(i++);
    } else if (i + 1 < bytes.size()) {
      out[length++] = static_cast<char16_t>(byte(i) | byte(i + 1) << 8);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  text.truncate(length);
  return text;
}

TCodePage::TCodePage(const QString& name) : name_(name) {
  const iconv_t converter = iconv_open("UTF-16LE", IconvName(name).constData());
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw Exception(Worded("the code page '%1' is not known to this system", "кодовая страница «%1» этой системе не известна").arg(name));
  converter_ = converter;
}

TCodePage::~TCodePage() { iconv_close(Converter(converter_)); }

std::optional<QString> TCodePage::Decode(QByteArrayView bytes) const {
  // The null call resets the conversion state, which an earlier failed Decode may have left
  // midway.
  iconv(Converter(converter_), nullptr, nullptr, nullptr, nullptr);
  QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
  char* inPtr = const_cast<char*>(bytes.data());  // iconv only reads its input
  size_t inLeft = static_cast<size_t>(bytes.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  if (iconv(Converter(converter_), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
  // Three bytes get a 16-byte buffer; if 10 are left, 6 were written, which is 3 characters.
  const qsizetype written = out.size() - static_cast<qsizetype>(outLeft);
  return QString(reinterpret_cast<const QChar*>(out.constData()), written / 2);
}

#include "ZipArchive.h"

#include "Exceptions.h"
#include "OutputFile.h"
#include "Wording.h"

#include <zlib.h>

#include <limits>

namespace {
// The fields of a header, little-endian.
void Put16(QByteArray& out, quint32 value) {
  out += char(value & 0xFF);
  out += char((value >> 8) & 0xFF);
}
void Put32(QByteArray& out, quint32 value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

constexpr quint32 kLocalHeader = 0x04034b50, kCentralHeader = 0x02014b50, kDirectoryEnd = 0x06054b50;
constexpr quint32 kVersion = 20;    // 2.0: deflate
constexpr quint32 kDeflated = 8;
constexpr quint32 kDate = 0x0021;   // 1980-01-01, the earliest a ZIP file dates; no time of day
constexpr int kLevel = 5;
// Where a local header holds the CRC and the two sizes.
constexpr qint64 kCrcAt = 14;

// The time and date fields and the compression method of a header, as every file of the archive has them.
void PutMethodAndDate(QByteArray& out) {
  Put16(out, 0);  // flags
  Put16(out, kDeflated);
  Put16(out, 0);  // time
  Put16(out, kDate);
}

// Hands the deflate stream the output it needs, as long as it asks.
void DeflateAll(z_stream& stream, int flush, QByteArray& out) {
  do {
    const qsizetype at = out.size();
    const qsizetype room = qsizetype(deflateBound(&stream, stream.avail_in)) + 64;
    out.resize(at + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    stream.avail_out = uInt(room);
    deflate(&stream, flush);
    out.resize(at + room - qsizetype(stream.avail_out));
  } while (stream.avail_out == 0 || stream.avail_in > 0);
}
}  // namespace

TDeflatedPiece Deflate(const QByteArray& plain, bool last) {
  TDeflatedPiece piece;
  piece.plainSize = plain.size();
  piece.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(plain.constData()), size_t(plain.size())));
  z_stream stream{};
  // Raw deflate (no zlib header), as a ZIP file holds it, at the level below zlib's usual
  // 6: a sheet's XML compresses some 4% larger in three quarters of the time.
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
  stream.avail_in = uInt(plain.size());
  // A piece that is not the last ends on a byte with an empty stored block, so the next
  // piece's blocks follow it as they stand.
  DeflateAll(stream, last ? Z_FINISH : Z_SYNC_FLUSH, piece.bytes);
  deflateEnd(&stream);
  return piece;
}

void TZipArchive::Add(const char* name, const QByteArray& content) {
  Begin(name);
  Append(Deflate(content, true));
  End();
}

void TZipArchive::Begin(const char* name) {
  TEntry entry;
  entry.name = name;
  entry.offset = file_.Size();
  QByteArray header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  PutMethodAndDate(header);
  Put32(header, 0);  // CRC and sizes, written when the file ends
  Put32(header, 0);
  Put32(header, 0);
  Put16(header, quint32(entry.name.size()));
  Put16(header, 0);  // extra field
  header += entry.name;
  file_.Write(header);
  entries_.append(entry);
}

void TZipArchive::Append(const TDeflatedPiece& piece) {
  TEntry& entry = entries_.last();
  entry.crc = quint32(crc32_combine(entry.crc, piece.crc, z_off_t(piece.plainSize)));
  entry.packedSize += piece.bytes.size();
  entry.plainSize += piece.plainSize;
  file_.Write(piece.bytes);
}

void TZipArchive::End() {
  const TEntry& entry = entries_.last();
  QByteArray sizes;
  Put32(sizes, entry.crc);
  Put32(sizes, Narrow(entry.packedSize));
  Put32(sizes, Narrow(entry.plainSize));
  file_.Overwrite(entry.offset + kCrcAt, sizes);
}

void TZipArchive::Finish() {
  const qint64 directoryAt = file_.Size();
  QByteArray directory;
  for (const TEntry& entry : entries_) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersion);  // made by: MS-DOS attributes
    Put16(directory, kVersion);
    PutMethodAndDate(directory);
    Put32(directory, entry.crc);
    Put32(directory, Narrow(entry.packedSize));
    Put32(directory, Narrow(entry.plainSize));
    Put16(directory, quint32(entry.name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, Narrow(entry.offset));
    directory += entry.name;
  }
  const qsizetype directorySize = directory.size();
  Put32(directory, kDirectoryEnd);
  Put16(directory, 0);  // this disk
  Put16(directory, 0);  // the directory's disk
  Put16(directory, quint32(entries_.size()));
  Put16(directory, quint32(entries_.size()));
  Put32(directory, Narrow(directorySize));
  Put32(directory, Narrow(directoryAt));
  Put16(directory, 0);  // comment
  file_.Write(directory);
}

quint32 TZipArchive::Narrow(qint64 size) const {
  if (size > std::numeric_limits<quint32>::max())
    throw Exception(Worded("The workbook is too large to be written (over 4 GB)", "Книга слишком велика для записи (больше 4 ГБ)"));
  return quint32(size);
}

#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// A Jet 4 text as stored: UTF-16LE, or after the marker FF FE in the compressed form, where
// a zero byte switches between runs of one byte per character (the character's low byte,
// its high byte zero) and runs of two. Nothing when the bytes end inside a character.
std::optional<QString> DecodeJet4Text(QByteArrayView bytes);

// A Windows code page in which Jet 3 stores its texts ("CP1251", "1251", "windows-1251").
class TCodePage {
 public:
  // Throws Exception when the system knows no such code page.
  explicit TCodePage(const QString& name);
  ~TCodePage();
  TCodePage(const TCodePage&) = delete;
  TCodePage& operator=(const TCodePage&) = delete;

  // The name as given.
  const QString& Name() const { return name_; }
  // The text `bytes` spell in this code page; nothing when a byte stands for no character.
  std::optional<QString> Decode(QByteArrayView bytes) const;

 private:
  QString name_;
  void* converter_;
};

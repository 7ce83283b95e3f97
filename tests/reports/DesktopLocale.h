#pragma once

#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// For its lifetime, the process runs under the desktop locale `name` ("ru_RU.UTF-8"), as the
// program does when started on such a desktop: the C library's locale (every category, as the
// toolkit sets it from LANG) and the toolkit's default locale. Where the system lacks the
// locale, it is made in a folder of the test's own with localedef. Ok() tells whether the
// locale is in force.
class TDesktopLocale {
 public:
  explicit TDesktopLocale(const QString& name);
  ~TDesktopLocale();
  TDesktopLocale(const TDesktopLocale&) = delete;
  TDesktopLocale& operator=(const TDesktopLocale&) = delete;

  bool Ok() const { return ok_; }

 private:
  bool MakeLocally(const QString& name);

  QByteArray previous_;
  QLocale previousDefault_;
  std::unique_ptr<QTemporaryDir> made_;
  bool ok_ = false;
};

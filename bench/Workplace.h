#pragma once

#include "Generator.h"

#include <QString>

// The benchmark's working folder: Data/Baza.dat with a generated card index and Data/data.dm
// with the benchmark's account. The folder is kept between runs and made again only when
// its database is missing or holds other row counts; while the object lives the process
// works in it.
class Workplace {
 public:
  // Uses (or makes) the folder for `size` under `root`; throws Exception when it cannot.
  Workplace(const QString& root, const CardIndexSize& size);
  Workplace(const Workplace&) = delete;
  Workplace& operator=(const Workplace&) = delete;

  // The working folder.
  const QString& Dir() const { return dir_; }
  // Absolute path of Data/Baza.dat.
  QString DatabasePath() const;
  // The size of the database file in bytes.
  qint64 DatabaseBytes() const;
  // The connection string of every data set: the account and its password, so no login is asked.
  static QString ConnectionString();
  // Seconds spent generating in this run; 0 when the kept folder was used.
  double GenerationSeconds() const { return generationSeconds_; }

 private:
  void Make(const CardIndexSize& size);

  QString dir_;
  double generationSeconds_ = 0;
};

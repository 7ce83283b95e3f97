#pragma once

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

#include <cstring>

// The options every benchmark over the kept card index takes: --scale=F (the card index's
// size as a fraction of 100,000 cards) and --workdir=DIR (where it is kept).
struct ScaleOption {
  double scale = 1;
  QString workdir;

  // Takes `argument` when it is one of the two; false for any other.
  bool Take(const char* argument) {
    if (std::strncmp(argument, "--scale=", 8) == 0) scale = QByteArray(argument + 8).toDouble();
    else if (std::strncmp(argument, "--workdir=", 10) == 0) workdir = QString::fromLocal8Bit(argument + 10);
    else return false;
    return true;
  }
  // Throws Exception for a scale outside (0, 1].
  void Check() const {
    if (!(scale > 0 && scale <= 1)) throw Exception(QStringLiteral("--scale takes a fraction above 0 and at most 1"));
  }
};

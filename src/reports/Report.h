#pragma once

#include <QDate>
#include <QString>
#include <QTextDocument>
#include <memory>

// A printable report: its title (the running head of every page and the name proposed
// for its file), its body as a rich-text document, and the date it was made, which every
// page shows beside its number. Owns its document.
struct TReport {
  QString title;
  std::unique_ptr<QTextDocument> document;
  QDate printed;
};

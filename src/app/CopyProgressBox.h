#pragma once

#include "Backup.h"

#include <QProgressDialog>
#include <QString>

// The progress box of a copy of the card index (a backup, a restore): modal, titled
// `caption`, shown only when the copy takes a moment, with a "Стоп" button that stops it.
class TCopyProgressBox {
 public:
  // `name` is the box's object name.
  TCopyProgressBox(const QString& caption, const QString& label, const QString& name);
  // Tells the box the pages copied through the application's interaction; false once the
  // user stopped the copy. Valid while the box lives.
  TCopyProgress Callback();
  // Takes the box down once the copy is done.
  void Close() { dialog_.close(); }

 private:
  QProgressDialog dialog_;
};

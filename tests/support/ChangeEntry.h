#pragma once

#include "ChangeHistory.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

// One entry of the table of changes as a test reads it back.
struct ChangeEntry {
  QString table{};
  qlonglong key = 0;
  QVariant card{};
  QString kind{};
  QString account{};
  QString workstation{};
  QDateTime time{};
  QVector<TColumnChange> changes{};

  // The change of `column`; fails the test when the entry has none.
  TColumnChange Of(const QString& column) const {
    for (const TColumnChange& c : changes)
      if (c.column == column) return c;
    ADD_FAILURE() << "no change of " << column.toStdString();
    return {};
  }
  // The columns changed, in their order.
  QStringList Columns() const {
    QStringList names;
    for (const TColumnChange& c : changes) names << c.column;
    return names;
  }
};

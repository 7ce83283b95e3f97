#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the user wants a file saved: the chosen path and which of the offered kinds of
// file was chosen (an index into the filters).
struct TSaveTarget {
  QString path;
  int filter = 0;
};

// Asks through the application's interaction where to save a file, proposing `proposedName`
// in the user's documents folder and offering `filters` ("Книга Excel (*.xlsx)", ...; a
// name typed without suffix gets the chosen filter's). When the file exists, asks whether to
// replace it. Nothing when the user cancels either question.
std::optional<TSaveTarget> AskSaveTarget(const QString& caption, const QString& proposedName, const QStringList& filters);

// "`stem` yyyy-MM-dd.`suffix`" for today, with the characters a file name cannot hold replaced.
QString DatedFileName(const QString& stem, const QString& suffix);

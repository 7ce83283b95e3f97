#pragma once

#include <QString>

// Adds the table of changes to the card index file that `connectionString` names when the
// file lacks it and this process may write it, so that the program records its changes from
// then on; a card index it may only read is left as it is, browsed without a history. A
// card index on a server is left to `normfond-admin upgrade`, as its clerks may not make
// tables. Throws EDatabaseError when a writable file cannot take the table.
void AddHistoryTableWhereWritable(const QString& connectionString);

#pragma once

#include <QString>

// `identifier` (a table or column name) quoted for SQL text: in double quotes, its own
// double quotes doubled, so no name can end the identifier early.
QString SqlIdentifier(const QString& identifier);

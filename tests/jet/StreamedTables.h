#pragma once

#include "JetImport.h"

// The tables `import` streams, each table's batches joined: what the writing is given.
QVector<TImportTable> StreamedTables(const TJetImport& import);

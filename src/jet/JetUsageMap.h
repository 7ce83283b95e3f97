#pragma once

#include "JetPages.h"

#include <QVector>

// The pages the usage map in row `mapRow` (page number times 256 plus row) marks, in
// ascending order: a map in the row itself (a first page and a bit per page after it), or
// a list of map pages that each hold a bit per page of their stretch of the file. Throws
// EDatabaseError when the map is damaged or marks a page past the end of the file.
QVector<uint32_t> JetUsedPages(TJetPages& pages, uint32_t mapRow);

#pragma once

#include "CardIndexData.h"

// Exports the list of `data` to a file the user names (an XLSX workbook or a CSV file,
// proposed in the documents folder with today's date), asking before it replaces a file,
// with a progress the user can cancel; a cancel leaves no file and shows nothing.
void ExportListInteractively(const TCardIndexData& data);

#pragma once

#include "Report.h"

// Shows `report` in the print preview (through the application's interaction), from which
// the user prints it on one of the system's printers or saves it as PDF; returns when the
// preview is closed.
void PreviewReport(const TReport& report);

#pragma once

#include "Report.h"

// Shows `report` in the print preview (through the application's interaction), from which
// the user prints it on one of the system's printers or saves it as PDF; returns when the
// preview is closed. Painting its pages and saving them show a progress box once they take a
// while, whose "Отмена" stops them: a cancelled save leaves no file and says nothing.
void PreviewReport(const TReport& report);

#pragma once

#include "Credentials.h"
#include "ListExport.h"

#include <QString>

// What the command line asks for when it exports the list or prints a report of the card
// index in the working folder `dir` (its Data/Baza.dat and Data/data.dm), opened with the
// account `account` as the program opens it.
struct TFolderOutput {
  QString dir;
  TCredentials account;
  QString out;         // the file to write
  QString filter;      // show only the cards whose designation contains it (% and * match any run); empty: all
  QString format;      // export: "xlsx" or "csv"; empty: taken from the suffix of `out`
  QString reportName;  // report: card, register, list or expiring
  QString card;        // card and register: the designation of the card; empty: the first shown
  int days = 90;       // expiring: how many days ahead
  bool raw = false;    // export: formula-like texts of a CSV file as stored
};

// Exports the shown list to `out` (see ExportList). Throws Exception (EDatabaseError when
// the card index cannot be opened).
TExportOutcome ExportFromFolder(const TFolderOutput& request);

// Writes the report `reportName` to `out` as PDF; returns the number of pages. Makes the
// offscreen Qt GUI application that painting needs when the process has none. Throws
// Exception as ExportFromFolder does.
int ReportFromFolder(const TFolderOutput& request);

#pragma once

#include <QString>

class QProgressDialog;

// Makes `progress` the program's window for a long job: named `objectName`, captioned
// `caption`, holding the whole program until the job ends, shown only once the job has
// taken a moment, and kept up at its maximum until it is closed.
void SetUpProgressWindow(QProgressDialog& progress, const QString& objectName, const QString& caption);

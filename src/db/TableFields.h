#pragma once

#include <QString>

class TDataSet;

// Declares on `dataSet` the fields of table `table` as the program declares them, in their
// order, with their sizes and captions, and sets the data set's table name.
void DeclareTableFields(TDataSet* dataSet, const QString& table);

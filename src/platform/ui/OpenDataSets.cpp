/*
 * Passes the list to OpenDataSetsInParallel with a callback that reports the current exception
 * through HandleCurrentException.
 */
#include "OpenDataSets.h"

#include "Application.h"
#include "OpenDataSetsInParallel.h"

void OpenDataSets(std::initializer_list<TDataSet*> dataSets) {
  OpenDataSetsInParallel(dataSets, [](TDataSet*) { HandleCurrentException(); });
}

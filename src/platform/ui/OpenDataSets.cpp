#include "OpenDataSets.h"

#include "Application.h"
#include "Credentials.h"
#include "DataSet.h"

void OpenDataSets(std::initializer_list<TDataSet*> dataSets) {
  for (TDataSet* dataSet : dataSets) {
    try {
      dataSet->Open();
    } catch (const ELoginCancelled&) {
      throw;
    } catch (...) {
      HandleCurrentException();
    }
  }
}

#include "CardIndexMemory.h"

#include "ProcessMemory.h"

CardIndexMemory CardIndexMemory::OpenAndMeasure(CardIndexDataSets& index, qint64 fileBytes) {
  CardIndexMemory m;
  m.fileBytes = fileBytes;
  const bool peakReset = processmemory::ResetPeak();
  const qint64 before = processmemory::Resident();
  index.Open();
  m.openedResident = processmemory::Resident() - before;
  if (peakReset) m.openedPeak = processmemory::Peak() - before;
  TADOTable& cards = *index.cards;
  cards.SetFilter(QStringLiteral("Opisanie_GOST like '%безопасн%'"));
  cards.SetFiltered(true);
  cards.SetFilter(QStringLiteral("Name_GOST like '%12.1%'"));
  cards.SetFiltered(false);
  m.filteredResident = processmemory::Resident() - before;
  if (peakReset) m.filteredPeak = processmemory::Peak() - before;
  return m;
}

/*
 * Measures growth as differences from one resident reading taken just before Open(), so memory the
 * process already held is left out of both stages.
 */
#include "CardIndexMemory.h"

#include "Keystrokes.h"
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
  cards.SetFilter(WindowFilter(kTitle.field, kTitle.longer));
  cards.SetFiltered(true);
  // Filtering is still on here, so this replaces the title's filter and the designation column
  // gets filtered too.
  cards.SetFilter(WindowFilter(kDesignation.field, kDesignation.longer));
  cards.SetFiltered(false);
  m.filteredResident = processmemory::Resident() - before;
  if (peakReset) m.filteredPeak = processmemory::Peak() - before;
  return m;
}

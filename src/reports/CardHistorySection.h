#pragma once

#include "CardIndexData.h"
#include "ReportWriter.h"

// The last section of the card report: the history of the current card (its own changes
// and those of its amendments and issued copies), newest first, one row a change with its
// local time, account, workstation and what it did, as the history window shows it; or a
// line saying that none is recorded, or that the card index keeps no history. Reads the
// table of changes on a connection of its own; throws EDatabaseError when it cannot.
void CardHistorySection(TReportWriter& w, const TCardIndexData& data);

#pragma once

#include "ImportWriter.h"

// The batches `tables` hands over, made on a thread of their own up to a few batches ahead
// of the writing and handed to `write` on the caller's thread in the order made, so that
// reading the old file and writing the new one go on side by side. What `tables` throws
// reaches the caller after the batches made before it; when `write` throws, the making
// stops at its next batch and the throw goes on once the thread has ended.
TImportStream StreamAhead(TImportStream tables);

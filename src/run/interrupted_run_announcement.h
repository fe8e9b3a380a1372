#ifndef BRIM_RUN_INTERRUPTED_RUN_ANNOUNCEMENT_H
#define BRIM_RUN_INTERRUPTED_RUN_ANNOUNCEMENT_H

#include "common/run_record.h"
#include "common/run_record_notice.h"

class BuildManager;

// Whether `catalogue` (as loaded, before any release filter) holds the
// recorded release of the recorded product.
RecordedRelease recordedReleaseIn(const BuildManager& catalogue, const RunRecord::Product& product);

// Says on the console and in the log, one line for each product an interrupted
// run left (runrecord::foundAtStart), how the entry is finished or closed with
// `catalogue`; a null catalogue (a run that loads none, or could not) names
// both ways. Nothing here throws but allocation.
void announceInterruptedRuns(const BuildManager* catalogue);

#endif

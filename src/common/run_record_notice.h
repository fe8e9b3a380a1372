#ifndef BRIM_COMMON_RUN_RECORD_NOTICE_H
#define BRIM_COMMON_RUN_RECORD_NOTICE_H

#include <string>

#include "common/run_record.h"

// Whether the catalogue a run loaded offers the recorded product's release,
// which decides how the operator can close the entry.
enum class RecordedRelease {
    offered,    // asking for it again finishes the interrupted run
    notOffered, // another release of the product or its removal closes the entry
    unknown,    // no catalogue loaded yet: both ways are named
};

// The operator's notice of a product an interrupted run left: which product and
// release it was changing and the last step it completed (a token of
// runrecord::lastStepToken), in the catalogue's language, and how the entry is
// closed. The record's values come escaped (printableText).
std::string interruptedRunNotice(const std::string& productId, const std::string& releaseId,
                                 const std::string& lastStep, RecordedRelease release = RecordedRelease::offered);
std::string interruptedRunNotice(const RunRecord::Product& product,
                                 RecordedRelease release = RecordedRelease::offered);
// The same for a product whose installation in this run ended without success
// (runrecord::unfinishedHere): that installation did not finish.
std::string unfinishedRunNotice(const std::string& productId, const std::string& releaseId,
                                const std::string& lastStep);

#endif

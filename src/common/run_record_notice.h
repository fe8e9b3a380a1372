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
// release it was changing, the last step it completed (a token of
// runrecord::lastStepToken), how the entry is closed, and the changes the entry
// holds by kind ("the removal of web"), in the catalogue's language. The
// record's values come escaped (printableText). Only the entry's id, release
// and component lists are read when `lastStep` is given.
std::string interruptedRunNotice(const RunRecord::Product& entry, const std::string& lastStep,
                                 RecordedRelease release = RecordedRelease::offered);
std::string interruptedRunNotice(const RunRecord::Product& entry,
                                 RecordedRelease release = RecordedRelease::offered);
// The same for a product whose installation in this run ended without success
// (runrecord::unfinishedHere): that installation did not finish.
std::string unfinishedRunNotice(const RunRecord::Product& entry, const std::string& lastStep);

// The entry's changes alone, kinds in the record's order (install, upgrade,
// remove), e.g. "the installation of base, web; the removal of mail"; empty
// when the entry names no component.
std::string recordedChangesText(const RunRecord::Product& entry);

#endif

#ifndef BRIM_COMMON_RUN_RECORD_NOTICE_H
#define BRIM_COMMON_RUN_RECORD_NOTICE_H

#include <string>

#include "common/run_record.h"

// The operator's notice of a product an interrupted run left: which product and
// release it was changing and the last step it completed (a token of
// runrecord::lastStepToken), in the catalogue's language. The record's values
// come escaped (printableText).
std::string interruptedRunNotice(const std::string& productId, const std::string& releaseId,
                                 const std::string& lastStep);
std::string interruptedRunNotice(const RunRecord::Product& product);

#endif

#ifndef BRIM_WEBFRONT_EXAMINE_ANSWER_H
#define BRIM_WEBFRONT_EXAMINE_ANSWER_H

#include <string>

#include "webfront/page_values.h"

class TiXmlElement;

// The examine page's parts: the issues that the components' examination
// found ("get_pre_examine"), and the operator's answer ("set_pre_examine").
//
// Plain functions; the calling thread only (they read the process's message
// catalogue). An "error" element holding more than one text node is
// `tinybind::err`; nothing else is thrown but std::bad_alloc.
namespace webfront {

// The "msg-warning" box listing each "warning" of the first "warnings" under
// `examine` (null: none): its name, then its "error" text with line breaks
// kept and web addresses linked; both escaped. The box is written even empty.
std::string examineIssues(TiXmlElement* examine);

// "examine_answer", "status" and, after a refusal ("warning"), the request to
// tick the box, "must_checked_errmsg".
void setExamineValues(TiXmlElement* examine, const std::string& status, PageValues& values);

// Only "strong_yes" reading exactly "true" goes on regardless.
bool ignoresIssues(const std::string& formBody);

// The "set_pre_examine" request, compact, followed by a newline.
std::string setPreExamineRequest(bool ignore);

} // namespace webfront

#endif

#ifndef BRIM_WEBFRONT_INTERRUPTED_RUN_ELEMENT_H
#define BRIM_WEBFRONT_INTERRUPTED_RUN_ELEMENT_H

#include <string>

class TiXmlElement;

// The operator's notice (plain text) of the "interrupted_run" element the
// backend puts in a product of its releases answer: empty when the product
// has none or it lacks the product id, release id or last step. An element
// marked did_not_finish="true" (an installation of this session that failed
// or was stopped) is told as one that did not finish. Its children name the
// entry's changes (common/run_record_changes_xml.h), which the notice names
// too. When the product lists its releases and the recorded one is not among
// them, the notice says this source does not offer it. The calling
// thread only (it reads the process's message catalogue); nothing thrown but
// std::bad_alloc.
namespace webfront {

std::string interruptedRunNoticeOf(const TiXmlElement& product);

} // namespace webfront

#endif

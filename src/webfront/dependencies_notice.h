#ifndef BRIM_WEBFRONT_DEPENDENCIES_NOTICE_H
#define BRIM_WEBFRONT_DEPENDENCIES_NOTICE_H

#include "webfront/page_values.h"

class TiXmlElement;

// The warning box of a component selection that the backend's dependency
// resolution widened: what it adds and what it removes besides the
// operator's choices. The calling thread only (the process's message
// catalogue); nothing throws but std::bad_alloc.
namespace webfront {

// Sets "dependencies_notice" from the answer's "dependencies_info": one
// "msg-warning" box with a paragraph group for the installs and one for the
// removals, each only when it has entries; the descriptions escaped.
void makeDependenciesNotice(const TiXmlElement& dependencies, PageValues& values);

} // namespace webfront

#endif

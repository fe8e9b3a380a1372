#include "webfront/interrupted_run_element.h"

#include <tinyxml.h>

#include "common/run_record_notice.h"
#include "webfront/message_boxes.h"

namespace webfront {

std::string interruptedRunNoticeOf(const TiXmlElement& product)
{
    const TiXmlElement* interrupted = product.FirstChildElement("interrupted_run");
    if (!interrupted)
        return std::string();
    const char* productId = product.Attribute("id");
    const char* releaseId = interrupted->Attribute("release_id");
    const char* lastStep = interrupted->Attribute("last_step");
    if (!productId || !releaseId || !lastStep)
        return std::string();
    if (attributeIsTrue(interrupted, "did_not_finish"))
        return unfinishedRunNotice(productId, releaseId, lastStep);
    return interruptedRunNotice(productId, releaseId, lastStep);
}

} // namespace webfront

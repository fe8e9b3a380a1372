#include "webfront/interrupted_run_element.h"

#include <tinyxml.h>

#include "common/run_record_changes_xml.h"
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
    RunRecord::Product entry;
    entry.productId = productId;
    entry.releaseId = releaseId;
    readRecordedChanges(*interrupted, entry);
    if (attributeIsTrue(interrupted, "did_not_finish"))
        return unfinishedRunNotice(entry, lastStep);
    // The product's releases as the backend lists them: one that is not among
    // them cannot be asked for again.
    RecordedRelease offer = RecordedRelease::offered;
    if (const TiXmlElement* releases = product.FirstChildElement("releases")) {
        offer = RecordedRelease::notOffered;
        for (const TiXmlElement* release = releases->FirstChildElement("release"); release;
             release = release->NextSiblingElement("release")) {
            const char* id = release->Attribute("id");
            if (id && std::string(id) == releaseId)
                offer = RecordedRelease::offered;
        }
    }
    return interruptedRunNotice(entry, lastStep, offer);
}

} // namespace webfront

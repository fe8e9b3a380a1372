#include "webui/caution_collector.h"

#include "catalogue/release.h"

namespace webui {

void CautionCollector::visitRelease(const boost::shared_ptr<Release>& release)
{
    if (!release->_selected)
        return;
    const std::string caution = release->getCaution();
    if (!caution.empty())
        cautions_.push_back(caution);
}

} // namespace webui

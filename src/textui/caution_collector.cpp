#include "textui/caution_collector.h"

#include <memory>

#include "catalogue/release.h"
#include "common/question_maker.h"

namespace textui {

void CautionCollector::visitRelease(const boost::shared_ptr<Release>& release)
{
    if (!release->_selected)
        return;
    const std::string caution = release->getCaution();
    if (caution.empty())
        return;
    std::unique_ptr<Dialog> message = dialogs_->makeMessage(caution);
    message->show();
}

} // namespace textui

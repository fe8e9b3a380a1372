#include "common/run_record_notice.h"

#include "common/messages.h"
#include "common/printable_text.h"

namespace {

std::string stepText(const std::string& token)
{
    if (token == "pre-action")
        return Messages::getMessage("interrupted_step_pre_action");
    if (token == "packages")
        return Messages::getMessage("interrupted_step_packages");
    if (token == "post-action")
        return Messages::getMessage("interrupted_step_post_action");
    if (token == "micro-updates")
        return Messages::getMessage("interrupted_step_micro_updates");
    return Messages::getMessage("interrupted_step_none");
}

} // namespace

std::string interruptedRunNotice(const std::string& productId, const std::string& releaseId,
                                 const std::string& lastStep, RecordedRelease release)
{
    const char* id = release == RecordedRelease::offered      ? "interrupted_run_notice"
                     : release == RecordedRelease::notOffered ? "interrupted_run_not_offered"
                                                              : "interrupted_run_notice_unchecked";
    return formatMessage(id, printableText(productId), printableText(releaseId), stepText(lastStep));
}

std::string unfinishedRunNotice(const std::string& productId, const std::string& releaseId,
                                const std::string& lastStep)
{
    return formatMessage("unfinished_run_notice", printableText(productId), printableText(releaseId),
                         stepText(lastStep));
}

std::string interruptedRunNotice(const RunRecord::Product& product, RecordedRelease release)
{
    return interruptedRunNotice(product.productId, product.releaseId, runrecord::lastStepToken(product), release);
}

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

void addKind(std::string& text, const char* id, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + printableText(name);
    text += (text.empty() ? "" : "; ") + formatMessage(id, list);
}

// The notice, then the entry's changes: the operator sees what the next run
// of the release carries out before it does.
std::string withChanges(const std::string& notice, const RunRecord::Product& entry)
{
    const std::string changes = recordedChangesText(entry);
    return changes.empty() ? notice : formatMessage("interrupted_run_changes", notice, changes);
}

} // namespace

std::string recordedChangesText(const RunRecord::Product& entry)
{
    std::string text;
    addKind(text, "interrupted_change_install", entry.install);
    addKind(text, "interrupted_change_upgrade", entry.upgrade);
    addKind(text, "interrupted_change_remove", entry.remove);
    return text;
}

std::string interruptedRunNotice(const RunRecord::Product& entry, const std::string& lastStep,
                                 RecordedRelease release)
{
    const char* id = release == RecordedRelease::offered      ? "interrupted_run_notice"
                     : release == RecordedRelease::notOffered ? "interrupted_run_not_offered"
                                                              : "interrupted_run_notice_unchecked";
    return withChanges(formatMessage(id, printableText(entry.productId), printableText(entry.releaseId),
                                     stepText(lastStep)),
                       entry);
}

std::string unfinishedRunNotice(const RunRecord::Product& entry, const std::string& lastStep)
{
    return withChanges(formatMessage("unfinished_run_notice", printableText(entry.productId),
                                     printableText(entry.releaseId), stepText(lastStep)),
                       entry);
}

std::string interruptedRunNotice(const RunRecord::Product& entry, RecordedRelease release)
{
    return interruptedRunNotice(entry, runrecord::lastStepToken(entry), release);
}

#include "run/components_examine.h"

#include <boost/algorithm/string/trim.hpp>

#include "common/log.h"
#include "common/messages.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "sources/log_progress_step.h"

namespace {

// Collects the checkers of the components about to be installed or upgraded.
class GetComponentForExamine : public ComponentManager::Visitor {
public:
    GetComponentForExamine(std::vector<ExamineRecord>* pre, std::vector<ExamineRecord>* post)
        : pre_(pre), post_(post)
    {
    }

    void visit(QmComponent& component) override
    {
        if (!component.willBeInstalledNew() || component.getInstallMode() == QmCompNode::INSTALLED ||
            component.examines.empty())
            return;
        for (const ExamineEntry& entry : component.examines) {
            const int mode = component.getInstallMode();
            std::vector<ExamineRecord>* list = nullptr;
            if (mode == QmCompNode::NOT_INSTALLED)
                list = entry.scope == "pre_install" ? pre_ : entry.scope == "post_install" ? post_ : nullptr;
            else if (mode == QmCompNode::OLDER_INSTALLED)
                list = entry.scope == "pre_upgrade" ? pre_ : entry.scope == "post_upgrade" ? post_ : nullptr;
            if (!list)
                continue;
            ExamineRecord record;
            record.componentName = component.name;
            record.name = entry.name;
            record.script = entry.directory + entry.script;
            if (!entry.launcher.empty())
                record.launcher = entry.directory + entry.launcher;
            record.options = entry.options;
            list->push_back(record);
        }
    }

private:
    std::vector<ExamineRecord>* pre_;
    std::vector<ExamineRecord>* post_;
};

} // namespace

std::string ExamineResultFormatter::format(const std::string& line) const
{
    return "  " + boost::algorithm::trim_copy_if(line, boost::algorithm::is_any_of(" \f\n\r\t\v"));
}

ComponentsExamine::ComponentsExamine(const ComponentManager* components, const FileFetcher* fetcher_)
    : fetcher(fetcher_)
{
    GetComponentForExamine collector(&preRecords, &postRecords);
    // The walk only reads the tree; accept() is not const because other
    // visitors change it.
    checked_pointer<ComponentManager>(const_cast<ComponentManager*>(components))->accept(collector);
}

bool ComponentsExamine::doPreExamine()
{
    if (preRecords.empty()) {
        LogRecord(1) << "ComponentsExamine::doPreExamine: no components for examination" << std::endl;
        return true;
    }
    logProgressStep("examine_presetup", Messages::getMessage("examine_perform"));
    runExaminations(preRecords, preResults);
    return preResults.empty();
}

bool ComponentsExamine::doPreExamineAndCheckForCriticalIssues()
{
    if (preRecords.empty()) {
        LogRecord(1) << "ComponentsExamine::doPreExamineAndCheckForCriticalIssues: no components for examination"
                     << std::endl;
        return true;
    }
    logProgressStep("examine_presetup", Messages::getMessage("examine_perform"));
    runExaminations(preRecords, preResults);
    for (const ExamineResult& result : preResults) {
        if (result.critical)
            return false;
    }
    return true;
}

bool ComponentsExamine::doPostExamine()
{
    if (postRecords.empty()) {
        LogRecord(1) << "ComponentsExamine::doPostExamine: no components for examination" << std::endl;
        return true;
    }
    logProgressStep("examine_postsetup", Messages::getMessage("examine_perform"));
    runExaminations(postRecords, postResults);
    return postResults.empty();
}

std::string ComponentsExamine::formatResults(const ExamineResultFormatter& formatter,
                                             const std::vector<ExamineResult>& results)
{
    std::string text;
    for (const ExamineResult& result : results) {
        text += result.name + "\n";
        std::string::size_type start = 0;
        while (start < result.error.size()) {
            std::string::size_type end = result.error.find('\n', start);
            if (end == std::string::npos)
                end = result.error.size();
            text += formatter.format(result.error.substr(start, end - start)) + "\n";
            start = end + 1;
        }
    }
    return text;
}

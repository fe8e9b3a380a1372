#include "run/interrupted_run_resume.h"

#include <algorithm>
#include <set>
#include <utility>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/printable_text.h"
#include "common/run_record.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "run/interrupted_run_entry_check.h"
#include "run/run_record_keeper.h"

namespace {

// Asks for the recorded components as the interrupted run did, whatever they
// look like now: one installed by that run still has its actions to run.
class RequestAgain : public ComponentManager::Visitor {
public:
    explicit RequestAgain(const RunRecord::Product& product) : product_(product) {}

    void visit(QmComponent& component) override
    {
        if (component.getProductId() != product_.productId ||
            component.getInstallMode() == QmCompNode::NOT_AVAILABLE)
            return;
        if (listed(product_.install, component.name) || listed(product_.upgrade, component.name)) {
            component.setInstall();
            component.recordedRequest = QmCompNode::REQ_INSTALL;
        } else if (listed(product_.remove, component.name) && component.isInstalled()) {
            component.setRemove();
            component.recordedRequest = QmCompNode::REQ_REMOVE;
        }
    }

private:
    static bool listed(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    const RunRecord::Product& product_;
};

// Every component a request may still come from the record for.
class RecordedInstalls : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.recordedRequest == QmCompNode::REQ_INSTALL)
            found.push_back(&component);
    }
    std::vector<QmComponent*> found;
};

// The first component that `needing` needs and that goes: one the request
// removes, or a recorded install already dropped.
class Removed : public ComponentManager::Visitor {
public:
    Removed(const QmComponent& needing, const std::set<const QmComponent*>& dropped)
        : needing_(needing), dropped_(dropped)
    {
    }

    void visit(QmComponent& component) override
    {
        if (!found && (component.request == QmCompNode::REQ_REMOVE || dropped_.count(&component)) &&
            needing_.requires(component))
            found = &component;
    }

    QmComponent* found = nullptr;

private:
    const QmComponent& needing_;
    const std::set<const QmComponent*>& dropped_;
};

class KeepInstalls : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.recordedRequest == QmCompNode::REQ_INSTALL && component.request == QmCompNode::REQ_LEAVE &&
            component.isInstalled())
            component.setInstall();
    }
};

// The first recorded install, not named now, that needs a component the
// request removes, and that component; nulls when there is none.
std::pair<QmComponent*, QmComponent*> firstNeedingRemoved(ComponentManager& components,
                                                         const std::vector<std::string>& namedNow,
                                                         const std::set<const QmComponent*>& dropped)
{
    RecordedInstalls recorded;
    components.accept(recorded);
    for (QmComponent* dependent : recorded.found) {
        if (dependent->request != QmCompNode::REQ_INSTALL ||
            std::find(namedNow.begin(), namedNow.end(), dependent->getFullName()) != namedNow.end())
            continue;
        Removed removed(*dependent, dropped);
        components.accept(removed);
        if (removed.found)
            return {dependent, removed.found};
    }
    return {nullptr, nullptr};
}

class Restore : public ComponentManager::Visitor {
public:
    explicit Restore(const std::string& productId) : productId_(productId) {}

    void visit(QmComponent& component) override
    {
        if (component.getProductId() != productId_ || component.getInstallMode() == QmCompNode::NOT_AVAILABLE)
            return;
        if (component.recordedRequest == QmCompNode::REQ_INSTALL)
            component.setInstall();
        else if (component.recordedRequest == QmCompNode::REQ_REMOVE)
            component.setRemove();
    }

private:
    const std::string& productId_;
};

} // namespace

void settleRecordedRequests(ComponentManager& components, const std::vector<std::string>& namedNow)
{
    // One at a time: what needed a dropped install may go in turn.
    std::set<const QmComponent*> dropped;
    for (;;) {
        const std::pair<QmComponent*, QmComponent*> pair = firstNeedingRemoved(components, namedNow, dropped);
        if (!pair.first)
            break;
        dropped.insert(pair.first);
        // In place, it is removed with what it needs, as the package tools
        // would; not in place yet, it is just no longer asked for.
        if (pair.first->isInstalled())
            pair.first->setRemove();
        else
            pair.first->setLeave();
        pair.first->recordedRequest = QmCompNode::REQ_LEAVE;
        LogRecord(0) << formatMessage("interrupted_run_install_dropped", printableText(pair.first->getFullName()),
                                      printableText(pair.second->getFullName()))
                     << std::endl;
    }
    KeepInstalls keep;
    components.accept(keep);
}

void reapplyRecordedRequests(ComponentManager& components, const std::string& productId)
{
    Restore restore(productId);
    components.accept(restore);
}

void resumeInterruptedRuns(ComponentManager& components)
{
    RunRecordKeeper::clearResumed();
    RunRecord record;
    std::string why;
    if (!runrecord::read(record, why))
        return;
    for (const RunRecord::Product& product : record.products) {
        std::string missing;
        const EntryFit fit = entryFit(components, product, missing);
        if (fit == EntryFit::releaseNotLoaded)
            continue;
        if (fit == EntryFit::componentMissing) {
            LogRecord(0) << formatMessage("interrupted_run_not_taken_up", printableText(product.productId),
                                          printableText(product.releaseId), printableText(missing))
                         << std::endl;
            RunRecordKeeper::markNotTakenUp(product.productId);
            continue;
        }
        LogRecord(2) << "Taking up the interrupted run of " << printableText(product.productId) << " (release "
                     << printableText(product.releaseId) << ")" << std::endl;
        RequestAgain again(product);
        components.accept(again);
        RunRecordKeeper::markResumed(product.productId);
    }
}

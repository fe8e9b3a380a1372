#include "run/bootstrapper.h"

#include <algorithm>
#include <cstdint>

#include "common/log.h"
#include "common/md5.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "progress/cancellation.h"
#include "run/bootstrapper_actions.h"
#include "run/run_record_keeper.h"

namespace {

// What tells an action apart within its component and sequence: its stage,
// operation and command, never its place, which a new build of the release
// may shift.
std::string contentOf(const Bootstrapper::Action& action)
{
    const Bootstrapper::Action_ExecCmd* command = dynamic_cast<const Bootstrapper::Action_ExecCmd*>(&action);
    return action.stage + '\n' + action.operation + '\n' + (command ? command->command : std::string());
}

// "#" and the first 12 hex digits of the content's MD5; "+N" for the Nth
// earlier action of the component with the same sequence and content.
std::string contentName(const Bootstrapper::owned_actions_t& actions, std::size_t index)
{
    const Bootstrapper::Action& action = *actions[index];
    const std::string content = contentOf(action);
    std::size_t same = 0;
    for (std::size_t i = 0; i < index; ++i) {
        if (actions[i]->sequence == action.sequence && contentOf(*actions[i]) == content)
            ++same;
    }
    Md5Context context;
    context.add(content.data(), static_cast<std::uint32_t>(content.size()));
    char digest[33];
    md5DigestText(context, digest);
    return "#" + std::string(digest, 12) + (same ? "+" + std::to_string(same) : std::string());
}

// Collects the matching actions of the components requested for installation.
class SequenceGetter : public ComponentManager::Visitor {
public:
    SequenceGetter(const Bootstrapper::SequenceMatch& match, Bootstrapper::actions_t& actions)
        : match_(match), actions_(actions)
    {
    }

    void visit(QmComponent& component) override
    {
        const BootstrapperActions* own = dynamic_cast<const BootstrapperActions*>(component.bootstrapper.get());
        if (component.request != QmCompNode::REQ_INSTALL || !own || own->actions.empty())
            return;
        match_.operation = "install";
        LogRecord(3) << component.name + ": get component specific actions for " + match_.sequence + "/" +
                            match_.stage + "/" + match_.operation
                     << std::endl;
        for (std::size_t i = 0; i < own->actions.size(); ++i) {
            Bootstrapper::Action& action = *own->actions[i];
            if (!match_.matches(action))
                continue;
            action.productId = component.getProductId();
            action.recordId = match_.sequence + " " + component.getFullName() + " " + contentName(own->actions, i);
            actions_.push_back(&action);
        }
    }

private:
    Bootstrapper::SequenceMatch match_;
    Bootstrapper::actions_t& actions_;
};

// Stops at the first failed action. With `recorded`, an action the run record
// holds as done (an interrupted run ran it) is passed over, and each that
// succeeds is recorded. A stop is raised between actions: one that ended well
// during the stop is recorded first.
bool runActions(const Bootstrapper::actions_t& actions, bool recorded)
{
    for (Bootstrapper::Action* action : actions) {
        cancellation::checkPoint();
        if (recorded && RunRecordKeeper::isDone(action->productId, action->recordId)) {
            LogRecord(2) << "Action " << action->recordId << " already ran in the interrupted run" << std::endl;
            continue;
        }
        action->doneNote = recorded ? RunRecordKeeper::doneNote(action->productId, action->recordId)
                                    : RunRecordNote();
        if (!action->execute())
            return false;
        if (recorded)
            RunRecordKeeper::actionDone(action->productId, action->recordId);
    }
    cancellation::checkPoint();
    return true;
}

} // namespace

namespace Bootstrapper {

SequenceMatch::SequenceMatch(const std::string& sequence_, const std::string& stage_, const std::string& operation_)
    : sequence(sequence_), stage(stage_), operation(operation_)
{
}

bool SequenceMatch::matches(const Action& action) const
{
    return action.sequence == sequence && action.stage == stage && action.operation == operation;
}

void getActionsSequence(ComponentManager& components, const SequenceMatch& match, actions_t& actions)
{
    SequenceGetter getter(match, actions);
    components.accept(getter);
    // Stable, so that equal orders keep the tree's order however long the list.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const Action* a, const Action* b) { return a->sequenceOrder < b->sequenceOrder; });
}

bool performStageActions(ComponentManager& components, const std::string& step)
{
    // Only the steps before and after the packages are recorded: "pkgs"
    // actions run around the package step, which the record follows as a whole.
    const bool recorded = step == "prep" || step == "post";
    actions_t actions;
    getActionsSequence(components, SequenceMatch(step, "execute", ""), actions);
    const bool ok = runActions(actions, recorded);

    actions.clear();
    getActionsSequence(components, SequenceMatch(step, ok ? "commit" : "rollback", ""), actions);
    runActions(actions, recorded && ok);
    return ok;
}

bool performPkgsFailureActions(ComponentManager& components)
{
    actions_t actions;
    getActionsSequence(components, SequenceMatch("pkgs", "rollback", ""), actions);
    return runActions(actions, false);
}

} // namespace Bootstrapper

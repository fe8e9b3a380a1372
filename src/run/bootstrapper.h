#ifndef BRIM_RUN_BOOTSTRAPPER_H
#define BRIM_RUN_BOOTSTRAPPER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/run_record_note.h"

class ComponentManager;
class TiXmlElement;

// The install actions products declare per component ("action" elements of the
// component's "bootstrapper" element): shell commands run before ("prep"),
// around ("pkgs") and after ("post") the package installation.
//
// Actions are owned by their component (BootstrapperActions); the lists the
// functions below collect only point at them and live no longer than the tree.
// Runs on the installing thread; commands run one after another as children.
namespace Bootstrapper {

class Action {
public:
    Action(const std::string& sequence, const std::string& stage, std::int32_t sequenceOrder,
           const std::string& operation);
    virtual ~Action() {}
    // True when the action succeeded. A command killed by a signal or exiting
    // with 255 throws `error` (the runner's err_exec_signal, err_exec_execfail).
    virtual bool execute() = 0;

    std::string sequence;
    std::string stage;
    std::int32_t sequenceOrder;
    std::string operation;
    // Set when the action is collected for a run: its component's product, and
    // its name in the run record, "prep COMPONENT #DIGEST": a digest of its
    // stage, operation and command, with "+N" for the Nth earlier identical
    // action of the component, so that an action inserted or moved in a new
    // build of the release leaves the others' names as they were.
    std::string productId;
    std::string recordId;
    // Set before the action runs when the run record keeps it: the line its
    // command's guard appends once the command ends with 0.
    RunRecordNote doneNote;
};

// One shell command: it runs as "/bin/sh -c <command>" (shell syntax is what
// products write) with the C locale and an environment without the installer's
// secrets; success is exit code 0.
class Action_ExecCmd : public Action {
public:
    Action_ExecCmd(const std::string& sequence, const std::string& stage, std::int32_t sequenceOrder,
                   const std::string& operation, const std::string& command);
    bool execute() override;

    std::string command;
};

typedef std::vector<std::unique_ptr<Action>> owned_actions_t;
typedef std::vector<Action*> actions_t;

// The selector: an action matches when all three fields are equal byte for byte.
struct SequenceMatch {
    SequenceMatch(const std::string& sequence, const std::string& stage, const std::string& operation);
    bool matches(const Action& action) const;

    std::string sequence;
    std::string stage;
    std::string operation;
};

// Appends one Action_ExecCmd per "action" child of `bootstrapper`, in document
// order. A missing "sequence" or "exec-cmd" throws tinybind::err (code 1), a
// bad "sequence-order" err_non_digit, a null element tinybind::err (code 0);
// the actions read before the failure stay in `actions`.
void parseActions(owned_actions_t& actions, const TiXmlElement* bootstrapper);

// Appends the matching actions of every component requested for installation
// (walk order, then each component's own order) and sorts the whole list by
// ascending sequence order; equal orders keep the collection order.
void getActionsSequence(ComponentManager& components, const SequenceMatch& match, actions_t& actions);

// Runs the "execute" actions of `step`, then its "commit" actions when they all
// succeeded or its "rollback" actions when one failed (that run's answer is not
// used). Answers whether the "execute" actions succeeded. An `error` of a
// command leaves at once, running nothing more.
bool performStageActions(ComponentManager& components, const std::string& step);

// Runs the "rollback" actions of the step "pkgs"; answers whether all succeeded.
bool performPkgsFailureActions(ComponentManager& components);

} // namespace Bootstrapper

#endif

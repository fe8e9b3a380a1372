#include "textui/dlg_components.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "components/component_manager.h"
#include "components/components_changeset.h"
#include "components/qm_component.h"
#include "components/selection_visitors.h"
#include "textui/dlg_maker.h"

namespace {

typedef QmCompNode N;

// The component's place in the cycles: 0 up to date, 1 older installed, 2 not
// installed, 3 not available (no cycle).
int statusOf(const QmComponent& component)
{
    switch (component.getInstallMode()) {
    case N::INSTALLED:
        return 0;
    case N::OLDER_INSTALLED:
        return 1;
    case N::NOT_INSTALLED:
        return 2;
    default:
        return 3;
    }
}

bool mayBeRemoved(const QmComponent& component)
{
    return component.build->_uninstall_support && component.uninstallSupport;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// One state of a component in its cycle. The mark is the one the step is made
// from, also for the state the step leads to.
class ChangeState {
public:
    class BaseInstantiator {
    public:
        virtual ~BaseInstantiator() {}
        virtual std::unique_ptr<ChangeState> create(int status, char mark, QmComponent* component) const = 0;
    };
    template <class T>
    class Instantiator : public BaseInstantiator {
    public:
        std::unique_ptr<ChangeState> create(int status, char mark, QmComponent* component) const override
        {
            return std::unique_ptr<ChangeState>(new T(status, mark, component));
        }
    };

    ChangeState(int status, char mark, QmComponent* component) : status(status), mark(mark), component(component) {}
    virtual ~ChangeState() {}

    // The state the component is in (`next` false) or the one that follows it.
    static std::unique_ptr<ChangeState> create(int status, char mark, QmComponent* component, bool next);

    // True when the change was applied, false when the operator declined what
    // it drags along. Raises `error` when the change is impossible.
    virtual bool request(ComponentManager& components, DlgMaker& questions) = 0;
    // True when the resolved changeset changes nothing else, or the operator
    // agreed to what it does.
    virtual bool confirm(const ComponentsChangeset& changeset, DlgMaker& questions);

protected:
    // Resolves and, once confirmed, applies this state's request.
    bool requestChange(ComponentManager& components, DlgMaker& questions, int request);

    int status;
    char mark;
    QmComponent* component;
};

template <int Request>
class RequestingState : public ChangeState {
public:
    using ChangeState::ChangeState;
    bool request(ComponentManager& components, DlgMaker& questions) override
    {
        return requestChange(components, questions, Request);
    }
};

class ChangeStateInstall : public RequestingState<N::REQ_INSTALL> {
    using RequestingState::RequestingState;
};
class ChangeStateUpdate : public RequestingState<N::REQ_INSTALL> {
    using RequestingState::RequestingState;
};
class ChangeStateRemove : public RequestingState<N::REQ_REMOVE> {
    using RequestingState::RequestingState;
};
class ChangeStateLeaveInstalled : public RequestingState<N::REQ_LEAVE> {
    using RequestingState::RequestingState;
};
class ChangeStateLeaveNotInstalled : public RequestingState<N::REQ_LEAVE> {
    using RequestingState::RequestingState;
};
class ChangeStateNoUpdate : public RequestingState<N::REQ_LEAVE> {
    using RequestingState::RequestingState;
};

// A step that cannot be made: says why and changes nothing.
class ChangeStateInvalid : public ChangeState {
public:
    using ChangeState::ChangeState;
    bool request(ComponentManager&, DlgMaker&) override
    {
        if (status == 3 || mark == '!')
            throw error(errkind::repository) << formatMessage("err_comp_notavail", component->getFullName());
        const ErrorKind refused{error::e_user, error::r_none, error::s_stable, error::su_none};
        if (!component->build->_uninstall_support)
            throw error(refused) << formatMessage("err_comp_instalr", component->getDescription());
        if (mark == '=' && !component->uninstallSupport)
            throw error(refused) << formatMessage("err_comp_uninstall_not_supported", component->getDescription());
        LogRecord(2) << "Warning: components state machine reached ChangeStateInvalid with unrecognized state";
        throw internalError("DlgComponents", __LINE__);
    }
};

typedef std::vector<std::pair<char, boost::shared_ptr<const ChangeState::BaseInstantiator> > > table_t;

template <class T>
std::pair<char, boost::shared_ptr<const ChangeState::BaseInstantiator> > entry(char mark)
{
    return std::make_pair(mark, boost::shared_ptr<const ChangeState::BaseInstantiator>(new ChangeState::Instantiator<T>));
}

// The cycles of statuses 0, 1 and 2, in stepping order.
const std::vector<table_t>& tables()
{
    static const std::vector<table_t> cycles = {
        {entry<ChangeStateLeaveInstalled>('='), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateUpdate>('*'), entry<ChangeStateNoUpdate>(' '), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateLeaveNotInstalled>(' '), entry<ChangeStateInstall>('*')},
    };
    return cycles;
}

std::unique_ptr<ChangeState> ChangeState::create(int status, char mark, QmComponent* component, bool next)
{
    if (mark == '!' || status == 3)
        return std::unique_ptr<ChangeState>(new ChangeStateInvalid(status, mark, component));
    const table_t& table = tables().at(status);
    std::size_t at = 0;
    while (at < table.size() && table[at].first != mark)
        ++at;
    if (at == table.size())
        throw internalError("DlgComponents", __LINE__);
    if (next) {
        at = (at + 1) % table.size();
        if (table[at].first == 'X' && !mayBeRemoved(*component))
            at = (at + 1) % table.size();
        // Back where it started: there is nowhere to go.
        if (table[at].first == mark)
            return std::unique_ptr<ChangeState>(new ChangeStateInvalid(status, mark, component));
    }
    return table[at].second->create(status, mark, component);
}

bool ChangeState::requestChange(ComponentManager& components, DlgMaker& questions, int request)
{
    ComponentsChangeset changeset;
    changeset.setRequest(*component, request);
    if (!components.resolveComponents(&changeset))
        throw error(errkind::dependencies_maybe)
            << "Unable to change state for " + component->getFullName() + " due to inter-component dependencies";
    const bool confirmed = confirm(changeset, questions);
    if (confirmed)
        components.applyChangeset(changeset);
    return confirmed;
}

bool ChangeState::confirm(const ComponentsChangeset& changeset, DlgMaker& questions)
{
    const std::vector<std::string> installs = changeset.getDerivedInstalls();
    const std::vector<std::string> removals = changeset.getDerivedRemovals();
    const std::vector<std::string> leaves = changeset.getDerivedLeaves();
    if (installs.empty() && removals.empty() && leaves.empty())
        return true;
    std::string question = Messages::getMessage("components_toggle_also") + "\n";
    if (!installs.empty())
        question += Messages::getMessage("components_install_also") + joined(installs) + "\n";
    if (!removals.empty())
        question += Messages::getMessage("components_remove_also") + joined(removals) + "\n";
    if (!leaves.empty())
        question += Messages::getMessage("components_unmark_also") + joined(leaves) + "\n";
    question += "\n" + Messages::getMessage("components_install_remove_them");
    return questions.makeYesNo(question)->show() == Dialog::yes;
}

} // namespace

DlgComponents::DlgComponents(ComponentManager* components, DlgMaker& questions)
    : components_(components), questions_(&questions)
{
    if (components_->getBaseComponent(std::string())->getInstallMode() == N::NOT_INSTALLED)
        components_->selectBaseComponent();
    ComponentManager::MarkNeedForRequired needs(components_.get());
    components_->accept(needs);
}

void DlgComponents::toggleComponent(QmComponent& component)
{
    const int status = statusOf(component);
    const char mark = component.getMark();
    // The current state only proves that the mark belongs to the status's cycle.
    const std::unique_ptr<ChangeState> current = ChangeState::create(status, mark, &component, false);
    const std::unique_ptr<ChangeState> next = ChangeState::create(status, mark, &component, true);
    next->request(*components_, *questions_);
}

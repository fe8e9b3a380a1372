#ifndef BRIM_COMPONENTS_COMPONENTS_CHANGESET_H
#define BRIM_COMPONENTS_COMPONENTS_CHANGESET_H

#include <map>
#include <set>
#include <string>
#include <vector>


class QmComponent;

// The name printed for a request value in log lines; "REQ_UNKNOWN" outside
// the known values.
const char* requestName(int request);

// Proposed requests for some components, not applied yet, and which of them
// were asked for directly rather than added while resolving.
//
// Points at components without owning them: each must outlive the changeset
// or its removal from it. No locks: filled and read by one thread at a time.
// The will-be queries read the component's install mode first, so a component
// whose installed state is not checked yet throws there; no query changes
// anything.
class ComponentsChangeset {
public:
    // Inserts or overwrites the proposed request of `component`.
    void setRequest(const QmComponent& component, int request);
    // Records `name` (a plain name: every component of that name) as asked for.
    void addDirectChange(const std::string& name);

    // The proposed request; REQ_UNSPECIFIED for a component without one.
    int getRequest(const QmComponent& component) const;
    // The state after the change. A component without an entry answers with
    // its own predicate.
    bool willBeInstalled(const QmComponent& component) const;
    bool willBeNotInstalled(const QmComponent& component) const;
    bool willBeInstalledNew(const QmComponent& component) const;
    bool willBeInstalledOlder(const QmComponent& component) const;

    // Names of the components with that request, ascending by byte value; two
    // components of one name give it twice.
    std::vector<std::string> getRemovals() const;
    std::vector<std::string> getInstalls() const;
    std::vector<std::string> getLeaves() const;
    // As above, less one occurrence of each directly asked name.
    std::vector<std::string> getDerivedRemovals() const;
    std::vector<std::string> getDerivedInstalls() const;
    std::vector<std::string> getDerivedLeaves() const;

    // False for no component; otherwise whether its name was asked for.
    bool isDirectChange(const QmComponent* component) const;
    bool hasDerivedChanges() const;

    // `changeset`, or with none a process-wide changeset that stays empty, so
    // each component answers from its own request.
    static const ComponentsChangeset& givenOrEmpty(const ComponentsChangeset* changeset);

    // Keyed by the component's identity.
    std::map<const QmComponent*, int> requests;
    std::set<std::string> directChanges;

private:
    std::vector<std::string> namesWith(int request) const;
    std::vector<std::string> derived(const std::vector<std::string>& names) const;
};

#endif

#ifndef BRIM_COMPONENTS_COMPONENT_REQUESTS_H
#define BRIM_COMPONENTS_COMPONENT_REQUESTS_H

class QmComponent;

// How components will end up under a set of recorded requests: what the
// requirement test between two components asks. A record of requested changes
// answers it apart from the components; with no record, each component's own
// state answers. Implementations take no locks.
class ComponentRequests {
public:
    virtual ~ComponentRequests() {}
    virtual bool willBeNotInstalled(const QmComponent& component) const = 0;
    virtual bool willBeInstalledOlder(const QmComponent& component) const = 0;
};

#endif

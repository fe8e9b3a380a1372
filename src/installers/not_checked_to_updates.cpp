#include "installers/install_rpm.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "components/qm_component.h"
#include "resolver/repository.h"

InstallRPM::NotCheckedToUpdates::NotCheckedToUpdates(Repository* repository_) : repository(repository_) {}

void InstallRPM::NotCheckedToUpdates::visit(QmComponent& component)
{
    all.insert(component.packages.begin(), component.packages.end());
    if (component.request == QmComponent::REQ_INSTALL)
        requested.insert(component.packages.begin(), component.packages.end());
}

void InstallRPM::NotCheckedToUpdates::finish()
{
    std::vector<Package*> notRequested;
    std::set_difference(all.begin(), all.end(), requested.begin(), requested.end(),
                        std::back_inserter(notRequested));
    all.clear();
    requested.clear();

    for (const Package* wanted : notRequested) {
        Package* package = repository->find(wanted->getName(), wanted->getVersion(), wanted->getArch());
        if (!package || package->getType() != 'b')
            continue;
        // A third-party type keeps the resolver from preferring it and the
        // download size from counting it.
        package->setType('t');
    }
}

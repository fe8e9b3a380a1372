#ifndef BRIM_INSTALLERS_INSTALL_RPM_H
#define BRIM_INSTALLERS_INSTALL_RPM_H

#include <set>

#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "installers/installer.h"

// The back end that installs rpm package files with rpm itself: the base
// sequence, with its own way of turning the component selection into the
// install list. Same ownership, thread and failure rules as Installer.
class InstallRPM : public Installer {
public:
    class NotCheckedToUpdates;

    InstallRPM(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator,
               StageActions* stageActions);

    // Bootstrapper packages first, then the selection's packages, grown by the
    // resolver; sets downloadSize. With --disable-major-updates only the
    // selection's packages, unresolved. Throws an internal error when the
    // install list is not empty on entry; a resolver error gets the problem
    // report, goes to the error report, and is thrown on.
    cpkgs_t& resolveAll() override;
};

// Lets the resolver treat the product-build packages (type 'b') of components
// not requested for installation as third-party ones (type 't'), so that they
// are neither preferred nor counted in the download size. A package that some
// requested component also lists keeps its type.
//
// Lives on the caller's stack for one walk; call finish() right after it,
// which does the retyping (it stays in the repository for the run). Owns no
// package. A null repository raises the checked pointer's error when finish()
// first looks a package up.
class InstallRPM::NotCheckedToUpdates : public ComponentManager::Visitor {
public:
    explicit NotCheckedToUpdates(Repository* repository);

    void visit(QmComponent& component) override;
    // Retypes the repository's packages of the not-requested set; later calls
    // do nothing.
    void finish();

private:
    checked_pointer<Repository> repository;
    // Pointer order, which finish() follows.
    std::set<Package*> requested;
    std::set<Package*> all;
};

#endif

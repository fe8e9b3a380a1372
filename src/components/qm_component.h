#ifndef BRIM_COMPONENTS_QM_COMPONENT_H
#define BRIM_COMPONENTS_QM_COMPONENT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "components/comp_node.h"
#include "components/component.h"

class Build;
class ComponentsChangeset;
class Package;
class Repository;
class SystemPackageLookup;
class QmRadioGroup;

// A leaf of the component tree: the descriptor data of one component with its
// state in this run (install mode, request, required, micro-update).
//
// Held by shared references (the tree's top list or its sub-group); a radio
// group only points at it. Shares ownership of `build`. No locks: used by one
// thread at a time. Reading the install mode before the installed-state check
// has set it is an internal error; failing setters change nothing.
class QmComponent : public Component, public QmCompNode, public boost::enable_shared_from_this<QmComponent> {
public:
    // Copies the named fields; the rest start empty, `isComponent1` and `legacy`
    // false, `uninstallSupport` true. An empty `build` is an internal error.
    QmComponent(const boost::shared_ptr<Build>& build, const std::string& name, const std::string& description,
                const std::string& environment, const std::vector<KeyPackageSection>& keyPackages);
    ~QmComponent() override;

    // Whether the component may be offered on the running system (the default
    // Opsys's environment word against `environment`).
    bool isEnvironmentCompatible() const;

    // '=' up to date, '!' not available, '*' requested, 'X' to be removed
    // (before the install mode is read), blank otherwise.
    char getMark() const override;
    std::string getDescription() const override;
    // The product of `build`'s release; empty when any link is missing.
    std::string getProductId() const override;

    // The stored install mode, except that an up-to-date component with a
    // micro-update reads as OLDER_INSTALLED. NOT_CHECKED throws.
    int getInstallMode() const;
    bool isInstalled() const;
    bool willBeInstalledNew() const;
    bool willBeInstalledOlder() const;
    bool willBeInstalled() const;
    bool willBeRemoved() const;
    bool willBeNotInstalled() const;
    // Product id, '/', name; the bare name without a product.
    std::string getFullName() const;
    // "install", "upgrade", "up2date" or "error".
    std::string getStatusName() const;
    const std::string& getInstalledVersion() const;

    // Whether this component needs `other` installed or brought up to date,
    // judged by `changeset` (null: each component's own state). Needs the
    // installed state of `other` (and of its radio group's alternatives).
    bool requires(const QmComponent& other, const ComponentsChangeset* changeset = nullptr) const;
    // Only the rule that `other` is hardwired with this one and stays older.
    bool requiresCurrent(const QmComponent& other, const ComponentsChangeset* changeset = nullptr) const;

    // Sets the install mode, the times and the versions from the key and build
    // packages: what the repository has installed and can obtain, and what the
    // configurator (may be null) knows. A component found NOT_AVAILABLE keeps
    // that. Errors of the repository or configurator pass through.
    void checkInstalled(Repository& repository, SystemPackageLookup* configurator);
    // The newest obtainable package for a key or package name, or null; with
    // `useLazyFilter`, packages of lazy add-ons other than this component's own
    // are not seen.
    Package* findAvailablePackage(const std::string& name, Repository& repository, SystemPackageLookup* configurator,
                                  bool useLazyFilter) const;
    // The best package of `name` that this component's lazy add-on may see, or null.
    Package* findLatestLazy(Repository& repository, const std::string& name) const;

    // The guarded request changes: each throws `error` and changes nothing, or
    // changes the request (setInstallRequired also makes it required).
    void setInstall();
    void setRemove();
    void setLeave();
    void setInstallRequired();
    // The refusals of the three guarded setters alone: each throws what its
    // setter would throw now, and changes nothing.
    void checkInstall() const;
    void checkRemove() const;
    void checkLeave() const;
    // For the micro-update manager; also marks the release of `build`. Never
    // cleared during the run.
    void setMicroUpdateAvailable();

    // Port name to (option name to value), for the ports back end.
    std::map<std::string, std::map<std::string, std::string> > portOptions;
    // The lazily loaded add-on build the component comes from; expired or
    // empty means none.
    boost::weak_ptr<Build> lazyAddonBuild;
    // Written only by the installed-state check.
    int installMode;
    // The component manager's bulk settings write it directly.
    int request;
    // The request an interrupted run's record asked for (REQ_INSTALL or
    // REQ_REMOVE), set when the run is taken up; REQ_LEAVE otherwise. The
    // request still comes from the record while `request` equals it.
    int recordedRequest = REQ_LEAVE;
    // Only ever goes from false to true.
    bool required;
    bool microUpdateAvailable;
    std::int64_t installedTime;
    std::int64_t availableTime;
    std::string installedVersion;
    std::string availableVersion;
    // Never empty.
    boost::shared_ptr<Build> build;
    // The radio group listing this component as a choice; not owned, may be null.
    QmRadioGroup* radioGroup;
};

#endif

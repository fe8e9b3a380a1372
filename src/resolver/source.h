#ifndef BRIM_RESOLVER_SOURCE_H
#define BRIM_RESOLVER_SOURCE_H

#include <cstdint>
#include <ostream>
#include <string>

class Package;
class Repository;

// One origin of packages: it puts its packages into its owner, tagged with
// itself, and keeps none of its own. The owner must outlive the source.
//
// Construction registers the source with its owner before any of its packages
// exist; destruction unregisters it first and then withdraws its packages, so
// no walk over the owner's sources meets a half-destroyed source.
class Source {
public:
    explicit Source(Repository* owner);
    virtual ~Source();

    // Fetches the file of one of this source's packages. Default: nothing.
    virtual void downloadPackage(Package* package);
    // Whether package files must be downloaded before installation.
    virtual bool isRemote() const;
    // Identity for log lines; default "Package_source_" and the address.
    virtual void print(std::ostream& out) const;
    // Puts the brief package list (names, versions) into the owner.
    virtual void doGetBrief() = 0;
    // Puts the full package information (dependencies, files) into the owner.
    virtual void loadFull() = 0;
    // Installed-package readers that can ask the system's package database
    // answer with true and the installed version of `name` (empty when it is
    // not installed). Default: false, not answered.
    virtual bool getVersionDirectly(const std::string& name, std::string& version);

    // Each load runs at most once; a load that throws leaves its flag false
    // and is tried again on the next call.
    void ensureBrief();
    // ensureBrief first, then loadFull once.
    void ensureFull();
    // Marks every package of this source in the owner removed ('z') and has
    // the owner take them out of its list; they stay alive until the owner ends.
    void dropPackages();

    Repository* getOwner() const { return owner; }
    bool isBriefLoaded() const { return briefLoaded; }
    bool isFullLoaded() const { return fullLoaded; }
    std::int32_t getPriority() const { return priority; }

protected:
    // For sources that reload themselves (withdraw, then load again).
    void setBriefLoaded(bool loaded) { briefLoaded = loaded; }
    void setFullLoaded(bool loaded) { fullLoaded = loaded; }

private:
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    Repository* owner;
    bool briefLoaded;
    bool fullLoaded;
    std::int32_t priority;
};

// The source's print().
std::ostream& operator<<(std::ostream& out, const Source& source);

#endif

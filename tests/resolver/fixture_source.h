#ifndef BRIM_TESTS_RESOLVER_FIXTURE_SOURCE_H
#define BRIM_TESTS_RESOLVER_FIXTURE_SOURCE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/error.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "resolver/source.h"

namespace test {

// A package of `name` and `version` with the given arch and type, owned by the
// caller until it is added to a repository.
inline Package* makePackage(const std::string& name, const std::string& version, const std::string& arch = "x86_64",
                            Package::type_t type = 'u')
{
    Package* package = new Package(name, version);
    package->setArch(arch);
    package->setType(type);
    return package;
}

// Adds to `repository` an installed package (type 's', no arch) of `name` and
// `version`; the repository owns it.
inline Package* addInstalled(Repository& repository, const std::string& name, const std::string& version)
{
    Package* package = new Package(name, version);
    package->setType('s');
    repository.addPackage(package, nullptr);
    return package;
}

// Adds a file that `package` provides; mode 0 is a plain file.
inline DependencyFile* addFile(Package* package, const std::string& path, const std::string& digest, int mode = 0100644)
{
    DependencyFile* file = new DependencyFile(path, mode, digest, package);
    package->addProvide(file);
    return file;
}

// A source that puts fixture packages into its owner and counts its loads.
class FixtureSource : public Source {
public:
    explicit FixtureSource(Repository* owner) : Source(owner) {}

    void doGetBrief() override
    {
        ++briefLoads;
        if (failBrief)
            throw error(error::e_system, error::r_none, error::s_stable, error::su_maybe) << "brief failed";
        for (const std::function<Package*()>& make : brief)
            getOwner()->addPackage(make(), this);
    }
    void loadFull() override
    {
        ++fullLoads;
        for (const std::function<Package*()>& make : full)
            getOwner()->addPackage(make(), this);
    }
    bool isRemote() const override { return remote; }
    void downloadPackage(Package* package) override { downloaded.push_back(package); }
    bool getVersionDirectly(const std::string& name, std::string& version) override
    {
        if (!answersDirectly)
            return false;
        std::map<std::string, std::string>::const_iterator found = installed.find(name);
        version = found == installed.end() ? std::string() : found->second;
        return true;
    }

    // Adds a package under this source at once.
    Package* add(Package* package)
    {
        getOwner()->addPackage(package, this);
        return package;
    }
    using Source::setFullLoaded;

    std::vector<std::function<Package*()>> brief;
    std::vector<std::function<Package*()>> full;
    bool failBrief = false;
    bool remote = false;
    bool answersDirectly = false;
    std::map<std::string, std::string> installed;
    int briefLoads = 0;
    int fullLoads = 0;
    cpkgs_t downloaded;
};

} // namespace test

#endif

#ifndef BRIM_TESTS_INSTALLERS_RESOLVE_FIXTURE_H
#define BRIM_TESTS_INSTALLERS_RESOLVE_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/options.h"
#include "common/tee_log.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "resolver/fixture_source.h"
#include "sources/system_reader_env.h"
#include "system/opsys.h"

namespace test {

// A repository of installed packages ('s') and of a build's packages, a
// component tree over them, and fresh options and error-report buffer.
class ResolveFixture {
public:
    ResolveFixture() : system(&env.repository), builds(&env.repository)
    {
        Options::reset();
        errorreport::takeBuffer();
    }
    ~ResolveFixture()
    {
        Options::reset();
        errorreport::takeBuffer();
    }

    // A package that provides its own name, as package files do.
    Package* add(const std::string& name, const std::string& version, Package::type_t type = 'b',
                 const std::vector<std::string>& requires = {}, std::int64_t size = 0,
                 const std::string& arch = "x86_64")
    {
        Package* package = makePackage(name, version, arch, type);
        package->addProvide(name + " = " + version);
        for (const std::string& requirement : requires)
            package->addRequire(requirement);
        package->setSize(size);
        return (type == 's' ? system : builds).add(package);
    }
    // A top-level component, not installed yet, with `request` and `packages`.
    QmComponent& component(const std::string& name, int request, const cpkgs_t& packages = {})
    {
        QmComponent& c = tree.add(name, QmComponent::NOT_INSTALLED);
        c.request = request;
        c.packages = packages;
        return c;
    }
    bool logged(const std::string& text) const { return env.log.text().find(text) != std::string::npos; }

    static Opsys x86_64() { return Opsys("Linux", "FedoraCore", "7", "x86_64", ""); }

    SystemReaderEnv env;
    FixtureSource system;
    FixtureSource builds;
    Tree tree;
};

} // namespace test

#endif

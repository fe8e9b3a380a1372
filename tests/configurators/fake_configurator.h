#ifndef BRIM_TESTS_CONFIGURATORS_FAKE_CONFIGURATOR_H
#define BRIM_TESTS_CONFIGURATORS_FAKE_CONFIGURATOR_H

#include <string>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "configurators/system_specific_configurator.h"
#include "packages/package.h"

namespace test {

// A configurator that writes each step it takes into a journal the test keeps
// (it outlives the configurator, so deletion shows too) and fails the steps
// it is told to.
class FakeConfigurator : public SystemSpecificConfigurator {
public:
    FakeConfigurator(const std::string& name, std::vector<std::string>& journal) : name(name), journal(journal) {}
    ~FakeConfigurator() override { journal.push_back("delete " + name); }

    void reconfigureSources() override { journal.push_back("reconfigure " + name); }
    Installer* createInstaller(ComponentManager*) override { return nullptr; }
    Package* lookupPackage(const std::string& wanted) override
    {
        journal.push_back("lookup " + wanted);
        return wanted == known.getName() ? &known : nullptr;
    }
    void doConfigureSystem() override { step("configure", failConfigure); }
    std::string doCheckConfiguration() override
    {
        journal.push_back("check " + name);
        return warning;
    }
    void doPreInstall() override { step("preinstall", failPreInstall); }
    void restore() override { step("restore", failRestore); }

    const std::string name;
    std::vector<std::string>& journal;
    std::string warning;
    bool failConfigure = false;
    bool failPreInstall = false;
    bool failRestore = false;
    Package known{"apt", "2.6"};

private:
    void step(const std::string& what, bool fail)
    {
        journal.push_back(what + " " + name);
        if (fail)
            throw error(errkind::system) << what << " of " << name << " failed";
    }
};

} // namespace test

#endif

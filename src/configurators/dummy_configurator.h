#ifndef BRIM_CONFIGURATORS_DUMMY_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_DUMMY_CONFIGURATOR_H

#include <string>

#include "configurators/system_specific_configurator.h"

namespace auto_configurator {

// The configurator of a run that works through no native package manager: it
// changes nothing, offers no package and no back end, so the back end follows
// from the product's own packages. Same lifecycle as every configurator.
// Throws nothing of its own.
class DummyConfigurator : public SystemSpecificConfigurator {
public:
    void reconfigureSources() override {}
    Installer* createInstaller(ComponentManager*) override { return nullptr; }
    Package* lookupPackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override {}
    void restore() override {}
};

} // namespace auto_configurator

#endif

#ifndef BRIM_CONFIGURATORS_CONFIGURATOR_HOLDER_H
#define BRIM_CONFIGURATORS_CONFIGURATOR_HOLDER_H

#include <memory>

#include "configurators/system_specific_configurator.h"

// The driver's hold on the run's configurator: whatever it lets go of (on
// replacement, at the end of the run, or while an error unwinds the driver) is
// restored first, unless the operator asked to keep the changes
// (--skip-cleanup), and then deleted. So every change a run made to the
// package manager is undone however the run ends.
//
// Owns the configurator it holds, never null: a null one is taken as a
// auto_configurator::DummyConfigurator. Used by the thread that drives the run.
class ConfiguratorHolder {
public:
    // `restoreOnExit` defaults to the absence of --skip-cleanup.
    explicit ConfiguratorHolder(SystemSpecificConfigurator* configurator = nullptr);
    ConfiguratorHolder(SystemSpecificConfigurator* configurator, bool restoreOnExit);
    // Restores what is still held; a restore that fails here is logged, not
    // thrown, as the holder may be going away because of another error.
    ~ConfiguratorHolder();
    ConfiguratorHolder(const ConfiguratorHolder&) = delete;
    ConfiguratorHolder& operator=(const ConfiguratorHolder&) = delete;

    // Takes `next` (null: a new DummyConfigurator); the one held before is
    // restored and deleted, unless it is `next` itself. The new one is held
    // even when the old one's restore fails; that error then passes on.
    void reset(SystemSpecificConfigurator* next);
    // The normal end of a run: restores the held configurator now, so that a
    // failure reaches the driver; later calls and the destructor do not
    // restore it again, whether this one succeeded or not.
    void restoreIfConfigured();

    SystemSpecificConfigurator* get() const { return configurator.get(); }
    SystemSpecificConfigurator* operator->() const { return configurator.get(); }

    const bool restoreOnExit;

private:
    std::unique_ptr<SystemSpecificConfigurator> configurator;
    // Whether the held configurator had its restore step already.
    bool restored;
};

#endif

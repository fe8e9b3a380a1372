#include "configurators/configurator_holder.h"

#include <exception>
#include <string>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "configurators/dummy_configurator.h"

namespace {

SystemSpecificConfigurator* orDummy(SystemSpecificConfigurator* configurator)
{
    return configurator ? configurator : new auto_configurator::DummyConfigurator;
}

} // namespace

ConfiguratorHolder::ConfiguratorHolder(SystemSpecificConfigurator* configurator_)
    : ConfiguratorHolder(configurator_, !Options::instance().skipCleanup)
{
}

ConfiguratorHolder::ConfiguratorHolder(SystemSpecificConfigurator* configurator_, bool restoreOnExit_)
    : restoreOnExit(restoreOnExit_), configurator(orDummy(configurator_)), restored(false)
{
}

ConfiguratorHolder::~ConfiguratorHolder()
{
    try {
        restoreIfConfigured();
    } catch (const error& e) {
        LogRecord(0) << Messages::getMessage("sysconf_restore_failed") << "\n" << e.getText() << std::endl;
    } catch (const std::exception& e) {
        LogRecord(0) << Messages::getMessage("sysconf_restore_failed") << "\n" << std::string(e.what()) << std::endl;
    } catch (...) {
        LogRecord(0) << Messages::getMessage("sysconf_restore_failed") << std::endl;
    }
}

void ConfiguratorHolder::reset(SystemSpecificConfigurator* next)
{
    if (next && next == configurator.get())
        return;
    // The old one goes whatever its restore does; the new one is held first.
    std::unique_ptr<SystemSpecificConfigurator> old(configurator.release());
    configurator.reset(orDummy(next));
    const bool oldRestored = restored;
    restored = false;
    if (restoreOnExit && !oldRestored)
        old->restoreIfConfigured();
}

void ConfiguratorHolder::restoreIfConfigured()
{
    if (!restoreOnExit || restored)
        return;
    restored = true;
    configurator->restoreIfConfigured();
}

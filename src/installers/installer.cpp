#include "installers/installer.h"

#include <ostream>

#include "common/log.h"
#include "progress/products_progress.h"

Installer::Installer(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                     StageActions* stageActions_)
    : repository(repository_), components(components_), configurator(configurator_), stageActions(stageActions_),
      downloadSize(0), ignoreSystemOnly(false),
      system("", "", "", "", "")
{
    LogRecord(3) << "Installer::Installer: create ProductsProgress \n";
    productsProgress.reset(new ProductsProgress());
}

Installer::~Installer() {}

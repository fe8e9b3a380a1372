#include "sources/source_config.h"

#include "resolver/repository.h"

SourceConfig::SourceConfig(Repository* owner) : Source(owner) {}

bool SourceConfig::addPackage(Package* package)
{
    return getOwner()->addPackage(package, this);
}

void SourceConfig::loadFull()
{
    dropPackages();
}

#ifndef BRIM_INSTALLERS_RESOLUTION_H
#define BRIM_INSTALLERS_RESOLUTION_H

#include <cstdint>

#include "resolver/pkg_manager.h"

// What the rpm and script package back ends share around their resolver.

// The resolver's mode record from the run's options.
PkgManager::Settings resolverSettings();

// KiB to download for the resolved list: product-build and system packages,
// each total truncated on its own. Never throws.
std::int64_t downloadKiB(const PkgManager& manager);

#endif

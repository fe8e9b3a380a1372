#ifndef BRIM_SOURCES_REPODATA_EPOCH_H
#define BRIM_SOURCES_REPODATA_EPOCH_H

#include <string>

#include "system/opsys.h"

// The epoch a repodata package gets on `system`: "0" reads as no epoch, except
// that on CentOS 3, 4 and 5 the packages whose own system builds carry epoch 0
// (samba and friends, firefox, thunderbird, tomcat5) always get "0", so that
// they compare right against the installed ones. Dependency entries keep their
// epoch as written.
std::string repodataEpoch(const std::string& name, const std::string& epoch, const Opsys& system);

#endif

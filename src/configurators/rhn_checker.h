#ifndef BRIM_CONFIGURATORS_RHN_CHECKER_H
#define BRIM_CONFIGURATORS_RHN_CHECKER_H

#include <string>

#include "system/opsys.h"

// Tells the configurator choice whether up2date may serve an RPM system: the
// system is registered with the RedHat Network (its systemid file exists) and
// is a RedHat release before 5.
//
// A plain value, checked once by the constructor; no lock needed. An `error`
// raised by the check is logged and leaves `ready` false; nothing else is
// caught.
class RHNChecker {
public:
    // Checks the detected system under "/".
    RHNChecker();
    // Checks `system` (its vendor and version) with the systemid file under
    // `root` ("/" in a run, a temporary directory in tests).
    RHNChecker(const Opsys& system, const std::string& root);

    // RedHat with a version "el" followed by a digit up to 4 (el3, el4).
    bool isUp2dateSystem() const;

    // The systemid file under `root`.
    static std::string systemIdPath(const std::string& root);

    // up2date is registered and ready to use.
    bool ready;

private:
    void check(const std::string& root);

    std::string vendor;
    std::string version;
};

#endif

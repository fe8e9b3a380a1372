#ifndef BRIM_SYSTEM_OPSYS_H
#define BRIM_SYSTEM_OPSYS_H

#include <string>

// An operating-system description; the default one is the detected running system.
class Opsys {
public:
    // Set from the command line; empty means the detected value stands.
    static std::string override_name;
    static std::string override_vendor;
    static std::string override_version;
    static std::string override_arch;
    static std::string override_environment;
};

#endif

#ifndef BRIM_SYSTEM_OPSYS_H
#define BRIM_SYSTEM_OPSYS_H

#include <ostream>
#include <string>

#include <boost/shared_ptr.hpp>

#include "system/opsys_sources.h"

// An operating-system description; the default one is the detected running system.
class Opsys {
public:
    // The description itself; never changed once built, so handles share it freely.
    struct opsys_rep {
        std::string name;        // uname system name, "Linux"
        std::string vendor;      // the distribution, "CentOS", "Ubuntu"
        std::string version;     // "5.8", "12.04", "el5.8"
        std::string arch;        // uname machine name, "x86_64"
        std::string environment; // "" dedicated, "qv" container, "velda" partner platform
    };

    // The running system, detected by its constructor (release files, the
    // virtualisation probes, uname, then the overrides).
    struct opsys_detect : opsys_rep {
        opsys_detect();
        // Detects from the given sources instead of the live system.
        explicit opsys_detect(const OpsysSources& sources);
    };

    // The detected system, shared process-wide; the first call detects. A failing
    // detection throws and is tried again by the next call. Not thread-safe
    // until the first call has returned.
    Opsys();
    Opsys(const std::string& name, const std::string& vendor, const std::string& version,
          const std::string& arch, const std::string& environment);

    const std::string& name() const { return rep_->name; }
    const std::string& vendor() const { return rep_->vendor; }
    const std::string& version() const { return rep_->version; }
    const std::string& arch() const { return rep_->arch; }
    const std::string& environment() const { return rep_->environment; }
    const opsys_rep& rep() const { return *rep_; }

    // Whether `other` fits this description; with `wildcard` an empty field on
    // either side fits anything. The environment takes no part.
    bool matches(const Opsys& other, bool wildcard) const;
    // The version and architecture rules of matches(), for the other side's text.
    bool versionMatches(std::string version, bool wildcard) const;
    bool archMatches(std::string arch, bool wildcard) const;

    // Set from the command line or the rc file before the first default
    // construction; empty means the detected value stands.
    static std::string override_name;
    static std::string override_vendor;
    static std::string override_version;
    static std::string override_arch;
    static std::string override_environment;

private:
    boost::shared_ptr<const opsys_rep> rep_;
};

// 'vendor' 'name' 'version' 'arch', then " under " and the environment when set.
std::ostream& operator<<(std::ostream& out, const Opsys::opsys_rep& os);
std::ostream& operator<<(std::ostream& out, const Opsys& os);

#endif

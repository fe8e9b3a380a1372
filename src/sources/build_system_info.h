#ifndef BRIM_SOURCES_BUILD_SYSTEM_INFO_H
#define BRIM_SOURCES_BUILD_SYSTEM_INFO_H

#include <map>
#include <string>
#include <utility>
#include <vector>

class Opsys;

// What the build descriptors of a run ask of the system besides packages,
// merged over every loaded build: packages to remove first, FreeBSD port
// options and the Jorm OS template name. Owned by the source manager.
class BuildSystemInfo {
public:
    // Option name to value; port name to its options. Keys order byte-wise.
    typedef std::map<std::string, std::string> options_t;
    typedef std::map<std::string, options_t> port_options_t;

    // Appends the name unless it is listed already (exact comparison).
    void addForceRemovePackage(const std::string& name);
    // The first option set offered for a port stays for the whole run; a
    // different later set is only logged.
    void mergePortOptions(const port_options_t::value_type& port);
    // Every build that names a template must name the same one: a different
    // name raises a repository error and the stored one stays.
    void setOsTemplateName(const std::string& name);
    // The stored name, or one made up from the running system (with a warning).
    std::string getOsTemplateName() const;

    std::vector<std::string> forceRemovePackages;
    port_options_t portOptions;
    std::string osTemplateName;
};

// "<vendor>-<version>-<x86_64|x86>" from the system's description, the vendor
// lower-cased and FedoraCore written "fedora-core".
std::string generatedOsTemplateName(const Opsys& system);

#endif

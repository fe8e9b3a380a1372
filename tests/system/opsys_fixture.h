#ifndef BRIM_TESTS_SYSTEM_OPSYS_FIXTURE_H
#define BRIM_TESTS_SYSTEM_OPSYS_FIXTURE_H

#include <string>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"
#include "system/opsys.h"

namespace test {

// A root directory standing in for "/" of the machine being detected, with a
// kernel that says Linux on x86_64.
class OpsysTree {
public:
    // `path` is relative to the root, e.g. "etc/redhat-release".
    void write(const std::string& path, const std::string& content) const
    {
        boost::filesystem::create_directories(boost::filesystem::path(dir_.file(path)).parent_path());
        dir_.write(path, content);
    }
    void directory(const std::string& path) const { boost::filesystem::create_directories(dir_.file(path)); }
    std::string file(const std::string& path) const { return dir_.file(path); }

    Opsys::opsys_detect detect() const
    {
        OpsysSources sources;
        sources.root = dir_.path();
        sources.kernel = [] { return KernelRecord{"Linux", "x86_64"}; };
        return Opsys::opsys_detect(sources);
    }

private:
    TempDir dir_;
};

// Sets the operating-system overrides for one test and clears them after.
class OpsysOverrides {
public:
    OpsysOverrides(const std::string& name, const std::string& vendor, const std::string& version,
                   const std::string& arch, const std::string& environment)
    {
        Opsys::override_name = name;
        Opsys::override_vendor = vendor;
        Opsys::override_version = version;
        Opsys::override_arch = arch;
        Opsys::override_environment = environment;
    }
    ~OpsysOverrides()
    {
        Opsys::override_name.clear();
        Opsys::override_vendor.clear();
        Opsys::override_version.clear();
        Opsys::override_arch.clear();
        Opsys::override_environment.clear();
    }
};

} // namespace test

#endif

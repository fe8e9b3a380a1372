#ifndef BRIM_TESTS_CATALOGUE_BUILD_INF_TEXT_H
#define BRIM_TESTS_CATALOGUE_BUILD_INF_TEXT_H

#include <memory>
#include <string>

#include "catalogue/build_inf_file.h"
#include "support/temp_dir.h"

namespace test {

// The root's required attributes for a CentOS build.
inline std::string centosAttrs()
{
    return "os_name='Linux' os_vendor='CentOS' os_version='5.3' os_arch='x86_64' environment='' build_dir='dist'";
}

// One component that is kept: it has a key package.
inline std::string baseComponent()
{
    return "<component name='base' description='Base'><keypackages><keypackage name='base'/></keypackages>"
           "</component>";
}

// A package element of `file` as build descriptors hold it.
inline std::string packageElement(const std::string& name, const std::string& inner = "")
{
    return "<package name='" + name + "' file='" + name + "-1.0-1.x86_64.rpm' version='1.0' release='1' arch='x86_64' "
           "md5='' buildtime='1' size='10'" + (inner.empty() ? "/>" : ">" + inner + "</package>");
}

// A descriptor with the given root attributes and body.
inline std::string buildText(const std::string& body, const std::string& attrs = centosAttrs(),
                             const std::string& rootName = "build")
{
    return "<?xml version='1.0'?>\n<" + rootName + " " + attrs + ">\n" + body + "\n</" + rootName + ">\n";
}

// Frees the packages a descriptor made: in a run the repository takes them.
struct FreeListedPackages {
    void operator()(BuildInfFile* inf) const
    {
        auto drop = [](cpkgs_t& list) {
            for (Package* p : list)
                delete p;
        };
        drop(inf->_update_packages);
        drop(inf->_thirdparty_packages);
        for (auto& c : inf->_components) {
            drop(c->packages);
            drop(c->bootstrap_packages);
        }
        delete inf;
    }
};

typedef std::unique_ptr<BuildInfFile, FreeListedPackages> InfPtr;

// Writes `text` as "build.inf3" into `dir` and reads it with display name "d.inf3".
inline InfPtr readBuild(const TempDir& dir, const std::string& text)
{
    return InfPtr(new BuildInfFile(dir.write("build.inf3", text), "d.inf3"));
}

} // namespace test

#endif

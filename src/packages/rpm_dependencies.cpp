#include "packages/rpm_dependencies.h"

#include <rpm/rpmds.h>

#include "packages/package.h"
#include "packages/rpm_tag_data.h"

std::string rpmDependencyText(const std::string& name, std::uint32_t flags, const std::string& version)
{
    if (version.empty())
        return name;
    std::string op;
    if (flags & RPMSENSE_LESS)
        op += '<';
    if (flags & RPMSENSE_GREATER)
        op += '>';
    if (flags & RPMSENSE_EQUAL)
        op += '=';
    return name + " " + op + " " + version;
}

void readDependencies(Header header, rpmTagVal nameTag, rpmTagVal versionTag, rpmTagVal flagsTag, Package& package,
                      DependencyAdder adder)
{
    const RpmTagData names(header, nameTag);
    const RpmTagData versions(header, versionTag);
    const RpmTagData flags(header, flagsTag);
    for (unsigned i = 0; i < names.count(); ++i) {
        const std::string version = versions.textAt(i);
        const std::uint32_t sense = flags.uint32At(i);
        const std::string name = names.textAt(i);
        (package.*adder)(rpmDependencyText(name, sense, version));
    }
}

#include "reporters/packages_reporter.h"

#include <cstdint>
#include <string>

#include <tinyxml.h>

namespace {

// One group of the answer with its counters; sizes and totals are 64-bit and
// written whole.
struct Group {
    explicit Group(const char* name) : element(name) {}

    void add(const TiXmlElement& package, int action, std::int64_t size)
    {
        element.InsertEndChild(package);
        if (action == PackagesReporter::PkgEntry::REMOVE) {
            ++removes;
            return;
        }
        if (action == PackagesReporter::PkgEntry::UPGRADE)
            ++upgrades;
        else
            ++installs;
        bytes += size;
    }

    TiXmlElement element;
    int installs = 0;
    int upgrades = 0;
    int removes = 0;
    std::int64_t bytes = 0;
};

const char* actionWord(int action)
{
    switch (action) {
    case PackagesReporter::PkgEntry::UPGRADE:
        return "upgrade";
    case PackagesReporter::PkgEntry::REMOVE:
        return "remove";
    default:
        return "install";
    }
}

} // namespace

std::ostream& PackagesReporter::putXml(std::ostream& out, const entries_t& entries) const
{
    Group system("system_packages");
    Group kernel("kernel_packages");
    Group build("build_packages");

    for (const PkgEntry& entry : entries) {
        const Package& package = *entry.package;
        // Of installed packages only removals are news.
        if (package.getType() == 's' && entry.action != PkgEntry::REMOVE)
            continue;

        const Version& version = package.getVersion();
        TiXmlElement element("package");
        element.SetAttribute("action", actionWord(entry.action));
        element.SetAttribute("name", package.getName());
        element.SetAttribute("version", version.getVersionString());
        element.SetAttribute("release", version.release.c_str());
        element.SetAttribute("arch", package.getArch());
        element.SetAttribute("size", std::to_string(package.getSize()));

        if (entry.action == PkgEntry::REMOVE) {
            system.add(element, entry.action, package.getSize());
        } else if (package.isKernel()) {
            // Upgrades of the kernel count as installs.
            kernel.add(element, PkgEntry::INSTALL, package.getSize());
        } else if (package.getType() == 'b') {
            build.add(element, entry.action, package.getSize());
        } else if (package.getType() == 'u') {
            system.add(element, entry.action, package.getSize());
        }
        // Thirdparty, placeholders and the rest are not shown.
    }

    system.element.SetAttribute("install_num", system.installs);
    system.element.SetAttribute("upgrade_num", system.upgrades);
    system.element.SetAttribute("remove_num", system.removes);
    system.element.SetAttribute("bytes", std::to_string(system.bytes));
    kernel.element.SetAttribute("install_num", kernel.installs);
    kernel.element.SetAttribute("bytes", std::to_string(kernel.bytes));
    build.element.SetAttribute("install_num", build.installs);
    build.element.SetAttribute("upgrade_num", build.upgrades);
    build.element.SetAttribute("remove_num", 0);
    build.element.SetAttribute("bytes", std::to_string(build.bytes));

    TiXmlElement data("packages");
    data.InsertEndChild(system.element);
    data.InsertEndChild(kernel.element);
    data.InsertEndChild(build.element);
    return printXml(out, &data);
}

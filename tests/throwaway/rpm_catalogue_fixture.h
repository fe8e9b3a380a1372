#ifndef BRIM_TESTS_THROWAWAY_RPM_CATALOGUE_FIXTURE_H
#define BRIM_TESTS_THROWAWAY_RPM_CATALOGUE_FIXTURE_H

#include <string>

#include <boost/filesystem.hpp>

#include "packages/shell_output.h"
#include "support/temp_dir.h"

namespace test {

// A local catalogue of one invented product, "tansy", for RPM systems whose
// own package manager installs it: releases tansy-1.0 and tansy-2.0, each with
// a SuSE 11.4 and a CentOS 7.9 build (x86_64) whose descriptors say
// repodata="yes" and share the build directory rpms-VERSION, a createrepo_c
// repository of toy noarch rpms: tansy-core, tansy-web and tansy-mail
// VERSION-1, the last two requiring tansy-core >= VERSION. Components core,
// web and mail hold one package each (web and mail require core); the
// installation type "full" takes all three. A fourth component, ghost, names
// tansy-ghost, which the repository lacks: installing it fails. Each of core,
// web and mail has a post action that appends "post NAME VERSION" to
// actionsLog; core also a prep action ("prep core VERSION"). tansy-mail's %pre
// step, while slowMarker exists, touches slowStarted and then sleeps
// slowSeconds: a run can be cut while the package manager installs.
//
// Beside it, shellPackage() provides /bin/sh, which zypper's rpm wants
// installed before any scriptlet. Built once per test process.
class RpmToyCatalogue {
public:
    static const RpmToyCatalogue& get()
    {
        static RpmToyCatalogue catalogue;
        return catalogue;
    }

    static constexpr const char* actionsLog = "/var/lib/tansy/actions.log";
    static constexpr const char* slowMarker = "/var/tmp/tansy-slow";
    static constexpr const char* slowStarted = "/var/tmp/tansy-mail-started";
    static const int slowSeconds = 5;

    std::string catalogue() const { return dir_.file("catalogue"); }
    // The folder holding the /bin/sh provider, sh-provider.rpm.
    std::string shellFolder() const { return dir_.file("shell"); }

private:
    RpmToyCatalogue()
    {
        const std::string head = "Release: 1\nSummary: t\nLicense: none\nBuildArch: noarch\n";
        boost::filesystem::create_directories(dir_.file("catalogue/tansy"));
        std::string script = "set -e; cd " + dir_.path() + "; mkdir shell; ";
        const std::string build = "rpmbuild -bb --quiet --define '_topdir " + dir_.file("top") + "' ";
        dir_.write("sh-provider.build", "Name: sh-provider\nVersion: 1.0\n" + head +
                                            "Provides: /bin/sh\n%description\nt\n%files\n");
        script += build + "sh-provider.build; cp top/RPMS/noarch/sh-provider-1.0-1.noarch.rpm shell/sh-provider.rpm; ";

        std::string releases;
        for (const std::string version : {"1.0", "2.0"}) {
            for (const std::string name : {"core", "web", "mail"}) {
                const std::string recipe = name + "-" + version + ".build";
                const std::string slowPre = std::string("%pre\nif [ -e ") + slowMarker + " ]; then touch " +
                                            slowStarted + "; sleep " + std::to_string(slowSeconds) + "; fi\n";
                dir_.write(recipe, "Name: tansy-" + name + "\nVersion: " + version + "\n" + head +
                                       (name == "core" ? "" : "Requires: tansy-core >= " + version + "\n") +
                                       "%description\nt\n" + (name == "mail" ? slowPre : "") + "%files\n");
                script += build + recipe + "; ";
            }
            const std::string folder = "catalogue/tansy/rpms-" + version;
            script += "mkdir " + folder + "; cp top/RPMS/noarch/tansy-*-" + version + "-1.noarch.rpm " + folder +
                      "/; createrepo_c --quiet --no-database " + folder + "; ";

            releases += "  <release id=\"tansy-" + version + "\" name=\"Tansy Suite " + version + "\" version=\"" +
                        version + "\" upgrade_allowed_from=\"1.0\" tags=\"" +
                        (version == "1.0" ? "stable" : "release") + "\">\n";
            for (const char* os : {"suse", "centos"}) {
                const std::string descriptor = std::string(os) + "-" + version + ".inf3";
                const std::string system = std::string(os) == "suse" ? "os_vendor=\"SuSE\" os_version=\"11.4\""
                                                                     : "os_vendor=\"CentOS\" os_version=\"7.9\"";
                releases += "    <build os_name=\"Linux\" " + system + " os_arch=\"x86_64\" config=\"" + descriptor +
                            "\"/>\n";
                dir_.write("catalogue/tansy/" + descriptor, buildDescriptor(system, version));
            }
            releases += "  </release>\n";
        }
        dir_.write("catalogue/products.inf3",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vendors>\n  <vendor name=\"Tansy Works\">\n"
                   "    <products>\n"
                   "      <product id=\"tansy\" name=\"Tansy Suite\" reference=\"tansy/product.inf3\"/>\n"
                   "    </products>\n  </vendor>\n</vendors>\n");
        dir_.write("catalogue/tansy/product.inf3",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product id=\"tansy\">\n"
                   "  <keypackages><keypackage>tansy-core</keypackage></keypackages>\n" +
                       releases + "</product>\n");
        shellOutput("{ " + script + "} 2>&1");
    }

    static std::string buildDescriptor(const std::string& system, const std::string& version)
    {
        std::string components;
        for (const std::string name : {"core", "web", "mail", "ghost"}) {
            components += "  <component name=\"" + name + "\" description=\"Tansy " + name + "\">\n" +
                          "    <keypackages><keypackage name=\"tansy-" + name + "\"/></keypackages>\n" +
                          (name == "core" ? "" : "    <requires>core</requires>\n") + actions(name, version) +
                          "    <package name=\"tansy-" +
                          name + "\" file=\"tansy-" + name + "-" + version + "-1.noarch.rpm\" version=\"" + version +
                          "\" release=\"1\" arch=\"noarch\" md5=\"\" buildtime=\"0\" size=\"0\"/>\n  </component>\n";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<build os_name=\"Linux\" " + system +
               " os_arch=\"x86_64\" environment=\"\" build_dir=\"rpms-" + version + "\" repodata=\"yes\">\n" +
               "  <product id=\"tansy\">\n"
               "    <keypackages><keypackage>tansy-core</keypackage></keypackages>\n"
               "    <release id=\"tansy-" +
               version + "\" name=\"Tansy Suite " + version + "\" version=\"" + version +
               "\" upgrade_allowed_from=\"1.0\"/>\n  </product>\n" + components +
               "  <installation_types>\n    <type name=\"full\" description=\"Everything\">\n"
               "      <component>core</component><component>web</component><component>mail</component>\n"
               "    </type>\n  </installation_types>\n</build>\n";
    }

    static std::string actions(const std::string& name, const std::string& version)
    {
        if (name == "ghost")
            return std::string();
        const auto action = [&](const char* sequence, const char* order) {
            return std::string("      <action sequence=\"") + sequence + "\" sequence-order=\"" + order +
                   "\" exec-cmd=\"mkdir -p /var/lib/tansy &amp;&amp; echo '" + sequence + " " + name + " " + version +
                   "' &gt;&gt; " + actionsLog + "\"/>\n";
        };
        return "    <bootstrapper>\n" + (name == "core" ? action("prep", "0") : std::string()) +
               action("post", name == "core" ? "10" : name == "web" ? "20" : "30") + "    </bootstrapper>\n";
    }

    TempDir dir_;
};

} // namespace test

#endif

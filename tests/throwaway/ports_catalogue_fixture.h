#ifndef BRIM_TESTS_THROWAWAY_PORTS_CATALOGUE_FIXTURE_H
#define BRIM_TESTS_THROWAWAY_PORTS_CATALOGUE_FIXTURE_H

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"

namespace test {

// A catalogue of one invented ports product, "gorse", for FreeBSD 8.2 (amd64),
// to be served over HTTP: release gorse-1.0 whose build descriptor names the
// product's ports archive (dist/gorse-ports.tgz), the snapshot date and, in
// its updates directory, the system ports snapshot (updates/ports.tgz). The
// components core and web hold the ports dravik/gorse-core and
// dravik/gorse-web (web requires core); the installation type "full" takes
// both. The descriptor asks for perl's THREADS option.
//
// The snapshot is a ports tree with an INDEX-8 and the tool ports the
// configurator installs (perl, ruby, db41, ruby-bdb, portupgrade); the
// product's archive holds ports/dravik (with ports-common) and the templates.
// Each port's Makefile carries plain "VAR=value" lines, which the ports tool
// stand-ins answer "make -V" from. Made once per test process with real tar.
class PortsToyCatalogue {
public:
    static const PortsToyCatalogue& get()
    {
        static PortsToyCatalogue catalogue;
        return catalogue;
    }

    std::string catalogue() const { return dir_.file("catalogue"); }

    static constexpr const char* snapshotDate = "20120601";

private:
    PortsToyCatalogue()
    {
        const std::string snapshot = "snapshot/ports/";
        put(snapshot + "Makefile", "INDEXFILE=INDEX-8\nSUBDIR=lang databases ports-mgmt\n");
        put(snapshot + "UPDATING", "Notes on updating the ports tree.\n");
        std::string index;
        struct ToolPort {
            const char* origin;
            const char* name;
            const char* version;
            const char* revision;
            const char* epoch;
            const char* runDepends;
        };
        const ToolPort tools[] = {
            {"lang/perl5.8", "perl", "5.8.9", "3", "", ""},
            {"lang/ruby18", "ruby", "1.8.7.358", "", "1", ""},
            {"databases/db41", "db41", "4.1.25", "4", "", ""},
            {"databases/ruby-bdb", "ruby18-bdb", "0.6.5", "1", "", "ruby-1.8.7.358,1 db41-4.1.25_4"},
            {"ports-mgmt/portupgrade", "portupgrade", "2.4.9.3", "1", "2", "ruby-1.8.7.358,1 ruby18-bdb-0.6.5_1"},
        };
        for (const ToolPort& port : tools) {
            std::string pkgname = std::string(port.name) + "-" + port.version;
            if (*port.revision)
                pkgname += std::string("_") + port.revision;
            if (*port.epoch)
                pkgname += std::string(",") + port.epoch;
            std::string makefile = "# $FreeBSD: ports/" + std::string(port.origin) +
                                   "/Makefile,v 1.1 2012/05/30 10:00:00 maintainer Exp $\n"
                                   "PORTNAME=" + port.name + "\nPORTVERSION=" + port.version +
                                   "\nPORTREVISION=" + port.revision + "\nPORTEPOCH=" + port.epoch +
                                   "\nPKGNAME=" + pkgname + "\nCOMMENT=The toy " + port.name + "\n";
            if (std::string(port.name) == "perl")
                makefile += "OPTIONSFILE=/var/db/ports/perl/options\n"
                            "OPTIONS=THREADS \"Build threaded perl\" off DEBUGGING \"Debugging support\" off\n";
            put(snapshot + port.origin + "/Makefile", makefile);
            index += pkgname + "|/usr/ports/" + port.origin + "|/usr/local|The toy " + port.name + "|||||" +
                     port.runDepends + "||||\n";
        }
        put(snapshot + "INDEX-8", index);

        const std::string product = "product/";
        put(product + "ports/dravik/Makefile", "SUBDIR=ports-common gorse-core gorse-web\n");
        struct ProductPort {
            const char* name;
            const char* runDepends;
        };
        for (const ProductPort& port : {ProductPort{"ports-common", ""}, ProductPort{"gorse-core", "perl-5.8.9_3"},
                                        ProductPort{"gorse-web", "gorse-core-1.0"}}) {
            put(product + "ports/dravik/" + port.name + "/Makefile",
                std::string("PORTNAME=") + port.name + "\nPORTVERSION=1.0\nPORTREVISION=\nPORTEPOCH=\nPKGNAME=" +
                    port.name + "-1.0\nCOMMENT=Gorse " + port.name + "\nRUN_DEPENDS=" + port.runDepends + "\n");
        }
        put(product + "local/etc/make.conf", "# Gorse's settings for building ports\nWITHOUT_X11=yes\n");
        put(product + "local/etc/pkgtools.conf.templ",
            "module PkgConfig\n  # ORVANE_QUILLMATE_INSERT_POINT_FOR_PKG_SITES_ARRAY\nend\n");
        put(product + "share/mk/orvane.install.mk", "# The dq-install targets of the gorse ports.\n");

        put("catalogue/products.inf3",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vendors>\n  <vendor name=\"Gorse Works\">\n"
            "    <products>\n"
            "      <product id=\"gorse\" name=\"Gorse Ports\" reference=\"gorse/product.inf3\"/>\n"
            "    </products>\n  </vendor>\n</vendors>\n");
        put("catalogue/gorse/product.inf3",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product id=\"gorse\">\n"
            "  <keypackages><keypackage>gorse-core</keypackage></keypackages>\n"
            "  <release id=\"gorse-1.0\" name=\"Gorse Ports 1.0\" version=\"1.0\" upgrade_allowed_from=\"1.0\" "
            "tags=\"stable\">\n"
            "    <build os_name=\"FreeBSD\" os_vendor=\"FreeBSD\" os_version=\"8.2\" os_arch=\"amd64\" "
            "config=\"freebsd-8.2.inf3\"/>\n"
            "  </release>\n</product>\n");
        put("catalogue/gorse/freebsd-8.2.inf3", buildDescriptor());
        boost::filesystem::create_directories(dir_.file("catalogue/gorse/dist"));
        boost::filesystem::create_directories(dir_.file("catalogue/gorse/updates"));
        const std::string script = "set -e; cd " + dir_.path() +
                                   "; tar czf catalogue/gorse/updates/ports.tgz -C snapshot ports"
                                   "; tar czf catalogue/gorse/dist/gorse-ports.tgz -C product ports local share";
        if (std::system(script.c_str()) != 0)
            throw std::runtime_error("cannot pack the toy ports archives");
    }

    static std::string buildDescriptor()
    {
        std::string components;
        for (const std::string name : {"core", "web"}) {
            components += "  <component name=\"" + name + "\" description=\"Gorse " + name + "\">\n" +
                          "    <keypackages><keypackage name=\"gorse-" + name + "\"/></keypackages>\n" +
                          (name == "core" ? "" : "    <requires>core</requires>\n") + "    <package name=\"gorse-" +
                          name + "\" file=\"dravik/gorse-" + name +
                          "\" version=\"1.0\" release=\"0\" arch=\"amd64\" md5=\"\" buildtime=\"0\" size=\"0\"/>\n"
                          "  </component>\n";
        }
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<build os_name=\"FreeBSD\" os_vendor=\"FreeBSD\" os_version=\"8.2\" os_arch=\"amd64\" "
                           "environment=\"\" build_dir=\"dist\">\n"
                           "  <product id=\"gorse\">\n"
                           "    <keypackages><keypackage>gorse-core</keypackage></keypackages>\n"
                           "    <release id=\"gorse-1.0\" name=\"Gorse Ports 1.0\" version=\"1.0\" "
                           "upgrade_allowed_from=\"1.0\"/>\n  </product>\n"
                           "  <updates updates_dir=\"updates\">\n"
                           "    <package name=\"lang/perl5.8\"><option name=\"THREADS\" value=\"on\"/></package>\n"
                           "  </updates>\n"
                           "  <ports freebsd-ports-date=\"") +
               snapshotDate +
               "\"><archive filename=\"gorse-ports.tgz\"/></ports>\n" + components +
               "  <installation_types>\n    <type name=\"full\" description=\"Everything\">\n"
               "      <component>core</component><component>web</component>\n"
               "    </type>\n  </installation_types>\n</build>\n";
    }

    void put(const std::string& name, const std::string& text) const
    {
        boost::filesystem::create_directories(boost::filesystem::path(dir_.file(name)).parent_path());
        dir_.write(name, text);
    }

    TempDir dir_;
};

} // namespace test

#endif

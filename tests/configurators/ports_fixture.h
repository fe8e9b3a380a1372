#ifndef BRIM_TESTS_CONFIGURATORS_PORTS_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_PORTS_FIXTURE_H

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "configurators/bsd_ports_configurator.h"
#include "configurators/ports_override.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace test {

// A temporary directory standing for / (with tmp and usr), the FreeBSD tool
// stand-ins first on PATH recording into `tools`, and PORTSDIR unset; the
// environment and the process-wide template root are put back afterwards.
class PortsTest : public ::testing::Test {
protected:
    PortsTest() : fetcher("/srv/prod/products.inf3", downloads.path()), sources(&repository)
    {
        Messages::init();
        boost::filesystem::create_directories(root.file("tmp"));
        boost::filesystem::create_directories(root.file("usr"));
        // The configurator refuses a system without a time zone.
        boost::filesystem::create_directories(root.file("etc"));
        root.write("etc/localtime", "");
        savedPath = std::getenv("PATH");
        const char* portsDir = std::getenv("PORTSDIR");
        hadPortsDir = portsDir != nullptr;
        if (portsDir)
            savedPortsDir = portsDir;
        ::unsetenv("PORTSDIR");
        ::setenv("PATH", (std::string(BRIM_PORTS_STAND_IN_DIR) + ":" + savedPath).c_str(), 1);
        ::setenv("BRIM_PORTS_STAND_IN_DIR", tools.path().c_str(), 1);
        BSDPortsConfigurator::template_root.clear();
    }

    ~PortsTest() override
    {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("BRIM_PORTS_STAND_IN_DIR");
        if (hadPortsDir)
            ::setenv("PORTSDIR", savedPortsDir.c_str(), 1);
        else
            ::unsetenv("PORTSDIR");
        BSDPortsConfigurator::template_root.clear();
    }

    std::unique_ptr<BSDPortsConfigurator> makeConfigurator(const PortsOverride& override = PortsOverride())
    {
        return std::unique_ptr<BSDPortsConfigurator>(
            new BSDPortsConfigurator(&repository, nullptr, override, &sources, fetcher, nullptr, root.path()));
    }

    // What "make -V" answers for `var` in `dir` ("*": anywhere).
    void makeVar(const std::string& dir, const std::string& var, const std::string& value)
    {
        std::ofstream(tools.file("make.vars").c_str(), std::ios::app) << dir << '\t' << var << '\t' << value << '\n';
    }

    // The stand-ins' calls so far, then forgets them.
    std::string takeCalls()
    {
        const std::string calls = tools.read("calls");
        boost::system::error_code ec;
        boost::filesystem::remove(tools.file("calls"), ec);
        return calls;
    }

    TempDir root;
    TempDir tools;
    TempDir downloads;
    FileFetcher fetcher;
    Repository repository;
    SourceManager sources;

private:
    std::string savedPath;
    std::string savedPortsDir;
    bool hadPortsDir = false;
};

} // namespace test

#endif

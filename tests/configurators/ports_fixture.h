#ifndef BRIM_TESTS_CONFIGURATORS_PORTS_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_PORTS_FIXTURE_H

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "configurators/bsd_ports_configurator.h"
#include "configurators/ports_override.h"
#include "resolver/fixture_source.h"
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

    // The stand-ins' calls so far other than make's variable queries, each
    // line passed through `edit` when there is one; forgets them.
    std::string takeActions(const std::function<void(std::string& line)>& edit = nullptr)
    {
        std::istringstream in(takeCalls());
        std::string kept, line;
        while (std::getline(in, line)) {
            if (line.find(" [-V] ") != std::string::npos)
                continue;
            if (edit)
                edit(line);
            kept += line + "\n";
        }
        return kept;
    }

    // A package of the system, as the installed-package source reads it.
    void installed(const std::string& name, const std::string& version) { addInstalled(repository, name, version); }

    // An archive `name`.tar.gz in `work` of `files` (path to content), laid out
    // in `name`.d beside it and made with the real tar.
    std::string archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::string dir = work.file(name + ".d");
        for (const auto& f : files) {
            boost::filesystem::create_directories(boost::filesystem::path(dir + "/" + f.first).parent_path());
            std::ofstream(dir + "/" + f.first) << f.second;
        }
        boost::filesystem::create_directories(dir);
        const std::string path = work.file(name + ".tar.gz");
        EXPECT_EQ(0, std::system(("tar czf '" + path + "' -C '" + dir + "' .").c_str()));
        return path;
    }

    TempDir root;
    TempDir tools;
    TempDir downloads;
    // The test's own files: archives, catalogues, servers.
    TempDir work;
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

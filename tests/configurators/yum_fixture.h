#ifndef BRIM_TESTS_CONFIGURATORS_YUM_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_YUM_FIXTURE_H

#include <memory>
#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/options.h"
#include "configurators/yum_configurator.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "sources/system_reader_env.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

namespace test {

// Plays yum and chcon (the name it is called by): records its arguments in
// "calls" (one call a line, each argument in brackets); "yum info" prints
// info.out. It exits with the status in STEP.status (0 without one), STEP being
// the package of "yum -y install PACKAGE", else the first argument; with
// STEP.trap it waits for SIGTERM (SIGINT ends it) instead, then takes a moment to
// finish, noting both in "events".
const char* const yumStandIn = R"SH(#!/bin/sh
dir=$(dirname "$0")/..
{
    printf '%s' "$(basename "$0")"
    for word in "$@"; do
        printf ' [%s]' "$word"
    done
    printf '\n'
} >>"$dir/calls"
step=$1
[ "$1" = -y ] && step=$3
if [ -f "$dir/$step.trap" ]; then
    trap 'echo signalled >>"$dir/events"; sleep 0.5; echo finished >>"$dir/events"; exit 3' TERM
    echo waiting >>"$dir/events"
    while :; do sleep 0.1; done
fi
[ "$step" = info ] && [ -f "$dir/info.out" ] && cat "$dir/info.out"
[ -f "$dir/$step.status" ] && exit "$(cat "$dir/$step.status")"
exit 0
)SH";

// A YumConfigurator over a temporary root (with etc/yum.repos.d) on CentOS 5.8,
// with yum and chcon stand-ins first on PATH and an installed-package source;
// builds add update-server sources of kinds 'b', 'u' and 't'.
class YumTest : public ::testing::Test {
protected:
    YumTest()
        : fetcher("http://updates.example.com/products.inf3", target.path()),
          localFetcher("/srv/prod/products.inf3", target.path()), manager(&env.repository, kinds()),
          installed(&env.repository), updates(true)
    {
        Messages::init();
        boost::filesystem::create_directories(root.file("etc/yum.repos.d"));
        boost::filesystem::create_directories(tools.file("bin"));
        for (const char* name : {"yum", "chcon"}) {
            const std::string path = tools.write(std::string("bin/") + name, yumStandIn);
            ::chmod(path.c_str(), 0755);
        }
        env.repository.readBriefInfo();
    }

    static SourceKinds kinds() { return treeSourceKinds(); }

    // A build with the release id `release` whose descriptor lies in `dir`,
    // with an updates and a thirdparty directory when named.
    void addBuild(const std::string& release, const std::string& dir, const std::string& updatesDir = "",
                  const std::string& thirdpartyDir = "", const FileFetcher* from = nullptr)
    {
        const boost::shared_ptr<Build> b = loadedBuild(dir + "/centos5.inf3", updatesDir, thirdpartyDir);
        b->_inf->_release_id = release;
        manager.addBuildSources(from ? *from : fetcher, b);
    }

    // The configurator for the builds added so far.
    YumConfigurator& make()
    {
        configurator.reset(new YumConfigurator("http://updates.example.com/", &manager, &env.repository, root.path()));
        configurator->opsys = Opsys("Linux", "CentOS", "5.8", "x86_64", "");
        return *configurator;
    }

    std::string calls() const { return has(tools.file("calls")) ? tools.read("calls") : ""; }
    static bool has(const std::string& path) { return boost::filesystem::exists(path); }

    // Keeps the console quiet; tests that read the log make their own capture.
    LogCapture quiet{-1};
    TempDir root;
    TempDir target;
    TempDir tools;
    ScopedEnv path{"PATH", tools.file("bin") + ":" + std::getenv("PATH")};
    SystemReaderEnv env;
    FileFetcher fetcher;
    FileFetcher localFetcher;
    SourceManager manager;
    FixtureSource installed;
    UpdatesInUse updates;
    std::unique_ptr<YumConfigurator> configurator;
};

} // namespace test

#endif

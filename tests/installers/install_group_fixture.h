#ifndef BRIM_TESTS_INSTALLERS_INSTALL_GROUP_FIXTURE_H
#define BRIM_TESTS_INSTALLERS_INSTALL_GROUP_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/options.h"
#include "common/tee_log.h"
#include "installers/installer.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace test {

// The base back end as it is; only resolution is stubbed.
class GroupInstaller : public Installer {
public:
    explicit GroupInstaller(Repository* repository) : Installer(repository, nullptr, nullptr, nullptr) {}
    cpkgs_t& resolveAll() override { return installList; }
};

// A group installation in a private directory: "bin" leads PATH (for stand-in
// tools) and "home" is HOME, which is where rpm keeps its database here. The
// stop state, the --debug option and the error-report buffer start clean and
// are put back afterwards.
class InstallGroupFixture : public ::testing::Test {
protected:
    InstallGroupFixture() : installer(&repository), log(3)
    {
        savedPath = std::getenv("PATH");
        savedHome = std::getenv("HOME");
        savedDebug = Options::instance().debug;
        ::mkdir(dir.file("bin").c_str(), 0755);
        ::mkdir(dir.file("home").c_str(), 0755);
        ::setenv("PATH", (dir.file("bin") + ":" + savedPath).c_str(), 1);
        ::setenv("HOME", dir.file("home").c_str(), 1);
        Options::instance().debug = false;
        cancellation::reset();
        errorreport::takeBuffer();
    }
    ~InstallGroupFixture() override
    {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::setenv("HOME", savedHome.c_str(), 1);
        Options::instance().debug = savedDebug;
        cancellation::reset();
        errorreport::takeBuffer();
    }

    // A stand-in `rpm` on PATH: appends its arguments as one line to "calls",
    // then runs `body`.
    void standInRpm(const std::string& body)
    {
        const std::string path = dir.write("bin/rpm", "#!/bin/sh\nprintf '%s\\n' \"$*\" >>" + dir.file("calls") +
                                                          "\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string calls() const { return dir.read("calls"); }

    // The command lines run, exactly as handed to the shell.
    std::vector<std::string> commandsRun() const
    {
        std::vector<std::string> commands;
        const std::string text = log.text();
        const std::string marker = "Impl: ";
        for (std::string::size_type at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
            at += marker.size();
            const std::string::size_type end = text.find('\n', at);
            commands.push_back(text.substr(at, end - at));
        }
        return commands;
    }

    Package* rpm(const std::string& name, const std::string& version, const std::string& fileName)
    {
        return own(new RPMPackage(name, version), fileName);
    }
    Package* script(const std::string& name, const std::string& version, const std::string& fileName)
    {
        return own(new StdPackage(name, version), fileName);
    }
    Package* own(Package* package, const std::string& fileName)
    {
        owned.emplace_back(package);
        package->setArch("noarch");
        package->setType('b');
        package->setFileName(fileName);
        return package;
    }

    TempDir dir;
    Repository repository;
    GroupInstaller installer;
    LogCapture log;
    std::vector<std::unique_ptr<Package>> owned;

private:
    std::string savedPath;
    std::string savedHome;
    bool savedDebug;
};

} // namespace test

#endif

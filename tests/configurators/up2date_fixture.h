#ifndef BRIM_TESTS_CONFIGURATORS_UP2DATE_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_UP2DATE_FIXTURE_H

#include <memory>
#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/options.h"
#include "common/process_helpers.h"
#include "configurators/up2date_configurator.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

namespace test {

// While it lives: "python" first on PATH runs python3, and the stand-in for
// up2date's configuration module comes first on PYTHONPATH. The module keeps
// its settings in the file `state` (a Python literal) and lists its calls in
// `calls`.
class Up2dateStandIns {
public:
    Up2dateStandIns()
        : savedPath_(getEnv("PATH")), savedPythonPath_(getEnv("PYTHONPATH")), savedState_(getEnv("UP2DATE_FAKE_STATE")),
          savedCalls_(getEnv("UP2DATE_FAKE_CALLS")), savedOld_(getEnv("UP2DATE_FAKE_OLD"))
    {
        // Debian has only python3; the installer runs "python".
        const std::string python = dir_.write("python", "#!/bin/sh\nexec python3 \"$@\"\n");
        ::chmod(python.c_str(), 0755);
        setEnv("PATH", dir_.path() + ":" + savedPath_);
        setEnv("PYTHONPATH", BRIM_UP2DATE_FAKE);
        setEnv("UP2DATE_FAKE_STATE", dir_.file("state"));
        setEnv("UP2DATE_FAKE_CALLS", dir_.file("calls"));
        unsetEnv("UP2DATE_FAKE_OLD");
        setSettings("{}");
    }
    ~Up2dateStandIns()
    {
        restore("PATH", savedPath_);
        restore("PYTHONPATH", savedPythonPath_);
        restore("UP2DATE_FAKE_STATE", savedState_);
        restore("UP2DATE_FAKE_CALLS", savedCalls_);
        restore("UP2DATE_FAKE_OLD", savedOld_);
    }

    void setSettings(const std::string& literal) const { dir_.write("state", literal); }
    std::string settings() const { return dir_.read("state"); }
    std::string calls() const { return dir_.read("calls"); }
    // Only the older class name exists in the module.
    void oldModule() const { setEnv("UP2DATE_FAKE_OLD", "1"); }
    const std::string& dir() const { return dir_.path(); }

private:
    static void restore(const char* name, const std::string& value)
    {
        if (value.empty())
            unsetEnv(name);
        else
            setEnv(name, value);
    }

    TempDir dir_;
    std::string savedPath_;
    std::string savedPythonPath_;
    std::string savedState_;
    std::string savedCalls_;
    std::string savedOld_;
};

// An Up2dateConfigurator over a temporary root (with etc/sysconfig/rhn) on
// RedHat el4, with the stand-ins above; builds add update-server sources of
// kinds 'b', 'u' and 't'.
class Up2dateTest : public ::testing::Test {
protected:
    Up2dateTest()
        : fetcher("http://updates.example.com/products.inf3", target.path()), manager(&repository, kinds()),
          updates(true)
    {
        Messages::init();
        boost::filesystem::create_directories(root.file("etc/sysconfig/rhn"));
    }

    static SourceKinds kinds() { return treeSourceKinds(); }

    // A build with the release id `release` whose descriptor lies in `dir`,
    // with an updates and a thirdparty directory when named.
    void addBuild(const std::string& release, const std::string& dir, const std::string& updatesDir = "",
                  const std::string& thirdpartyDir = "")
    {
        const boost::shared_ptr<Build> b = loadedBuild(dir + "/el4.inf3", updatesDir, thirdpartyDir);
        b->_inf->_release_id = release;
        manager.addBuildSources(fetcher, b);
    }

    // The configurator for the builds added so far.
    Up2dateConfigurator& make(const std::string& location = "http://updates.example.com/")
    {
        configurator.reset(new Up2dateConfigurator(location, &manager, &repository, root.path()));
        configurator->opsys = Opsys("Linux", "RedHat", "el4", "i686", "");
        configurator->debug = false;
        configurator->tempDirectory = scripts.path();
        return *configurator;
    }

    std::string sources() const { return root.read("etc/sysconfig/rhn/sources"); }
    bool has(const std::string& relative) const { return boost::filesystem::exists(root.file(relative)); }

    // Keeps the console quiet; tests that read the log make their own capture.
    LogCapture quiet{-1};
    TempDir root;
    TempDir target;
    TempDir scripts;
    Up2dateStandIns stand;
    Repository repository;
    FileFetcher fetcher;
    SourceManager manager;
    UpdatesInUse updates;
    std::unique_ptr<Up2dateConfigurator> configurator;
};

} // namespace test

#endif

#ifndef BRIM_TESTS_RUN_SELF_UPGRADE_FIXTURE_H
#define BRIM_TESTS_RUN_SELF_UPGRADE_FIXTURE_H

#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/md5.h"
#include "common/messages.h"
#include "common/options.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_record.h"
#include "support/temp_dir.h"

namespace test {

// A small shell script standing in for another installer binary: it answers
// the version probe with `version` and, run otherwise, writes "<tag> <args>"
// into `marker`.
inline std::string fakeInstaller(const std::string& version, const std::string& marker = "/dev/null",
                                 const std::string& tag = "ran")
{
    return "#!/bin/sh\n"
           "if [ \"$1\" = --print-version-of-this-binary ]; then echo " + version + "; exit 0; fi\n"
           "echo " + tag + " \"$@\" > '" + marker + "'\n";
}

// The cache directory and the record in a temporary directory of the test's
// own; the saved arguments, the self-upgrade switch and the record are put
// back afterwards.
class SelfUpgradeTest : public ::testing::Test {
protected:
    SelfUpgradeTest()
        : savedCache_(SelfUpgrade::cacheDirectory), savedArguments_(Options::arguments()),
          savedEnabled_(Options::instance().selfUpgrade)
    {
        Messages::setLocale("en_US");
        SelfUpgrade::cacheDirectory = dir.file("cache");
        SelfUpgrade::requiredInstaller() = SelfUpgrade::RequiredInstaller();
    }
    ~SelfUpgradeTest() override
    {
        SelfUpgrade::cacheDirectory = savedCache_;
        SelfUpgrade::requiredInstaller() = SelfUpgrade::RequiredInstaller();
        setArguments(savedArguments_);
        Options::instance().selfUpgrade = savedEnabled_;
    }

    static void setArguments(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> words = arguments;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        Options::setArguments(static_cast<int>(argv.size()), argv.data());
    }

    std::string cached() const { return dir.file("cache/" + SelfUpgrade::getBinaryName()); }

    // Writes an executable file and returns its path.
    std::string executable(const std::string& name, const std::string& content) const
    {
        const std::string path = dir.write(name, content);
        ::chmod(path.c_str(), 0700);
        return path;
    }

    // The cache directory made as the program makes it, holding `content` as
    // the binary and, unless told otherwise, its checksum file.
    void putInCache(const std::string& content, bool withChecksum = true)
    {
        SelfUpgrade::getCacheDir();
        executable("cache/" + SelfUpgrade::getBinaryName(), content);
        if (withChecksum)
            dir.write("cache/" + SelfUpgrade::getBinaryName() + ".md5sum", md5File(cached()));
    }

    TempDir dir;

private:
    std::string savedCache_;
    std::vector<std::string> savedArguments_;
    bool savedEnabled_;
};

} // namespace test

#endif

#ifndef BRIM_TESTS_MAIN_OPTION_SOURCES_FIXTURE_H
#define BRIM_TESTS_MAIN_OPTION_SOURCES_FIXTURE_H

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/options.h"
#include "reporters/reporter.h"
#include "support/temp_dir.h"
#include "system/opsys.h"

namespace test {

// The process-wide values and environment variables that the option sources
// read or set, restored after each test; HOME and XDG_CONFIG_HOME point into a
// private directory that stands in for the home directory.
class OptionSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : variables) {
            const char* value = std::getenv(name);
            if (value)
                savedEnv_[name] = value;
            unsetenv(name);
        }
        setenv("HOME", home.path().c_str(), 1);
        savedXml_ = Reporter::xml_output;
        savedPrefix_ = xmlStatusPrefix;
        savedNoClear_ = noClearScreen;
    }
    void TearDown() override
    {
        for (const char* name : variables) {
            auto it = savedEnv_.find(name);
            if (it == savedEnv_.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
        Reporter::xml_output = savedXml_;
        xmlStatusPrefix = savedPrefix_;
        noClearScreen = savedNoClear_;
        Opsys::override_name.clear();
        Opsys::override_vendor.clear();
        Opsys::override_version.clear();
        Opsys::override_arch.clear();
        Opsys::override_environment.clear();
    }

    TempDir home;

private:
    static constexpr const char* variables[] = {
        "HOME", "XDG_CONFIG_HOME", "WEB_SECRET", "QM_WEB_UI_DEFAULT_PAGE_OVERRIDE", "ORVANE_INSTALLER_DEBUG",
        "QUILLMATE_STATUS_COOKIE",
    };
    std::map<std::string, std::string> savedEnv_;
    bool savedXml_ = false;
    std::string savedPrefix_;
    bool savedNoClear_ = false;
};

// An argument vector that getopt may reorder, program name first.
class Argv {
public:
    Argv(std::vector<std::string> words) : words_(std::move(words))
    {
        words_.insert(words_.begin(), "brimcore_installer");
        for (std::string& word : words_)
            pointers_.push_back(&word[0]);
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }
    const std::vector<std::string>& words() const { return words_; }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

} // namespace test

#endif

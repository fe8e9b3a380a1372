#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "common/log.h"
#include "common/options.h"
#include "reporters/reporter.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webui/web_launcher.h"

namespace {

// Keeps an environment variable's value and puts it back.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        if (had_)
            value_ = value;
    }
    ~SavedVariable()
    {
        if (had_)
            ::setenv(name_, value_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string value_;
};

// A stand-in xdg-open first on PATH, noting each call's arguments as a line;
// the options, output mode and console threshold are put back afterwards.
class WebLaunchBrowser : public ::testing::Test {
protected:
    WebLaunchBrowser()
        : path_("PATH"), display_("DISPLAY"), certificate_(Options::instance().sslCert),
          launchBrowser_(Options::instance().launchBrowser), xml_(Reporter::xml_output),
          consoleLevel_(Log::consoleLevel)
    {
        calls_ = dir_.file("calls");
        const std::string script = dir_.write("xdg-open", "#!/bin/sh\necho \"$#:$*\" >> '" + calls_ + "'\n");
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (dir_.path() + ":" + std::getenv("PATH")).c_str(), 1);
        facts_.hostName = "web.example.test";
        facts_.ipv4Address = "192.0.2.7";
        Options::instance().sslCert.clear();
        Options::instance().launchBrowser = true;
        Reporter::xml_output = false;
    }
    ~WebLaunchBrowser() override
    {
        Options::instance().sslCert = certificate_;
        Options::instance().launchBrowser = launchBrowser_;
        Reporter::xml_output = xml_;
        Log::consoleLevel = consoleLevel_;
    }

    // The calls noted once `lines` of them have arrived (the browser starts
    // detached), or whatever is there after 10 seconds.
    std::string callsOnceThere(std::size_t lines) const
    {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            text = test::TempDir::readFile(calls_);
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    test::TempDir dir_;
    std::string calls_;
    weblaunch::AddressFacts facts_;

private:
    SavedVariable path_;
    SavedVariable display_;
    std::string certificate_;
    bool launchBrowser_;
    bool xml_;
    int consoleLevel_;
};

TEST_F(WebLaunchBrowser, BrowserOnlyWithDisplayAndTheSwitchOn)
{
    // Neither of these starts one; the last call, which does, is then the
    // only line noted.
    ::unsetenv("DISPLAY");
    weblaunch::openBrowser(facts_);
    ::setenv("DISPLAY", ":0", 1);
    Options::instance().launchBrowser = false;
    weblaunch::openBrowser(facts_);

    Options::instance().launchBrowser = true;
    ::setenv("DISPLAY", "", 1); // present, though empty
    Options::instance().sslCert = "/etc/test-cert.pem";
    weblaunch::openBrowser(facts_);
    EXPECT_EQ("1:https://web.example.test:8447/\n", callsOnceThere(1));
}

TEST_F(WebLaunchBrowser, BrowserWithHostileHostNameGetsOneArgument)
{
    ::setenv("DISPLAY", ":0", 1);
    facts_.hostName = "a;touch '" + dir_.file("ran") + "'";
    weblaunch::openBrowser(facts_);
    EXPECT_EQ("1:http://" + facts_.hostName + ":8447/\n", callsOnceThere(1));
    EXPECT_TRUE(test::TempDir::readFile(dir_.file("ran")).empty());
}

TEST_F(WebLaunchBrowser, TextModeAnnouncesTheAddressThenSilencesTheConsole)
{
    ::unsetenv("DISPLAY");
    test::LogCapture log(0);
    Log::consoleLevel = 0;
    weblaunch::openBrowser(facts_);
    EXPECT_EQ("\nWeb interface is now started.\n  Please visit http://web.example.test:8447/ in your browser.\n\n",
              log.text());
    EXPECT_EQ(-1, Log::consoleLevel);
}

TEST_F(WebLaunchBrowser, XmlModePrintsOnlyThePlainOkAnswer)
{
    ::unsetenv("DISPLAY");
    Reporter::xml_output = true;
    test::LogCapture log(3);
    std::ostringstream out;
    std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
    weblaunch::openBrowser(facts_);
    std::cout.rdbuf(saved);

    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><quillmate status=\"ok\" />\n", out.str());
    EXPECT_EQ(std::string::npos, log.text().find("8447")) << log.text();
    EXPECT_EQ(-1, Log::consoleLevel);
}

} // namespace

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/apt_fixture.h"
#include "configurators/apt_ftp_method.h"
#include "resolver/fixture_source.h"
#include "support/temp_dir.h"

namespace {

const char* const stateNames[] = {"on", "switched off", "missing"};

// The answer lines are as apt-config shell prints them for the query.
TEST(AptFtpMethod, TheStateFollowsTheSettingTheVersionAndTheProgram)
{
    struct Case {
        const char* name;
        std::vector<std::string> answer;
        const char* aptVersion;
        AptMethodState expected;
    } const cases[] = {
        {"unset on this APT", {"METHODS='/usr/lib/apt/methods/'"}, "2.6.1", AptMethodState::switchedOff},
        {"unset on the first APT that switched it off", {"METHODS='/usr/lib/apt/methods/'"}, "1.9.0",
         AptMethodState::switchedOff},
        {"unset on an older APT", {"METHODS='/usr/lib/apt/methods/'"}, "1.8.2.3", AptMethodState::on},
        {"unset on an older APT, program gone", {"METHODS='/opt/gone/'"}, "1.8.2.3", AptMethodState::missing},
        {"unset, APT unknown", {"METHODS='/usr/lib/apt/methods'"}, "", AptMethodState::on},
        {"on by name", {"METHODS='/usr/lib/apt/methods/'", "SET='ftp'", "PROGRAM='/usr/lib/apt/methods/ftp'"},
         "2.6.1", AptMethodState::on},
        {"on by a path that is gone", {"SET='/opt/gone/ftp'", "PROGRAM='/opt/gone/ftp'"}, "2.6.1",
         AptMethodState::missing},
        {"switched off by the operator", {"SET='false'", "PROGRAM='/usr/lib/apt/methods/false'"}, "1.8.2.3",
         AptMethodState::switchedOff},
        {"set empty", {"SET=''", "PROGRAM=''"}, "2.6.1", AptMethodState::switchedOff},
        {"a quote in the program's name", {"SET='it'\\''s'", "PROGRAM='/usr/lib/apt/methods/it'\\''s'"}, "2.6.1",
         AptMethodState::on},
        {"no answer on this APT", {}, "2.6.1", AptMethodState::switchedOff},
    };
    const std::set<std::string> programs = {"/usr/lib/apt/methods/ftp", "/usr/lib/apt/methods/it's"};
    const auto isProgram = [&programs](const std::string& path) { return programs.count(path) != 0; };
    for (const Case& c : cases)
        EXPECT_EQ(stateNames[static_cast<int>(aptFtpMethodState(c.answer, c.aptVersion, isProgram))],
                  stateNames[static_cast<int>(c.expected)])
            << c.name;
}

// The configurator asks apt-config (a stand-in here, first on PATH) before it
// writes anything, and only for an ftp:// location.
class AptFtpSource : public test::AptTest {
protected:
    AptFtpSource()
    {
        addBuild({"", "dists/stable main", "prod"});
        installed.add(test::makePackage("apt", "2.6.1", "amd64", 's'));
        const std::string script = tools.write("apt-config", "#!/bin/sh\n"
                                                             "echo \"$@\" > '" + tools.file("asked") + "'\n"
                                                             "cat '" + tools.file("answer") + "'\n");
        ::chmod(script.c_str(), 0755);
        tools.write("answer", "");
        const std::string ftp = tools.write("ftp-method", "#!/bin/sh\n");
        ::chmod(ftp.c_str(), 0755);
        setEnv("PATH", tools.path() + ":" + savedPath);
    }
    ~AptFtpSource() override { setEnv("PATH", savedPath); }

    DebianAPTConfigurator& makeFor(const std::string& location)
    {
        DebianAPTConfigurator& c = make(location);
        c.repository = &withApt;
        return c;
    }

    test::TempDir tools;
    const std::string savedPath = getEnv("PATH");
    Repository withApt;
    test::FixtureSource installed{&withApt};
};

TEST_F(AptFtpSource, AnFtpLocationIsRefusedBeforeAnyChangeWhereTheMethodIsOff)
{
    const auto before = test::snapshot(root.path());
    DebianAPTConfigurator& c = makeFor("ftp://joe:s3cret@updates.example.com/products.inf3");
    try {
        c.doConfigureSystem();
        FAIL() << "configured";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("is an FTP location, but APT's ftp method is switched off or missing"),
                  std::string::npos)
            << e.getText();
        EXPECT_EQ(e.getText().find("s3cret"), std::string::npos) << e.getText();
    }
    EXPECT_EQ(tools.read("asked"), "shell SET Dir::Bin::Methods::ftp PROGRAM Dir::Bin::Methods::ftp/f METHODS "
                                   "Dir::Bin::Methods/d\n");
    EXPECT_EQ(test::snapshot(root.path()), before);
    EXPECT_EQ(stand.calls(), "");
}

TEST_F(AptFtpSource, AnFtpLocationIsConfiguredWhereTheMethodIsOn)
{
    tools.write("answer", "SET='ftp'\nPROGRAM='" + tools.file("ftp-method") + "'\n");
    DebianAPTConfigurator& c = makeFor("ftp://updates.example.com/products.inf3");
    c.doConfigureSystem();
    EXPECT_NE(root.read("etc/apt/sources.list.d/50dq_quillmate.list").find("deb ftp://updates.example.com/prod/"),
              std::string::npos);
    c.restore();
}

TEST_F(AptFtpSource, OtherLocationsDoNotAskApt)
{
    DebianAPTConfigurator& c = makeFor("http://updates.example.com/products.inf3");
    c.doConfigureSystem();
    EXPECT_FALSE(boost::filesystem::exists(tools.file("asked")));
    c.restore();
}

} // namespace

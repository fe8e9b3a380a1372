#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "sources/build_system_info.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "system/opsys.h"

namespace {

typedef BuildSystemInfo::options_t options_t;

std::string joined(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& item : list)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

TEST(BuildSystemInfo, ForceRemovePackagesKeepFirstSightOrderWithoutExactDuplicates)
{
    BuildSystemInfo info;
    for (const char* name : {"sendmail", "postfix", "sendmail", "Postfix", "exim", "postfix"})
        info.addForceRemovePackage(name);
    EXPECT_EQ(joined(info.forceRemovePackages), "sendmail,postfix,Postfix,exim");
}

TEST(BuildSystemInfo, FirstOptionSetOfAPortWinsAndADifferentOneIsOnlyLogged)
{
    const options_t none;
    const options_t ab = {{"A", "1"}, {"B", "2"}};
    const options_t ba = {{"B", "2"}, {"A", "1"}}; // same options, other input order
    const options_t ab3 = {{"A", "1"}, {"B", "3"}};
    const options_t a = {{"A", "1"}};
    const options_t ac = {{"A", "1"}, {"C", "2"}};
    const std::string warning = "Warning: Options for port is differ: ";

    struct Case {
        const char* what;
        std::vector<options_t> offers; // all for the port "www/apache"
        options_t kept;
        std::string log;
    } const cases[] = {
        {"one offer", {ab}, ab, ""},
        {"identical again", {ab, ab}, ab, ""},
        {"same options in another order", {ab, ba}, ab, ""},
        {"a value differs", {ab, ab3}, ab,
         warning + "\"www/apache:(A=1,B=2) from previous config and \"www/apache:(A=1,B=3) try set now.\n"},
        {"an option more", {a, ab}, a,
         warning + "\"www/apache:(A=1) from previous config and \"www/apache:(A=1,B=2) try set now.\n"},
        {"same count, other names", {ab, ac}, ab,
         warning + "\"www/apache:(A=1,B=2) from previous config and \"www/apache:(A=1,C=2) try set now.\n"},
        {"first empty, later one option", {none, a}, none,
         warning + "\"www/apache:(empty) from previous config and \"www/apache:(A=1) try set now.\n"},
        {"empty twice", {none, none}, none, ""},
        {"third offer equals the first", {ab, ab3, ab}, ab,
         warning + "\"www/apache:(A=1,B=2) from previous config and \"www/apache:(A=1,B=3) try set now.\n"},
    };
    for (const Case& c : cases) {
        BuildSystemInfo info;
        test::LogCapture log(3);
        for (const options_t& offer : c.offers)
            info.mergePortOptions(std::make_pair(std::string("www/apache"), offer));
        ASSERT_EQ(info.portOptions.size(), 1u) << c.what;
        EXPECT_EQ(info.portOptions["www/apache"], c.kept) << c.what;
        EXPECT_EQ(log.text(), c.log) << c.what;
    }
}

TEST(BuildSystemInfo, PortOptionWarningIsALevelOneLine)
{
    BuildSystemInfo info;
    info.mergePortOptions(std::make_pair(std::string("p"), options_t{{"A", "1"}}));
    {
        test::LogCapture console(0);
        info.mergePortOptions(std::make_pair(std::string("p"), options_t{{"A", "2"}}));
        EXPECT_EQ(console.text(), "");
    }
    test::LogCapture warnings(1);
    info.mergePortOptions(std::make_pair(std::string("p"), options_t{{"A", "2"}}));
    EXPECT_NE(warnings.text(), "");
}

TEST(BuildSystemInfo, PortsAreKeptApartAndOrderedByteWise)
{
    BuildSystemInfo info;
    for (const char* port : {"www/b", "www/B", "www/a", "www/\xc3\xa4"})
        info.mergePortOptions(std::make_pair(std::string(port), options_t{{"X", port}}));
    std::vector<std::string> order;
    for (const BuildSystemInfo::port_options_t::value_type& entry : info.portOptions)
        order.push_back(entry.first);
    EXPECT_EQ(joined(order), "www/B,www/a,www/b,www/\xc3\xa4");
}

TEST(BuildSystemInfo, OneOsTemplateNameForAllBuilds)
{
    struct Case {
        const char* what;
        std::vector<std::string> offers;
        std::string stored;
        std::string failure; // of the last offer
    } const cases[] = {
        {"first name", {"centos-5-x86"}, "centos-5-x86", ""},
        {"same name again", {"centos-5-x86", "centos-5-x86"}, "centos-5-x86", ""},
        {"empty while none stored", {""}, "", ""},
        {"empty first, then a name", {"", "centos-5-x86"}, "centos-5-x86", ""},
        {"different name", {"centos-5-x86", "debian-6-x86"}, "centos-5-x86",
         "OS template name is already defined as centos-5-x86 (try set name debian-6-x86)\n"},
        {"case differs", {"centos-5-x86", "CentOS-5-x86"}, "centos-5-x86",
         "OS template name is already defined as centos-5-x86 (try set name CentOS-5-x86)\n"},
        {"empty after a name", {"centos-5-x86", ""}, "centos-5-x86",
         "OS template name is already defined as centos-5-x86 (try set name )\n"},
    };
    for (const Case& c : cases) {
        BuildSystemInfo info;
        std::string failure;
        error raised;
        for (const std::string& offer : c.offers)
            failure = test::failureOf([&] { info.setOsTemplateName(offer); }, &raised);
        EXPECT_EQ(info.osTemplateName, c.stored) << c.what;
        EXPECT_EQ(failure, c.failure.empty() ? "no failure" : c.failure) << c.what;
        if (!c.failure.empty()) {
            EXPECT_EQ(raised.getClass(), error::e_repository);
            EXPECT_EQ(raised.getReportCode(), error::r_none);
            EXPECT_EQ(raised.getState(), error::s_stable);
            EXPECT_EQ(raised.getSupport(), error::su_maybe);
        }
    }
}

TEST(BuildSystemInfo, GeneratedOsTemplateNames)
{
    struct Case {
        const char* vendor;
        const char* version;
        const char* arch;
        const char* expected;
    } const cases[] = {
        {"FedoraCore", "6", "x86_64", "fedora-core-6-x86_64"},
        {"CentOS", "5", "i386", "centos-5-x86"},
        {"Fedora", "16", "x86_64", "fedora-16-x86_64"},
        {"Debian", "6.0", "amd64", "debian-6.0-x86"},
        {"Ubuntu", "12.04", "i686", "ubuntu-12.04-x86"},
        {"RedHat", "el5", "X86_64", "redhat-el5-x86"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generatedOsTemplateName(Opsys("Linux", c.vendor, c.version, c.arch, "")), c.expected);
}

TEST(BuildSystemInfo, TemplateNameIsGeneratedWithAWarningOnEveryCallWhileNoneIsStored)
{
    BuildSystemInfo info;
    test::LogCapture log(1);
    const std::string generated = info.getOsTemplateName();
    EXPECT_EQ(generated, generatedOsTemplateName(Opsys()));
    EXPECT_EQ(info.getOsTemplateName(), generated);
    const std::string warning = "Warning: name of Jorm template was generated and may not match with reality\n";
    EXPECT_EQ(log.text(), warning + warning);
    EXPECT_EQ(info.osTemplateName, "") << "the generated name is not stored";

    log.clear();
    info.setOsTemplateName("vzlinux-7-x86_64");
    EXPECT_EQ(info.getOsTemplateName(), "vzlinux-7-x86_64");
    EXPECT_EQ(log.text(), "");
}

} // namespace

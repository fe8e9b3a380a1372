#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reporters/add_sources_reporters.h"
#include "report_fixture.h"
#include "support/failure.h"

namespace {

const std::string head = std::string(test::xmlDeclaration) + "<quillmate status=\"ok\">";
const std::string tail = "</quillmate>\n";

Opsys system(const std::string& vendor)
{
    return Opsys("Linux", vendor, "1", "x86_64", "");
}

TEST(AddSourceTypesReporterTest, TypesDependOnTheVendor)
{
    test::ReportSettings settings;
    const std::string header = "Typename        Type of URL     Authentification    \n";
    for (const char* vendor : {"Debian", "Ubuntu", "FreeBSD", "MacOS"}) {
        EXPECT_EQ(test::print(AddSourceTypesReporter(system(vendor))), header) << vendor;
        Reporter::xml_output = true;
        const std::string answer = test::print(AddSourceTypesReporter(system(vendor)));
        Reporter::xml_output = false;
        test::expectWellFormed(answer);
        EXPECT_EQ(answer, head + "<sources />" + tail) << vendor;
    }

    for (const char* vendor : {"CentOS", "debian", ""}) {
        std::ostringstream out;
        AddSourceTypesReporter(system(vendor)).put(out);
        EXPECT_EQ(out.str(), header + "repomd          network         possible            \n"
                                      "directory       local           impossible          \n")
            << vendor;
        EXPECT_TRUE(out.flags() & std::ios::left);

        Reporter::xml_output = true;
        const std::string answer = test::print(AddSourceTypesReporter(system(vendor)));
        Reporter::xml_output = false;
        test::expectWellFormed(answer);
        EXPECT_EQ(answer, head + "<sources><source type=\"repomd\" url_type=\"network\" auth=\"possible\" />"
                                 "<source type=\"directory\" url_type=\"local\" auth=\"impossible\" /></sources>" +
                              tail);
    }
}

std::vector<Options::AdditionalSource> configured()
{
    std::vector<Options::AdditionalSource> list(3);
    list[0].type = "repodata";
    list[0].priority = 10;
    list[0].url = "http://mirror.example.com/very/long/path/";
    list[0].user = "operator";
    list[0].password = "s3cret-Pa55";
    list[1].type = "directory";
    list[1].priority = 999;
    list[1].url = "/srv/repo";
    list[2].type = "repomd";
    list[2].priority = 1;
    list[2].url = "ftp://anon:hidden-word@a/b";
    list[2].user = "anon";
    list[2].password = "hidden-word";
    return list;
}

TEST(AddSourcesReporterTest, ConfiguredSourcesWithoutCredentials)
{
    test::ReportSettings settings;
    const std::vector<Options::AdditionalSource> list = configured();
    const std::string text = test::print(AddSourcesReporter(&list));
    EXPECT_EQ(text, "Type            Priority        URL             \n"
                    "repodata        10              http://mirror.example.com/very/long/path/\n"
                    "directory       999             /srv/repo       \n"
                    "repomd          1               ftp://anon:***@a/b\n");

    Reporter::xml_output = true;
    const std::string answer = test::print(AddSourcesReporter(&list));
    test::expectWellFormed(answer);
    EXPECT_EQ(answer, head + "<sources>"
                             "<source type=\"repodata\" priority=\"10\" url=\"http://mirror.example.com/very/long/path/\" />"
                             "<source type=\"directory\" priority=\"999\" url=\"/srv/repo\" />"
                             "<source type=\"repomd\" priority=\"1\" url=\"ftp://anon:***@a/b\" />"
                             "</sources>" + tail);
    for (const char* secret : {"operator", "s3cret", "hidden-word"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        EXPECT_EQ(answer.find(secret), std::string::npos) << secret;
    }
}

TEST(AddSourcesReporterTest, NoSourcesAndNoList)
{
    test::ReportSettings settings;
    const std::vector<Options::AdditionalSource> list;
    EXPECT_EQ(test::print(AddSourcesReporter(&list)), "Type            Priority        URL             \n");
    Reporter::xml_output = true;
    EXPECT_EQ(test::print(AddSourcesReporter(&list)), head + "<sources />" + tail);

    std::ostringstream out;
    error e;
    EXPECT_NE(test::failureOf([&] { AddSourcesReporter(nullptr).put(out); }, &e), "no failure");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(out.str(), "");
}

} // namespace

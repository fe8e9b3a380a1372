#include <gtest/gtest.h>

#include <map>
#include <string>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/quoting.h"
#include "main/saved_settings.h"
#include "option_sources_fixture.h"
#include "common/own_file.h"
#include "support/failure.h"
#include "support/hostile_entries.h"
#include "support/log_capture.h"

namespace {

typedef std::map<std::string, std::string> Settings;

const char* const mustPrecede = "broken component options.ini file: [prod_id] must precede any name=val lines\n";

class SavedSettings : public test::OptionSourcesTest {
protected:
    std::string read(const std::string& text, error* failure = nullptr)
    {
        boost::filesystem::create_directories(home.file(".quillmate"));
        home.write(".quillmate/options.ini", text);
        options = Options();
        const std::string result = test::failureOf([&] { readComponentSettings(options, home.path()); }, failure);
        return result == "no failure" ? "" : result;
    }

    Options options;
};

TEST_F(SavedSettings, ReadsBackWhatTheSaverWrites)
{
    const Settings first = {{"admin_email", "root@example.com"}, {"note", "two  blanks # and \"quotes\" \\"},
                            {"multi", "line\nbreak"}};
    const Settings second = {{"port", "8443"}, {"empty", ""}};
    std::string file;
    for (const auto& product : std::map<std::string, Settings>{{"orvane", first}, {"addon", second}}) {
        file += "[" + product.first + "]\n";
        for (const auto& setting : product.second)
            file += setting.first + "=" + quoteC(setting.second) + "\n";
        file += "\n\n\n";
    }
    ASSERT_EQ(read(file), "");
    EXPECT_EQ(options.componentOptions["orvane"], first);
    EXPECT_EQ(options.componentOptions["addon"], second);
    EXPECT_EQ(options.componentOptions.size(), 2u);
}

TEST_F(SavedSettings, HeadersAndSections)
{
    struct Case {
        const char* file;
        std::map<std::string, Settings> expected;
    } cases[] = {
        {"[p]\na=1\nb=2\n[q]\na=3\n[p]\nb=4\nc=5\n",
         {{"p", {{"a", "1"}, {"b", "4"}, {"c", "5"}}}, {"q", {{"a", "3"}}}}},
        {"[p] x=1 trailing\ny=2\n", {{"p", {{"y", "2"}}}}},
        {"  [my product]\n\tk=v", {{"my product", {{"k", "v"}}}}},
        {"[p]\nk=v\n# closing comment\n", {{"p", {{"k", "v"}, {"", ""}}}}},
        {"[p]\nk=v\n[unclosed", {{"p", {{"k", "v"}}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(read(c.file), "") << c.file;
        EXPECT_EQ(options.componentOptions, c.expected) << c.file;
    }
}

TEST_F(SavedSettings, Refusals)
{
    struct Case {
        const char* file;
        std::string text;
        int eclass;
    } cases[] = {
        {"k=v\n[p]\n", mustPrecede, error::e_internal},
        {"# only a comment\n", mustPrecede, error::e_internal},
        {"[p]\n# comment\n[q]\nk=v\n", Messages::getMessage("err_rc_param") + "\n", error::e_user},
        {"[p]\nk\n", formatMessage("err_rc_line", "k") + "\n", error::e_user},
    };
    for (const Case& c : cases) {
        error e;
        EXPECT_EQ(read(c.file, &e), c.text) << c.file;
        EXPECT_EQ(e.getClass(), c.eclass) << c.file;
    }
}

TEST_F(SavedSettings, AMissingFileIsNoError)
{
    test::LogCapture log(2);
    readComponentSettings(options, home.path());
    EXPECT_TRUE(options.componentOptions.empty());
    EXPECT_EQ(log.text().find("Read component settings"), std::string::npos);

    boost::filesystem::create_directories(home.file(".quillmate"));
    home.write(".quillmate/options.ini", "[p]\nk=\"v\"\n");
    readComponentSettings(options, home.path());
    EXPECT_NE(log.text().find("Read component settings from " + savedSettingsPath(home.path()) + "\n"
                              + "read options.ini: prod_id=p\nread options.ini: 'k' = '***'\n"),
              std::string::npos)
        << log.text();
}

TEST_F(SavedSettings, FilesNotRootsOwnAreIgnoredWithAWarning)
{
    boost::filesystem::create_directories(home.file(".quillmate"));
    const std::string path = savedSettingsPath(home.path());
    for (const char* kind : test::hostileKinds) {
        test::plantHostile(kind, path, "[panel]\nadmin_email=\"evil@example.com\"\n", maxOwnFileSize);
        test::LogCapture log(0);
        test::Deadline deadline(20);
        options = Options();
        EXPECT_EQ(test::failureOf([&] { readComponentSettings(options, home.path()); }), "no failure") << kind;
        EXPECT_TRUE(options.componentOptions.empty()) << kind;
        EXPECT_EQ(log.text().rfind("Warning: " + path + " is ignored: ", 0), 0u) << kind << ": " << log.text();
    }

    boost::filesystem::remove_all(path + ".target");
    boost::filesystem::remove_all(path);
    ASSERT_EQ(read("[panel]\nadmin_email=\"root@example.com\"\n"), "");
    EXPECT_EQ(options.componentOptions["panel"]["admin_email"], "root@example.com");
}

} // namespace

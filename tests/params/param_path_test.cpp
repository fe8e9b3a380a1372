#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "components/component_fixture.h"
#include "params/english_messages.h"
#include "params/param_types.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

typedef QmComponent C;

TEST(ParamPathTest, FullDirectoryPathsOnly)
{
    test::EnglishMessages english;
    test::LogCapture log(3);
    test::TempDir tmp;
    ASSERT_TRUE(boost::filesystem::create_directory(tmp.file("dir")));
    const std::string file = tmp.write("file", "x");
    const std::string dir = tmp.file("dir");
    const std::string missing = tmp.file("missing");

    const std::string notFull = "The specified path is not full. Please specify a full path.";
    const std::string notDirectory = "The specified path is not a directory.";
    const std::string badCharacters =
        "The specified path contains unsupported characters. Only Latin alphabet characters are supported.";
    const std::string notExists = "The specified path does not exist.";
    struct Case {
        std::string text;
        bool mustExist;
        std::string detail; // empty: accepted
    } cases[] = {
        {"relative/dir", false, notFull},
        {"", false, notFull},
        {"//", false, notFull},
        {"//opt", false, notFull},
        {"//opt/x", false, ""},
        {"///x", false, ""},
        {"//opt/x", true, notExists},
        {file, false, notDirectory},
        {file, true, notDirectory},
        {dir, true, ""},
        {dir + "/", true, ""},
        {"/opt/my app", false, ""},
        {"/opt/(x86)_a-b", false, ""},
        {"/opt/caf\xc3\xa9", false, badCharacters},
        {"/opt/a.b", false, badCharacters},
        {"/", false, badCharacters},
        {missing, false, ""},
        {missing, true, notExists},
        {dir + "\n/etc", false, badCharacters},
        {"x;\n" + dir, true, notFull},
    };
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.mustExist ? " (must exist)" : ""));
        ParamPath p(web.get(), "root", c.mustExist);
        p.detail = "left over";
        EXPECT_EQ(c.detail.empty(), p.setValue(c.text));
        EXPECT_EQ(c.detail, p.detail);
    }
    EXPECT_NE(std::string::npos, log.text().find("did not match the pattern /opt/caf\xc3\xa9\n"));
}

TEST(ParamPathTest, StoredWithoutTrailingSlashes)
{
    std::unique_ptr<QmComponent> web = test::component("web", C::NOT_INSTALLED);
    const char* const cases[][2] = {
        {"/opt/app///", "/opt/app"},
        {"/opt/app/", "/opt/app"},
        {"/opt/app", "/opt/app"},
        {"///x", "///x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        ParamPath p(web.get(), "root", false);
        ASSERT_TRUE(p.setValue(c[0]));
        EXPECT_EQ(c[1], p.value);
        EXPECT_EQ(c[0], p.input);
    }
}

} // namespace

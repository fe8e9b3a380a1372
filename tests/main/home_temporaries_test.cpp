#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "main/home_temporaries.h"
#include "support/temp_dir.h"

namespace {

TEST(HomeTemporaries, TheSavedFilesTemporariesGoAndTheFilesStay)
{
    test::TempDir home;
    boost::filesystem::create_directory(home.file(".quillmate"));
    const char* const kept[] = {".quillmate/options.ini", ".quillmate/microupdates.xml", ".quillmate/quillmate.pem",
                                ".quillmate/mudb.xml", ".quillmate/.quillmate.pem.tmpabcdef"};
    const char* const stale[] = {".quillmate/mudbk3Jx9Q", ".quillmate/.options.ini.tmpW7aZ0b"};
    for (const char* name : kept)
        home.write(name, "content");
    for (const char* name : stale)
        home.write(name, "half");
    boost::filesystem::create_directory(home.file(".quillmate/mudbdirect")); // a directory of our look stays

    removeHomeTemporaries(home.path());
    for (const char* name : kept)
        EXPECT_EQ("content", home.read(name)) << name;
    for (const char* name : stale)
        EXPECT_FALSE(boost::filesystem::exists(home.file(name))) << name;
    EXPECT_TRUE(boost::filesystem::is_directory(home.file(".quillmate/mudbdirect")));
}

// The folder itself planted as a link elsewhere is not swept through.
TEST(HomeTemporaries, AFolderThatIsALinkIsLeftAlone)
{
    test::TempDir home;
    test::TempDir elsewhere;
    elsewhere.write("mudbk3Jx9Q", "someone else's");
    boost::filesystem::create_symlink(elsewhere.path(), home.file(".quillmate"));
    removeHomeTemporaries(home.path());
    EXPECT_EQ("someone else's", elsewhere.read("mudbk3Jx9Q"));

    removeHomeTemporaries(home.file("missing"));
}

} // namespace

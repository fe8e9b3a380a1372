#include <cerrno>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "components/component_fixture.h"
#include "params/param_file_export.h"
#include "params/param_types.h"
#include "common/private_file.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

const char* const testPassword = "Pw-9xQ!export";

std::unique_ptr<QmComponent> exporting(const std::string& name, const std::string& productId, const std::string& file)
{
    std::unique_ptr<QmComponent> c = test::component(name, QmComponent::NOT_INSTALLED, productId);
    c->build->_parameters_file = file;
    return c;
}

param_ptr answered(QmComponent* owner, const std::string& id, const std::string& value, int behaviour = 0)
{
    boost::shared_ptr<ParamString> p = boost::make_shared<ParamString>(owner, id, "", "", "");
    p->behaviour = behaviour;
    EXPECT_TRUE(p->setValue(value));
    return p;
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
}

class Export : public ::testing::Test {
protected:
    test::TempDir place;
    std::unique_ptr<QmComponent> web = exporting("web", "panel", "panel.params");
    std::unique_ptr<QmComponent> mail = exporting("mail", "panel", "ignored-second-name");
    std::unique_ptr<QmComponent> db = exporting("db", "dbase", "sub/db.params");
};

TEST_F(Export, OneFilePerProductWithEveryAnswer)
{
    test::LogCapture log(3);
    boost::filesystem::create_directories(place.file("sub"));
    ParamManager::ParamFileExport exporter(place.path());
    param_ptr shared = answered(web.get(), "shared", "both \"q\"\n");
    shared->addComponent(mail.get());
    shared->addComponent(db.get());
    exporter.visit(shared);
    exporter.visit(answered(web.get(), "pw", testPassword, Param::secure));
    boost::shared_ptr<ParamHidden> hidden = boost::make_shared<ParamHidden>(mail.get(), "hid");
    hidden->assign("h\xc3\xa9");
    hidden->unset = false;
    exporter.visit(hidden);
    exporter.visit(boost::make_shared<ParamString>(db.get(), "unset", "", "", ""));
    exporter.visit(answered(db.get(), "port", "5432"));

    EXPECT_EQ((std::vector<std::string>{"panel.params", "sub/db.params"}), exporter.getFileNames());
    const std::vector<ParamManager::ExportedFile> written = exporter.write();
    ASSERT_EQ(2u, written.size());
    EXPECT_EQ(place.file("panel.params"), written[0].path);
    EXPECT_EQ(place.file("sub/db.params"), written[1].path);
    EXPECT_EQ(std::string("shared=\"both \\\"q\\\"\\x0a\"\npw=\"") + testPassword + "\"\nhid=\"h\\xc3\\xa9\"\n",
              place.read("panel.params"));
    EXPECT_EQ("shared=\"both \\\"q\\\"\\x0a\"\nport=\"5432\"\n", place.read("sub/db.params"));
    EXPECT_EQ(0600u, modeOf(place.file("panel.params")));
    EXPECT_EQ(0600u, modeOf(place.file("sub/db.params")));
    EXPECT_EQ(std::string::npos, log.text().find(testPassword)) << log.text();

    // Removed at the end only while still the files written.
    boost::filesystem::remove(place.file("sub/db.params"));
    place.write("sub/db.params", "someone else's\n");
    removeExportedFiles(written);
    EXPECT_FALSE(boost::filesystem::exists(place.file("panel.params")));
    EXPECT_EQ("someone else's\n", place.read("sub/db.params"));
}

TEST_F(Export, AbsoluteNamesAndLinkedDirectoriesAreWritten)
{
    // The catalogue may name any place; a relative name counts from the place.
    test::TempDir elsewhere;
    boost::filesystem::create_directories(elsewhere.file("real"));
    boost::filesystem::create_directory_symlink(elsewhere.file("real"), place.file("linkdir"));
    std::unique_ptr<QmComponent> absolute = exporting("a", "p", elsewhere.file("abs.params"));
    std::unique_ptr<QmComponent> linked = exporting("l", "q", "linkdir/l.params");
    std::unique_ptr<QmComponent> relative = exporting("r", "r", "./r.params");
    ParamManager::ParamFileExport exporter(place.path());
    exporter.visit(answered(absolute.get(), "a", "1"));
    exporter.visit(answered(linked.get(), "l", "2"));
    exporter.visit(answered(relative.get(), "r", "3"));
    const std::vector<ParamManager::ExportedFile> written = exporter.write();
    ASSERT_EQ(3u, written.size());
    EXPECT_EQ(elsewhere.file("abs.params"), written[0].path);
    EXPECT_EQ(place.file("linkdir/l.params"), written[1].path);
    EXPECT_EQ(place.file("r.params"), written[2].path);
    EXPECT_EQ("a=\"1\"\n", elsewhere.read("abs.params"));
    EXPECT_EQ("l=\"2\"\n", elsewhere.read("real/l.params"));
    EXPECT_EQ("r=\"3\"\n", place.read("r.params"));
    EXPECT_EQ(0600u, modeOf(elsewhere.file("abs.params")));

    removeExportedFiles(written);
    EXPECT_FALSE(boost::filesystem::exists(elsewhere.file("abs.params")));
    EXPECT_FALSE(boost::filesystem::exists(elsewhere.file("real/l.params")));
    EXPECT_FALSE(boost::filesystem::exists(place.file("r.params")));
}

TEST_F(Export, EmptyClimbingAndNonRegularNamesAreNotWritten)
{
    test::TempDir elsewhere;
    elsewhere.write("target", "precious\n");
    boost::filesystem::create_symlink(elsewhere.file("target"), place.file("planted"));
    boost::filesystem::create_directories(place.file("adir/inner"));
    place.write("adir/inner/x", "");

    struct Case {
        std::string name;
        std::string logged;
    } cases[] = {
        {"", ""},
        {"../escape", "ERROR: the parameters of product p are not exported: export file name \"../escape\" holds "
                      "\"..\"\n"},
        {"sub/../../escape", "holds \"..\"\n"},
        {elsewhere.file("../x"), "holds \"..\"\n"},
        {"/", "names no file\n"},
        {"adir/", "names no file\n"},
        {"planted", "ERROR: can't rewrite non-regular file planted: it is a symbolic link\n"},
        {"adir", "ERROR: can't rewrite non-regular file adir: it is not a regular file\n"},
        {"missing/dir/file", "ERROR: export file missing/dir/file not written: "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QmComponent> owner = exporting("x", "p", c.name);
        ParamManager::ParamFileExport exporter(place.path());
        exporter.visit(answered(owner.get(), "pw", testPassword, Param::secure));
        test::LogCapture log(0);
        EXPECT_TRUE(exporter.write().empty()) << c.name;
        if (c.logged.empty())
            EXPECT_EQ("", log.text()) << "a build without an export file name is no fault";
        else
            EXPECT_NE(std::string::npos, log.text().find(c.logged)) << c.name << ": " << log.text();
        EXPECT_EQ(std::string::npos, log.text().find(testPassword));
    }
    EXPECT_EQ("precious\n", elsewhere.read("target"));
    EXPECT_TRUE(boost::filesystem::is_symlink(place.file("planted")));
    EXPECT_TRUE(boost::filesystem::is_directory(place.file("adir/inner")));
    EXPECT_FALSE(boost::filesystem::exists(place.file("../escape")));
}

// A write that fails is not a non-regular file: the log names the real cause.
TEST_F(Export, AFailedWriteNamesItsCauseAndKeepsTheOldFile)
{
    place.write("full.params", "old\n");
    std::unique_ptr<QmComponent> owner = exporting("x", "p", "full.params");
    ParamManager::ParamFileExport exporter(place.path());
    exporter.visit(answered(owner.get(), "long", std::string(200, 'v')));
    test::LogCapture log(0);
    {
        test::FileSizeLimit limit(64);
        EXPECT_TRUE(exporter.write().empty());
    }
    EXPECT_EQ("ERROR: export file full.params not written: " + systemErrorText(EFBIG) + "\n", log.text());
    EXPECT_EQ("old\n", place.read("full.params"));
}

TEST(ExportPlace, DirectoryAndEntry)
{
    struct Case {
        std::string name;
        std::string result;
    } cases[] = {
        {"a", "/srv/run | a"}, {"./a//b", "/srv/run/a | b"}, {"/etc/x/y", "/etc/x | y"}, {"/y", "/ | y"},
        {"..", "no"}, {"a/..", "no"}, {"", "no"}, {".", "no"}, {"/", "no"}, {"a/", "no"}, {"..a/b..", "/srv/run/..a | b.."},
    };
    for (const Case& c : cases) {
        std::string directory;
        std::string entry;
        std::string why;
        const std::string result =
            exportFilePlace("/srv/run", c.name, directory, entry, why) ? directory + " | " + entry : "no";
        EXPECT_EQ(c.result, result) << c.name;
    }
}

} // namespace

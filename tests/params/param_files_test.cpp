#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "common/options.h"
#include "components/component_fixture.h"
#include "main/saved_settings.h"
#include "params/answers_file.h"
#include "params/param_manager.h"
#include "params/param_types.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

const char* const testPassword = "Pw-4Zr!walked";

mode_t modeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
}

// The working directory of the test, put back afterwards.
class InDirectory {
public:
    explicit InDirectory(const std::string& path) : saved_(boost::filesystem::current_path())
    {
        boost::filesystem::current_path(path);
    }
    ~InDirectory() { boost::filesystem::current_path(saved_); }

private:
    boost::filesystem::path saved_;
};

// Two products, each with a component this run installs, and one installed
// component whose answers are neither saved nor exported.
class ParamFiles : public ::testing::Test {
protected:
    ParamFiles()
    {
        for (QmComponent* c : {panel.get(), addon.get()})
            c->request = QmComponent::REQ_INSTALL;
        panel->build->_parameters_file = "panel.params";
        addon->build->_parameters_file = "addon.params";
        installed->build->_parameters_file = "panel.params";
        add(panel.get(), "admin_email", "root@example.com");
        add(panel.get(), "admin_password", testPassword, Param::secure);
        add(addon.get(), "note", "a \"b\" \\c\nd \xc3\xa9");
        add(installed.get(), "old_answer", "kept?");
        boost::shared_ptr<ParamBool> flag = boost::make_shared<ParamBool>(addon.get(), "flag");
        flag->addChild("true", boost::make_shared<ParamString>(addon.get(), "under_true", "", "", ""));
        EXPECT_TRUE(flag->setValue("false"));
        manager.params.push_back(flag);
    }

    void add(QmComponent* owner, const std::string& id, const std::string& value, int behaviour = Param::regular)
    {
        boost::shared_ptr<ParamString> p = boost::make_shared<ParamString>(owner, id, "", "", "");
        p->behaviour = behaviour;
        manager.params.push_back(p);
        if (owner == installed.get()) { // read-only: set by hand
            p->value = value;
            p->unset = false;
        } else {
            EXPECT_TRUE(p->setValue(value));
        }
    }

    std::unique_ptr<QmComponent> panel = test::component("web", QmComponent::NOT_INSTALLED, "panel");
    std::unique_ptr<QmComponent> addon = test::component("extra", QmComponent::NOT_INSTALLED, "addon");
    std::unique_ptr<QmComponent> installed = test::component("core", QmComponent::INSTALLED, "panel");
    test::TempDir home;
    test::LogCapture log{3};
    ParamManager manager;
};

TEST_F(ParamFiles, SavedPrivatelyKeepingUntouchedProducts)
{
    const std::string untouched = "[zother] \n k = \"v\"  # kept as it stands\n\n";
    boost::filesystem::create_directories(home.file(".quillmate"));
    ::chmod(home.file(".quillmate").c_str(), 0755);
    home.write(".quillmate/options.ini", "[panel]\nold_answer=\"gone\"\n" + untouched);
    ::chmod(home.file(".quillmate/options.ini").c_str(), 0644);

    saveAnswers(manager, home.path(), true);
    const std::string expected = "[addon]\nnote=\"a \\\"b\\\" \\\\c\\x0ad \\xc3\\xa9\"\nflag=\"false\"\n\n\n\n"
                                 "[panel]\nadmin_email=\"root@example.com\"\n\n\n\n"
                                 + untouched;
    EXPECT_EQ(expected, home.read(".quillmate/options.ini"));
    EXPECT_EQ(0600u, modeOf(home.file(".quillmate/options.ini")));
    EXPECT_EQ(0700u, modeOf(home.file(".quillmate")));

    Options options;
    readComponentSettings(options, home.path());
    EXPECT_EQ("a \"b\" \\c\nd \xc3\xa9", options.componentOptions["addon"]["note"]);
    EXPECT_EQ("v", options.componentOptions["zother"]["k"]);
    EXPECT_EQ(0u, options.componentOptions["panel"].count("admin_password"));
    EXPECT_EQ(std::string::npos, log.text().find(testPassword)) << log.text();
}

TEST_F(ParamFiles, NewFolderAndRefusedPlaces)
{
    saveAnswers(manager, home.path(), true);
    EXPECT_EQ(0700u, modeOf(home.file(".quillmate")));
    EXPECT_EQ(0600u, modeOf(home.file(".quillmate/options.ini")));

    // A planted link is neither followed nor replaced.
    test::TempDir elsewhere;
    elsewhere.write("target", "precious");
    boost::filesystem::remove(home.file(".quillmate/options.ini"));
    boost::filesystem::create_symlink(elsewhere.file("target"), home.file(".quillmate/options.ini"));
    saveAnswers(manager, home.path(), true);
    EXPECT_EQ("precious", elsewhere.read("target"));
    EXPECT_TRUE(boost::filesystem::is_symlink(home.file(".quillmate/options.ini")));

    test::TempDir other;
    other.write(".quillmate", "a file");
    log.clear();
    saveAnswers(manager, other.path(), true);
    EXPECT_NE(std::string::npos,
              log.text().find("ERROR: path " + other.file(".quillmate") + " exists, but it is not directory\n"));
    EXPECT_EQ(std::string::npos, log.text().find(testPassword));
}

TEST_F(ParamFiles, ExportedUnderTheWorkingDirectoryAndRemovedAtTheEnd)
{
    test::TempDir work;
    std::unique_ptr<ParamManager> second;
    {
        InDirectory in(work.path());
        manager.exportToFiles();
    }
    EXPECT_EQ((std::vector<std::string>{"panel.params", "addon.params"}), manager.exportedFiles);
    EXPECT_EQ(std::string("admin_email=\"root@example.com\"\nadmin_password=\"") + testPassword + "\"\n",
              work.read("panel.params"));
    EXPECT_EQ("note=\"a \\\"b\\\" \\\\c\\x0ad \\xc3\\xa9\"\nflag=\"false\"\n", work.read("addon.params"));
    EXPECT_EQ(0600u, modeOf(work.file("panel.params")));
    EXPECT_EQ(std::string::npos, log.text().find(testPassword)) << log.text();

    // One file was replaced meanwhile: only ours goes.
    boost::filesystem::remove(work.file("addon.params"));
    work.write("addon.params", "not ours");
    {
        ParamManager doomed;
        doomed.exportedIdentities = manager.exportedIdentities;
        manager.exportedIdentities.clear();
    }
    EXPECT_FALSE(boost::filesystem::exists(work.file("panel.params")));
    EXPECT_EQ("not ours", work.read("addon.params"));
}

} // namespace

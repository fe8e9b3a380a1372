#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "common/question_maker.h"
#include "configurators/ports_fixture.h"

namespace {

// Answers every strong yes/no question with `answer` and keeps the texts.
class AnsweringMaker : public QuestionMaker {
public:
    explicit AnsweringMaker(int answer) : answer(answer) {}

    std::unique_ptr<Dialog> makeMessage(const std::string& text) override
    {
        asked.push_back(text);
        return std::unique_ptr<Dialog>(new Answer(Dialog::ok));
    }
    std::unique_ptr<Dialog> makeStrongYesNo(const std::string& question) override
    {
        asked.push_back(question);
        return std::unique_ptr<Dialog>(new Answer(answer));
    }

    int answer;
    std::vector<std::string> asked;

private:
    struct Answer : Dialog {
        explicit Answer(int value) : value(value) {}
        int show() override { return value; }
        int value;
    };
};

class PortsConstructionTest : public test::PortsTest {
protected:
    PortsConstructionTest()
    {
        sources.portsArchiveUrl = "http://u.example/ports-snap.tgz";
        sources.portsArchiveDate = "2011-06-30";
    }

    // A ports tree with a Makefile and, unless empty, the snapshot date line.
    void putTree(const std::string& date)
    {
        boost::filesystem::create_directories(root.file("usr/ports"));
        root.write("usr/ports/Makefile", "all:\n");
        root.write("usr/ports/UPDATING", date.empty() ? "news\n" : "QM_EXTRACTED_PORTS_DATE: " + date + "\n");
    }

    std::unique_ptr<BSDPortsConfigurator> make(const PortsOverride& override, QuestionMaker* questions)
    {
        return std::unique_ptr<BSDPortsConfigurator>(
            new BSDPortsConfigurator(&repository, nullptr, override, &sources, fetcher, questions, root.path()));
    }
};

TEST_F(PortsConstructionTest, WithoutATimeZoneNothingIsBuilt)
{
    boost::filesystem::remove(root.file("etc/localtime"));
    try {
        make(PortsOverride(), nullptr);
        FAIL() << "built without etc/localtime";
    } catch (const error& e) {
        EXPECT_EQ(Messages::getMessage("err_timezone_not_configured") + "\n", e.getText());
        EXPECT_EQ(error::e_system, e.getClass());
        EXPECT_EQ(error::r_again, e.getReportCode());
    }
}

// Which snapshot the configure step is to deploy ("" keeps the tree), and
// whether the operator was asked.
TEST_F(PortsConstructionTest, TheSnapshotReplacesTheTreeUnlessItIsCurrentOrKept)
{
    const std::string snapshot = "http://u.example/ports-snap.tgz";
    const struct {
        const char* name;
        bool tree;
        const char* date;
        int mode;
        const char* tarball;
        int answer; // 0: no question maker
        const char* expected;
        bool asked;
    } cases[] = {
        {"no tree", false, "", 0, "", 0, snapshot.c_str(), false},
        {"no tree, own archive", false, "", 1, "/srv/own.tgz", 0, "/srv/own.tgz", false},
        {"no tree, console", false, "", 0, "", Dialog::yes, snapshot.c_str(), false},
        {"deployed, same date", true, "2011-06-30", 0, "", Dialog::no, "", false},
        {"deployed, older date", true, "2010-01-01", 2, "", 0, snapshot.c_str(), false},
        {"foreign tree, batch", true, "", 0, "", 0, snapshot.c_str(), false},
        {"foreign tree, batch, kept", true, "", 2, "", 0, "", false},
        {"foreign tree, batch, own archive", true, "", 1, "/srv/own.tgz", 0, snapshot.c_str(), false},
        {"foreign tree, console keeps it", true, "", 0, "", Dialog::yes, "", true},
        {"foreign tree, console replaces it", true, "", 2, "", Dialog::no, snapshot.c_str(), true},
        {"foreign tree, console quits", true, "", 0, "", Dialog::quit, snapshot.c_str(), true},
    };
    for (const auto& c : cases) {
        boost::filesystem::remove_all(root.file("usr/ports"));
        if (c.tree)
            putTree(c.date);
        PortsOverride override;
        override.setTarball(c.mode, c.tarball);
        AnsweringMaker maker(c.answer);
        auto configurator = make(override, c.answer ? &maker : nullptr);
        EXPECT_EQ(c.expected, configurator->ports_tarball) << c.name;
        ASSERT_EQ(c.asked ? 1u : 0u, maker.asked.size()) << c.name;
        if (c.asked) {
            EXPECT_EQ(Messages::getMessage("ports_dont_touch"), maker.asked[0]);
        }
        EXPECT_EQ(snapshot, configurator->system_ports_archive) << c.name;
    }
}

TEST_F(PortsConstructionTest, DistfilesComeFromTheOverrideThenFromMake)
{
    EXPECT_EQ("", make(PortsOverride(), nullptr)->distfiles);

    makeVar("*", "MASTER_SITE_OVERRIDE", "ftp://m.example/d/");
    EXPECT_EQ("ftp://m.example/d/${DIST_SUBDIR}/", make(PortsOverride(), nullptr)->distfiles);

    PortsOverride override;
    override.setDistfiles("/mnt/distfiles");
    takeCalls();
    EXPECT_EQ("/mnt/distfiles/${DIST_SUBDIR}/", make(override, nullptr)->distfiles);
    EXPECT_EQ(std::string::npos, takeCalls().find("MASTER_SITE_OVERRIDE"));
}

} // namespace

#include <map>
#include <memory>
#include <set>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "common/options.h"
#include "components/component_fixture.h"
#include "main/saved_settings.h"
#include "params/answers_file.h"
#include "params/param_file_saver.h"
#include "params/param_types.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

typedef std::map<std::string, std::string> Answers;

const char* const testPassword = "Pw-7f3Kq!s3cret";

boost::shared_ptr<ParamString> answered(QmComponent* owner, const std::string& id, const std::string& value,
                                        int behaviour = Param::regular)
{
    boost::shared_ptr<ParamString> p = boost::make_shared<ParamString>(owner, id, "", "", "");
    p->behaviour = behaviour;
    EXPECT_TRUE(p->setValue(value)) << id;
    return p;
}

class SavedAnswers : public ::testing::Test {
protected:
    std::unique_ptr<QmComponent> zeta = test::component("web", QmComponent::NOT_INSTALLED, "zeta");
    std::unique_ptr<QmComponent> alpha = test::component("db", QmComponent::NOT_INSTALLED, "alpha");
    std::unique_ptr<QmComponent> orphan = test::component("lost", QmComponent::NOT_INSTALLED, "");
};

TEST_F(SavedAnswers, SectionsByProductInByteOrder)
{
    test::LogCapture log(3);
    ParamManager::ParamFileSaver saver;
    saver.visit(answered(zeta.get(), "z1", "plain"));
    saver.visit(answered(alpha.get(), "a1", "q\"b\\\xc3\xa9"));
    saver.visit(answered(zeta.get(), "z2", "line\nfeed"));
    saver.visit(answered(alpha.get(), "empty", ""));
    saver.visit(answered(zeta.get(), "pw", testPassword, Param::secure));
    saver.visit(answered(zeta.get(), "det", "found", Param::detectable));
    saver.visit(answered(orphan.get(), "lost", "x"));
    saver.visit(boost::make_shared<ParamString>(zeta.get(), "unset", "", "", ""));
    boost::shared_ptr<ParamHidden> hidden = boost::make_shared<ParamHidden>(zeta.get(), "hid");
    hidden->assign("h");
    hidden->unset = false;
    saver.visit(hidden);
    boost::shared_ptr<ParamStatic> shown = boost::make_shared<ParamStatic>(zeta.get(), "st");
    shown->unset = false;
    saver.visit(shown);

    const std::map<std::string, std::string> expected = {
        {"alpha", "[alpha]\na1=\"q\\\"b\\\\\\xc3\\xa9\"\nempty=\"\"\n\n\n\n"},
        {"zeta", "[zeta]\nz1=\"plain\"\nz2=\"line\\x0afeed\"\n\n\n\n"},
    };
    EXPECT_EQ(expected, saver.sections());
    EXPECT_EQ("[alpha]\na1=\"q\\\"b\\\\\\xc3\\xa9\"\nempty=\"\"\n\n\n\n[zeta]\nz1=\"plain\"\nz2=\"line\\x0afeed\"\n\n\n\n",
              mergeAnswers("", {}, saver.sections()));
    EXPECT_NE(std::string::npos, log.text().find("ERROR: ParamManager: param lost without product ID\n"));
    EXPECT_EQ(std::string::npos, log.text().find(testPassword)) << log.text();
}

TEST_F(SavedAnswers, RoundTripThroughTheReader)
{
    const Answers values = {{"quotes", "say \"hi\""},       {"slashes", "C:\\dir\\"},
                            {"lf", "one\ntwo\r\n"},          {"utf8", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac"},
                            {"1st-port", "80"},              {"empty", ""},
                            {"hash", "# not a comment  "},   {"ctl", std::string("\x01\x7f\0z", 4)}};
    ParamManager::ParamFileSaver saver;
    for (const auto& v : values)
        saver.visit(answered(alpha.get(), v.first, v.second));
    saver.visit(answered(zeta.get(), "other", "x"));

    test::TempDir home;
    boost::filesystem::create_directories(home.file(".quillmate"));
    home.write(".quillmate/options.ini", mergeAnswers("", {}, saver.sections()));
    Options options;
    readComponentSettings(options, home.path());
    EXPECT_TRUE(options.componentOptionsLoaded);
    EXPECT_EQ(values, options.componentOptions["alpha"]);
    EXPECT_EQ(Answers({{"other", "x"}}), options.componentOptions["zeta"]);
}

TEST(AnswersFile, UntouchedSectionsKeptByteForByte)
{
    const std::string other = "[other]  trailing words\n  k = \"v\" # note\nplain=word\n\n";
    const std::string again = "[other]\nlater=\"1\"";
    const std::string old = "# preamble\n\n[panel]\nold=\"gone\"\n" + other + "[panel]\nold2=\"gone\"\n" + again;
    struct Case {
        std::set<std::string> touched;
        std::map<std::string, std::string> kept;
    } cases[] = {
        {{"panel"}, {{"other", other + again + "\n"}}},
        {{"panel", "other"}, {}},
        {{}, {{"other", other + again + "\n"}, {"panel", "[panel]\nold=\"gone\"\n[panel]\nold2=\"gone\"\n"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, keptSections(old, c.touched));

    // A header the reader could not close swallowed the rest.
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "[a]\nk=1\n"}}), keptSections("[a]\nk=1\n[b\nx=1\n[c]\n", {}));

    const std::map<std::string, std::string> fresh = {{"panel", "[panel]\nnew=\"1\"\n\n\n\n"},
                                                      {"zz", "[zz]\nz=\"2\"\n\n\n\n"}};
    EXPECT_EQ(other + again + "\n" + fresh.at("panel") + fresh.at("zz"), mergeAnswers(old, {"panel", "zz"}, fresh));
}

TEST(AnswersFile, NotWrittenUnlessLoaded)
{
    test::TempDir home;
    boost::filesystem::create_directories(home.file(".quillmate"));
    home.write(".quillmate/options.ini", "[p]\nk=\"v\"\n[broken\n");
    ParamManager manager;
    saveAnswers(manager, home.path(), false);
    EXPECT_EQ("[p]\nk=\"v\"\n[broken\n", home.read(".quillmate/options.ini"));

    // A file the reader refuses (writable by others) is never loaded.
    boost::filesystem::permissions(home.file(".quillmate/options.ini"), boost::filesystem::perms(0666));
    Options options;
    test::LogCapture log(0);
    readComponentSettings(options, home.path());
    EXPECT_FALSE(options.componentOptionsLoaded);

    Options none;
    readComponentSettings(none, home.file("nowhere"));
    EXPECT_TRUE(none.componentOptionsLoaded);
}

} // namespace

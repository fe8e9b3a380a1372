#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "configurators/yum_fixture.h"
#include "installers/install_yum.h"
#include "resolver/fixture_source.h"

namespace {

// The configurator as written, its helper run by python3 against the stand-in
// yum library (Debian has no python2 for the script's "#!/usr/bin/python").
class Python3Yum : public YumConfigurator {
public:
    using YumConfigurator::YumConfigurator;
    std::string yumHelperPath() const override { return wrapper; }
    std::string wrapper;
};

class YumBackEndTest : public test::YumTest {
protected:
    YumBackEndTest() : offered(&env.repository)
    {
        yum.reset(new Python3Yum("", &manager, &env.repository, root.path()));
        yum->wrapper = tools.write("python3-helper", "#!/bin/sh\n"
                                                     "exec env PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=" FAKE_YUM_DIR
                                                     " FAKE_YUM_SCENARIO=" + tools.file("scenario.json") +
                                                     " FAKE_YUM_RECORD=" + tools.file("record") +
                                                     " python3 " + root.file("usr/local/hqt/bin/yum_install") +
                                                     " \"$@\"\n");
        ::chmod(yum->wrapper.c_str(), 0755);
    }

    std::vector<std::string> record() const
    {
        std::vector<std::string> lines;
        std::istringstream in(tools.read("record"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    test::FixtureSource offered;
    test::Tree tree;
    std::unique_ptr<Python3Yum> yum;
};

TEST_F(YumBackEndTest, SolveThenPerformWithTheWrittenScript)
{
    addBuild("r1", "one");
    tools.write("scenario.json", R"({"repos": [{"id": "base", "enabled": true}, {"id": "updates", "enabled": true},
        {"id": "r1-dist"}], "installed": ["old", "gone"],
        "resolve": [{"code": 2, "messages": [],
                     "adds": [{"name": "dep", "state": "i"}, {"name": "gone", "state": "e"}]}],
        "events": [["web-1.0-1.noarch", "install", 1, 1, 1, 2], ["gone-1.0-1.noarch", "erase", 1, 1, 2, 2]],
        "return_code": 0})");
    QmComponent& web = tree.add("web", QmComponent::NOT_INSTALLED);
    web.request = QmComponent::REQ_INSTALL;
    web.packages.push_back(offered.add(test::makePackage("web", "1.0", "noarch", 'b')));
    web.packages.push_back(env.repository.addRemoverFor("old"));

    yum->doConfigureSystem();
    std::unique_ptr<Installer> made(yum->createInstaller(&tree.manager));
    InstallYum& backEnd = dynamic_cast<InstallYum&>(*made);
    backEnd.logFile = tools.file("helper.log");
    backEnd.debug = false;

    const cpkgs_t& list = backEnd.resolveAll();
    std::vector<std::string> shown;
    for (const Package* p : list)
        shown.push_back(p->getType() == 'd' ? "-" + p->getObsolete(0)->getName() : std::string(p->getName()));
    EXPECT_EQ(shown, (std::vector<std::string>{"web", "-old", "-gone", "-old"}));
    const std::vector<std::string> solved = record();

    ::unlink(tools.file("record").c_str());
    backEnd.installPackages(backEnd.installList, false);
    const std::vector<std::string> performed = record();

    EXPECT_EQ(solved, (std::vector<std::string>{
                          "YumBase()", "repos.listEnabled()", "repos.getRepo(r1-dist)", "repo r1-dist enable()",
                          "repo r1-dist priority = 98", "conf.assumeyes = True", "install(name=web)",
                          "remove(name=old)", "resolveDeps() -> 2"}));
    // The removals yum added in the solve run are asked for by name now.
    const std::vector<std::string> asked(performed.begin(), performed.begin() + 9);
    EXPECT_EQ(asked, (std::vector<std::string>{"YumBase()", "repos.listEnabled()", "repos.getRepo(r1-dist)",
                                              "repo r1-dist enable()", "repo r1-dist priority = 98",
                                              "conf.assumeyes = True", "install(name=web)", "remove(name=gone)",
                                              "remove(name=old)"}));
    EXPECT_EQ(performed.back(), "runTransaction()");
}

} // namespace

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "common/messages.h"
#include "packages/pkg_package.h"
#include "port_tree.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

const char* const makefile = "# Created by: someone\n"
                             "# $FreeBSD: ports/www/foo/Makefile,v 1.10 2012/03/04 05:06:07 someone Exp $\n"
                             "\n"
                             "PORTNAME=\tfoo\n";

const std::map<std::string, std::string> fooAnswers = {
    {"PORTNAME", "foo"},   {"PORTVERSION", "1.2"}, {"PORTREVISION", "1"},
    {"PORTEPOCH", "0"},    {"OPTIONSFILE", "/var/db/ports/foo/options"}, {"PKGNAME", "foo-1.2_1"},
};

// A package as the ports configurator makes it.
std::unique_ptr<PkgPackage> portPackage(const test::PortTree& tree, const std::string& port)
{
    std::unique_ptr<PkgPackage> p(new PkgPackage("nameless", "1.2.3.4"));
    p->setPortDir(tree.ports());
    p->setFileName(port);
    return p;
}

void expectCodes(const error& e, int eclass, int report, int state, int support)
{
    EXPECT_EQ(e.getClass(), eclass);
    EXPECT_EQ(e.getReportCode(), report);
    EXPECT_EQ(e.getState(), state);
    EXPECT_EQ(e.getSupport(), support);
}

TEST(PkgPackage, ReadsThePortThroughMake)
{
    test::ScopedEnv tz("TZ", "UTC");
    tzset();
    test::PortTree tree;
    const std::string directory = tree.addPort("www/foo", makefile);
    tree.answer(fooAnswers);
    std::unique_ptr<PkgPackage> p = portPackage(tree, "www/foo");
    p->readInfo();
    tzset();

    EXPECT_STREQ(p->getName(), "foo");
    EXPECT_EQ(p->getVersion().toString(), "1.2-1");
    EXPECT_FALSE(p->getVersion().hasEpoch);
    EXPECT_EQ(p->getPkgName(), "foo-1.2_1");
    EXPECT_EQ(p->getPortOptionsFile(), "/var/db/ports/foo/options");
    EXPECT_EQ(p->getBuildTime(), 1330837567u) << "2012-03-04 05:06:07 in the local zone";
    EXPECT_EQ(p->getFileName(), "www/foo");
    EXPECT_EQ(p->getRequire(0), nullptr);
    EXPECT_EQ(p->getInstallTime(), 0);

    EXPECT_EQ(tree.recordedArgs(), "-V\nPORTNAME\n-V\nPORTVERSION\n-V\nPORTREVISION\n-V\nPORTEPOCH\n"
                                   "-V\nOPTIONSFILE\n-V\nPKGNAME\n");
    EXPECT_EQ(tree.recordedDirectory(), directory);
}

TEST(PkgPackage, VersionFromEpochVersionAndRevision)
{
    struct Case {
        const char* epoch;
        const char* version;
        const char* revision;
        const char* full;
    };
    const Case cases[] = {
        {"0", "2.4.1", "", "2.4.1"},
        {"1", "2.4.1", "3", "1:2.4.1-3"},
        {"", "2.4.1", "0", "2.4.1-0"},
        {"2", "5.0.b1", "", "2:5.0.b1"},
    };
    test::PortTree tree;
    tree.addPort("devel/bar", makefile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        std::map<std::string, std::string> answers = fooAnswers;
        answers["PORTEPOCH"] = c.epoch;
        answers["PORTVERSION"] = c.version;
        answers["PORTREVISION"] = c.revision;
        tree.answer(answers);
        std::unique_ptr<PkgPackage> p = portPackage(tree, "devel/bar");
        p->readInfo();
        EXPECT_EQ(p->getVersion().toString(), c.full);
    }
}

TEST(PkgPackage, MakeIsTakenFromThePathWithoutMakeCmd)
{
    test::PortTree tree;
    tree.addPort("www/foo", makefile);
    tree.answer(fooAnswers);
    test::ScopedEnv noMakeCmd("MAKE_CMD", nullptr);
    const std::string path = tree.dir().file("bin") + ":" + std::getenv("PATH");
    test::ScopedEnv searchPath("PATH", path.c_str());
    std::unique_ptr<PkgPackage> p = portPackage(tree, "www/foo");
    p->readInfo();
    EXPECT_STREQ(p->getName(), "foo");
    EXPECT_EQ(tree.recordedArgs().substr(0, 12), "-V\nPORTNAME\n");
}

// The port's path reaches make only as its working directory: nothing in it
// is ever read as a command.
TEST(PkgPackage, PortNamesNeverBecomeCommands)
{
    test::PortTree tree;
    tree.answer(fooAnswers);
    const char* const ports[] = {
        "www/x;touch pwned1 && touch pwned2 $(touch pwned3)`touch pwned4`",
        "www/x'$(touch pwned5)'\"$(touch pwned6)\"",
    };
    for (const char* port : ports) {
        SCOPED_TRACE(port);
        const std::string directory = tree.addPort(port, makefile);
        std::unique_ptr<PkgPackage> p = portPackage(tree, port);
        p->readInfo();
        EXPECT_STREQ(p->getName(), "foo");
        EXPECT_EQ(tree.recordedDirectory(), directory);
    }
    for (boost::filesystem::recursive_directory_iterator it(tree.dir().path()), end; it != end; ++it) {
        const std::string name = it->path().filename().string();
        EXPECT_FALSE(name.size() == 6 && name.compare(0, 5, "pwned") == 0) << it->path();
    }
    for (const char* name : {"pwned1", "pwned2", "pwned3", "pwned4", "pwned5", "pwned6"})
        EXPECT_FALSE(boost::filesystem::exists(name)) << name;
}

TEST(PkgPackage, FailuresOfReadingThePort)
{
    Messages::setLocale("en_US");
    test::PortTree tree;
    const std::string foo = tree.addPort("www/foo", makefile);
    boost::filesystem::create_directories(tree.ports() + "/www/empty");
    tree.answer(fooAnswers);
    const std::string failing = tree.writeMake("failing", "exit 2\n");
    const std::string shortOutput = tree.writeMake("short", "printf 'foo\\n1.2\\n\\n0\\n/var/db/options\\n'\n");

    struct Case {
        const char* port;
        std::string make;
        std::string text;
        int codes[4];
    };
    const Case cases[] = {
        {"www/missing", "", "Unable to retrieve the port version from the directory " + tree.ports() +
                                "/www/missing.\nThe directory was not found.\n", {1, 1, 1, 2}},
        {"www/empty", "", "Makefile was not found in the port " + tree.ports() + "/www/empty\n", {1, 1, 1, 2}},
        {"www/foo", shortOutput,
         "Unable to read a description for the port " + foo + ": Unexpected end of data output.\n", {4, 1, 1, 2}},
        {"www/foo", failing, "quillmate: Error in execution of " + failing + "\n", {4, 2, 2, 2}},
        {"www/foo", tree.dir().file("bin/absent"),
         "quillmate: Error in execution of " + tree.dir().file("bin/absent") + "\n", {4, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::ScopedEnv make("MAKE_CMD", c.make.empty() ? tree.dir().file("bin/make").c_str() : c.make.c_str());
        std::unique_ptr<PkgPackage> p = portPackage(tree, c.port);
        error e;
        EXPECT_EQ(test::failureOf([&] { p->readInfo(); }, &e), c.text);
        expectCodes(e, c.codes[0], c.codes[1], c.codes[2], c.codes[3]);
    }

    std::map<std::string, std::string> answers = fooAnswers;
    answers["PORTVERSION"] = "";
    answers["PORTREVISION"] = "";
    tree.answer(answers);
    std::unique_ptr<PkgPackage> p = portPackage(tree, "www/foo");
    EXPECT_NE(test::failureOf([&] { p->readInfo(); }).find("Version is not specified"), std::string::npos);
}

TEST(PkgPackage, ReadingNeedsThePortAndTheTree)
{
    test::PortTree tree;
    PkgPackage noTree("nameless", "1.2.3.4");
    noTree.setFileName("www/foo");
    error e;
    EXPECT_EQ(test::failureOf([&] { noTree.readInfo(); }, &e),
              "Unable to create FreeBSD port package from www/foo: portsdir undefined.\n");
    expectCodes(e, 3, 1, 2, 3);

    PkgPackage noPort("nameless", "1.2.3.4");
    noPort.setPortDir(tree.ports());
    const std::string text = test::failureOf([&] { noPort.readInfo(); }, &e);
    EXPECT_NE(text.find("An internal error occured in quillmate, rev."), std::string::npos);
    EXPECT_NE(text.find(" PkgPackage, line 33."), std::string::npos);

    const std::string plainFile = tree.dir().write("plain", "x");
    EXPECT_EQ(test::failureOf([&] { noPort.setPortDir(plainFile); }, &e),
              "PkgPackage: can't set directory " + plainFile + ": no such directory\n");
    expectCodes(e, 3, 1, 2, 3);
    EXPECT_EQ(noPort.getPortsDir(), tree.ports());
}

TEST(PkgPackage, BuildTimeFromTheMakefile)
{
    Messages::setLocale("en_US");
    test::ScopedEnv tz("TZ", "UTC");
    tzset();
    struct Case {
        const char* makefile;
        std::uint64_t time;  // 77: left alone
    };
    const Case cases[] = {
        {makefile, 1330837567},
        {"# $FreeBSD: ports/x/Makefile,v 1.1 2012/3/4 5:6:7 a Exp $\n", 1330837567},
        {"#  $FreeBSD: ports/x/Makefile,v 1.1 12-03-04 05:06:07 a Exp $\n"
         "# $FreeBSD: ports/x/Makefile,v 1.2 2012/03/04 05:06:07 a Exp $\n", 1330837567},
        {"# $FreeBSD: ports/x/Makefile,v 1.1 2012/03/04 a Exp $\n", 77},
        {"# $FreeBSD$\nPORTNAME= x\n", 77},
        {"", 77},
    };
    test::PortTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.makefile);
        tree.addPort("www/foo", c.makefile);
        std::unique_ptr<PkgPackage> p = portPackage(tree, "www/foo");
        p->setBuildTime(static_cast<std::uint64_t>(77));
        test::LogCapture log(1);
        p->readMakefileTime("www/foo");
        EXPECT_EQ(p->getBuildTime(), c.time);
        EXPECT_EQ(log.text(), c.time == 77 ? "Failed to retrieve the port creation time from " + tree.ports() +
                                                  "/www/foo/Makefile\n"
                                            : "");
    }
    tzset();

    boost::filesystem::create_directories(tree.ports() + "/www/empty");
    std::unique_ptr<PkgPackage> p = portPackage(tree, "www/empty");
    error e;
    EXPECT_EQ(test::failureOf([&] { p->readMakefileTime("www/empty"); }, &e),
              "Unable to open " + tree.ports() + "/www/empty/Makefile\n");
    expectCodes(e, 4, 1, 1, 2);
}

} // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <rpm/rpmds.h>

#include "common/md5.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/rpm_dependencies.h"
#include "packages/rpm_package.h"
#include "packages/shell_output.h"
#include "support/file_copy.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

const std::string longDir(90, 'd');
const std::string longBase(70, 'f');
const std::string longCapability = "brim-" + std::string(140, 'c');

// librpm reads its macros and keeps its database under HOME: the tests get a
// private one for the life of the process, set before librpm is first used.
const test::TempDir& rpmHome()
{
    static test::TempDir home;
    static const bool set = ::setenv("HOME", home.path().c_str(), 1) == 0;
    (void)set;
    return home;
}

// Shared preamble: fixed dependencies and no generated ones, so that what the
// header holds is what the test wrote.
std::string specText(const std::string& name, const std::string& preamble, const std::string& install,
                     const std::string& files)
{
    return "Name: " + name + "\n" + preamble +
           "Version: 1.2\n"
           "Release: 4\n"
           "Summary: reader fixture\n"
           "License: none\n"
           "BuildArch: noarch\n"
           "AutoReqProv: no\n"
           "%description\n"
           "reader fixture\n"
           "%install\n" +
           install + "%files\n" + files;
}

// The packages of every test in this program, made by one rpmbuild run on
// first use: full (epoch 3, SHA-256 digests, every kind of dependency, a
// directory, a symbolic link, a long path), md5 (epoch 0, MD5 digests) and bare
// (no epoch, no files).
struct BuiltPackages {
    test::TempDir top;
    std::string full;
    std::string md5;
    std::string bare;

    BuiltPackages()
    {
        rpmHome();
        const std::string payload =
            "mkdir -p %{buildroot}/opt/brimrd/dir %{buildroot}/opt/brimrd/" + longDir + "\n" +
            "echo hello > %{buildroot}/opt/brimrd/file.txt\n"
            "ln -s file.txt %{buildroot}/opt/brimrd/link\n"
            "echo long > %{buildroot}/opt/brimrd/" + longDir + "/" + longBase + "\n";
        top.write("full.spec", specText("brimrd-full",
                                        "Epoch: 3\n"
                                        "Requires: libbar >= 1:2.0-1\n"
                                        "Requires: /bin/sh\n"
                                        "Requires: plainreq\n"
                                        "Provides: brimcap = 1:5.0-2\n"
                                        "Provides: " + longCapability + " = 1.0\n"
                                        "Conflicts: oldbar < 1.0\n"
                                        "Conflicts: otherbar > 2.0\n"
                                        "Obsoletes: ancient <= 0.9\n",
                                        payload, "/opt/brimrd\n"));
        // Defined in the file, so only this package gets MD5 digests.
        top.write("md5.spec", "%define _binary_filedigest_algorithm 1\n" +
                                  specText("brimrd-md5", "Epoch: 0\n", payload, "/opt/brimrd\n"));
        top.write("bare.spec", specText("brimrd-bare", "", "", ""));

        const std::string t = top.path();
        test::shellOutput("cd '" + t + "' && rpmbuild -bb --quiet --define '_topdir " + t + "/top'" +
                          " --define 'debug_package %{nil}' --define '__os_install_post %{nil}'" +
                          " --define '_build_id_links none' full.spec md5.spec bare.spec 2>&1");
        const std::string rpms = t + "/top/RPMS/noarch/";
        full = rpms + "brimrd-full-1.2-4.noarch.rpm";
        md5 = rpms + "brimrd-md5-1.2-4.noarch.rpm";
        bare = rpms + "brimrd-bare-1.2-4.noarch.rpm";
    }

    static const BuiltPackages& get()
    {
        static BuiltPackages built;
        return built;
    }
};

std::unique_ptr<RPMPackage> readPackage(const std::string& file)
{
    std::unique_ptr<RPMPackage> p(new RPMPackage("unread", "0.0"));
    p->setFileName(file);
    p->readInfo();
    return p;
}

std::string query(const std::string& file, const std::string& format)
{
    return test::shellOutput("rpm -qp --qf '" + format + "' '" + file + "'");
}

std::string printed(const Dependency* d)
{
    std::ostringstream out;
    d->print(out);
    return out.str();
}

std::vector<std::string> printedList(const Package& p, Dependency* (Package::*get)(unsigned) const)
{
    std::vector<std::string> list;
    for (unsigned i = 0; Dependency* d = (p.*get)(i); ++i)
        if (!DependencyFile::cast(d) || get != &Package::getProvide)
            list.push_back(printed(d));
    return list;
}

// What `rpm -qp --<kind>` lists, less the package tool's own capabilities.
std::vector<std::string> rpmList(const std::string& file, const std::string& kind)
{
    std::vector<std::string> list;
    for (const std::string& line : test::shellLines("rpm -qp --" + kind + " '" + file + "'"))
        if (line.compare(0, 7, "rpmlib(") != 0)
            list.push_back(line);
    return list;
}

TEST(RPMPackage, IdentityAndDependenciesMatchTheRpmQuery)
{
    const BuiltPackages& built = BuiltPackages::get();
    for (const std::string& file : {built.full, built.md5, built.bare}) {
        SCOPED_TRACE(file);
        const std::unique_ptr<RPMPackage> p = readPackage(file);

        std::istringstream fields(query(file, "%{NAME}\\n%{EPOCH}\\n%{VERSION}\\n%{RELEASE}\\n%{ARCH}\\n%{BUILDTIME}\\n"));
        std::string name, epoch, version, release, arch, buildTime;
        fields >> name >> epoch >> version >> release >> arch >> buildTime;
        EXPECT_STREQ(p->getName(), name.c_str());
        EXPECT_EQ(p->getVersion().hasEpoch, epoch != "(none)");
        if (epoch != "(none)") {
            EXPECT_EQ(std::to_string(p->getVersion().epoch), epoch);
        }
        EXPECT_EQ(p->getVersion().version, version);
        EXPECT_EQ(p->getVersion().release, release);
        EXPECT_STREQ(p->getArch(), arch.c_str());
        EXPECT_EQ(std::to_string(p->getBuildTime()), buildTime);

        EXPECT_EQ(printedList(*p, &Package::getRequire), rpmList(file, "requires"));
        EXPECT_EQ(printedList(*p, &Package::getProvide), rpmList(file, "provides"));
        EXPECT_EQ(printedList(*p, &Package::getConflict), rpmList(file, "conflicts"));
        EXPECT_EQ(printedList(*p, &Package::getObsolete), rpmList(file, "obsoletes"));

        // The file's own facts.
        EXPECT_EQ(p->getMD5().toHex(), md5File(file));
        EXPECT_EQ(p->getSize(), static_cast<std::int64_t>(boost::filesystem::file_size(file)));
        EXPECT_EQ(p->getInstallTime(), boost::filesystem::last_write_time(file));
    }

    // What the tables above compare, spelled out for the full package.
    const std::unique_ptr<RPMPackage> full = readPackage(built.full);
    EXPECT_EQ(full->getVersion().toString(), "3:1.2-4");
    const std::vector<std::string> requires = printedList(*full, &Package::getRequire);
    EXPECT_EQ(requires, (std::vector<std::string>{"/bin/sh", "libbar >= 1:2.0-1", "plainreq"}));
    EXPECT_NE(DependencyFile::cast(full->getRequire(0)), nullptr);
    const DependencyLogical* cap = nullptr;
    for (unsigned i = 0; Dependency* d = full->getProvide(i); ++i)
        if (d->getName() == longCapability)
            cap = DependencyLogical::cast(d);
    ASSERT_NE(cap, nullptr) << "a long capability comes through whole";
    EXPECT_EQ(cap->getRelation(), DependencyLogical::REL_EQ);
    EXPECT_EQ(cap->getVersion().toString(), "1.0");
    EXPECT_EQ(printedList(*full, &Package::getConflict), (std::vector<std::string>{"oldbar < 1.0", "otherbar > 2.0"}));

    const std::unique_ptr<RPMPackage> md5 = readPackage(built.md5);
    EXPECT_TRUE(md5->getVersion().hasEpoch);
    EXPECT_EQ(md5->getVersion().epoch, 0u);
    EXPECT_GT(md5->getVersion().compare(Version("1.2-4")), 0) << "epoch 0 orders above none";
    EXPECT_FALSE(readPackage(built.bare)->getVersion().hasEpoch);
}

TEST(RPMPackage, FileListMatchesTheRpmQueryForBothDigestKinds)
{
    const BuiltPackages& built = BuiltPackages::get();
    for (const std::string& file : {built.full, built.md5}) {
        SCOPED_TRACE(file);
        const std::unique_ptr<RPMPackage> p = readPackage(file);
        std::vector<DependencyFile*> files;
        for (unsigned i = 0; Dependency* d = p->getProvide(i); ++i)
            if (DependencyFile* f = DependencyFile::cast(d))
                files.push_back(f);

        const std::vector<std::string> expected =
            test::shellLines("rpm -qp --qf '[%{FILENAMES}\\t%{FILEMODES}\\t%{FILEDIGESTS}\\t%{FILELINKTOS}\\n]' '" +
                             file + "'");
        ASSERT_EQ(files.size(), expected.size());
        ASSERT_EQ(files.size(), 6u) << "two directories, a file, a link, a long path and the top";
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::istringstream row(expected[i]);
            std::string path, mode, digest, target;
            std::getline(row, path, '\t');
            std::getline(row, mode, '\t');
            std::getline(row, digest, '\t');
            std::getline(row, target, '\t');
            SCOPED_TRACE(path);
            EXPECT_EQ(files[i]->getName(), path);
            EXPECT_EQ(files[i]->getMode(), std::stoi(mode));
            EXPECT_EQ(files[i]->getOwner(), p.get());
            const std::string text = target.empty() ? digest.substr(0, 32) : target;
            EXPECT_EQ(files[i]->getDigestText(), text);
        }

        const std::string longPath = "/opt/brimrd/" + longDir + "/" + longBase;
        bool seenLong = false, seenLink = false, seenDir = false;
        for (const DependencyFile* f : files) {
            if (f->getName() == longPath) {
                seenLong = true;
                EXPECT_TRUE(f->isRegularFile());
                EXPECT_EQ(f->getDigestText().size(), 32u);
            }
            if (f->getName() == "/opt/brimrd/link") {
                seenLink = true;
                EXPECT_EQ(f->getDigestText(), "file.txt");
                EXPECT_EQ(f->getDigest(), nullptr);
            }
            if (f->getName() == "/opt/brimrd/dir") {
                seenDir = true;
                EXPECT_TRUE(f->isDirectory());
                EXPECT_EQ(f->getDigestText(), "");
            }
        }
        EXPECT_TRUE(seenLong && seenLink && seenDir);
    }

    // file.txt holds "hello\n": its MD5 comes whole from the MD5 build and as
    // the first half of the SHA-256 from the default build.
    const auto digestOf = [](const std::string& file) {
        const std::unique_ptr<RPMPackage> p = readPackage(file);
        for (unsigned i = 0; Dependency* d = p->getProvide(i); ++i)
            if (d->getName() == "/opt/brimrd/file.txt")
                return DependencyFile::cast(d)->getDigestText();
        return std::string("missing");
    };
    EXPECT_EQ(digestOf(built.md5), "b1946ac92492d2347c6235b4d2611184");
    EXPECT_EQ(digestOf(built.full), "5891b5b522d5df086d0ff0b110fbd9d2");
    EXPECT_EQ(readPackage(built.bare)->getProvide(1), nullptr) << "no files, only the self-provide";
}

TEST(RPMPackage, RefusesTruncatedAndForeignFiles)
{
    const BuiltPackages& built = BuiltPackages::get();
    const test::TempDir dir;
    const std::string truncated = dir.file("truncated.rpm");
    test::copyFile(built.full, truncated);
    // Cut inside the headers: only they are read here, the payload is not.
    boost::filesystem::resize_file(truncated, 2000);
    const std::string text = dir.write("text.rpm", "not a package at all\n");
    const std::string missing = dir.file("missing.rpm");

    struct Case {
        std::string file;
        std::string reason;  // librpm's or the system's; "*" for any that names the file
    };
    const Case cases[] = {
        {truncated, "*"},
        {text, ""},  // librpm says nothing, and nothing of an earlier file shows
        {missing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RPMPackage p("unread", "0.0");
        p.setFileName(c.file);
        error e;
        const std::string got = test::failureOf([&] { p.readInfo(); }, &e);
        const std::string head = "Failed to read the " + c.file + " package file.: ";
        if (c.reason == "*") {
            EXPECT_EQ(got.compare(0, head.size() + c.file.size(), head + c.file), 0) << got;
        } else {
            EXPECT_EQ(got, head + c.reason + "\n");
        }
        EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1) << "one line, without librpm's line break";
        EXPECT_EQ(e.getClass(), error::e_system);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_maybe);
        EXPECT_STREQ(p.getName(), "unread") << "nothing is filled from an unreadable file";
    }
}

TEST(RPMPackage, DependencyTextFromSenseFlags)
{
    struct Case {
        std::uint32_t flags;
        std::string version;
        std::string text;
    };
    const Case cases[] = {
        {RPMSENSE_EQUAL, "2:1.0-3", "foo = 2:1.0-3"},
        {RPMSENSE_LESS, "1", "foo < 1"},
        {RPMSENSE_GREATER, "1", "foo > 1"},
        {RPMSENSE_LESS | RPMSENSE_EQUAL, "3.0.4-1", "foo <= 3.0.4-1"},
        {RPMSENSE_GREATER | RPMSENSE_EQUAL, "1", "foo >= 1"},
        {RPMSENSE_LESS | RPMSENSE_GREATER | RPMSENSE_EQUAL, "1", "foo <>= 1"},
        {RPMSENSE_GREATER | RPMSENSE_EQUAL | RPMSENSE_PREREQ | RPMSENSE_RPMLIB, "1", "foo >= 1"},
        {0, "1", "foo  1"},
        {RPMSENSE_GREATER | RPMSENSE_EQUAL, "", "foo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rpmDependencyText("foo", c.flags, c.version), c.text) << c.flags;

    const std::string longName(200, 'n');
    EXPECT_EQ(rpmDependencyText(longName, RPMSENSE_EQUAL, "1.0"), longName + " = 1.0") << "no length limit";
}

// Needs a process in which librpm has not read its configuration yet: the
// check runs in a freshly started copy of this program.
TEST(RPMPackage, UnreadableConfigurationFailsEveryConstruction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        ::setenv("RPM_CONFIGDIR", "/nonexistent/brim-rpm-config", 1);
        const test::LogCapture log(1);
        for (int attempt = 0; attempt < 2; ++attempt) {
            error e;
            const std::string text = test::failureOf([] { RPMPackage p("any", "1.0"); }, &e);
            if (text != "Failed to initialize the RPM library.\n" || e.getClass() != error::e_system ||
                e.getReportCode() != error::r_none || e.getState() != error::s_stable ||
                e.getSupport() != error::su_maybe) {
                std::fprintf(stderr, "unexpected failure: %s", text.c_str());
                std::exit(1);
            }
        }
        // Every failed attempt logs again (the catalogue may log its locale too).
        const std::string logged = log.text();
        const std::string line = "rpmReadConfigFiles() failed.\n";
        const std::string::size_type first = logged.find(line);
        if (first == std::string::npos || logged.find(line, first + line.size()) == std::string::npos) {
            std::fprintf(stderr, "unexpected log: %s", log.text().c_str());
            std::exit(1);
        }
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

} // namespace

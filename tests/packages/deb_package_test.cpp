#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "common/md5.h"
#include "packages/deb_package.h"
#include "packages/deb_version.h"
#include "packages/shell_output.h"
#include "support/file_copy.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

const char* const fixtureControl =
    "Package: brim-web\n"
    "Version: 2:1.4-3\n"
    "Architecture: amd64\n"
    "Maintainer: Nobody <nobody@example.com>\n"
    "Description: reader fixture\n"
    " Version: 9\n"
    " Package: evil\n"
    " .\n"
    " Architecture: none\n";

// A package file made by dpkg-deb from `control`; `check` false lets dpkg-deb
// pack a control file it would refuse.
std::string buildDeb(const test::TempDir& dir, const std::string& control, const std::string& file,
                     bool check = true)
{
    const std::string root = dir.file("root");
    boost::filesystem::remove_all(root);
    boost::filesystem::create_directories(root + "/DEBIAN");
    boost::filesystem::create_directories(root + "/opt/brim-web");
    dir.write("root/DEBIAN/control", control);
    dir.write("root/opt/brim-web/readme", "fixture\n");
    test::shellOutput(std::string("dpkg-deb --root-owner-group ") + (check ? "" : "--nocheck ") + "--build '" +
                      root + "' '" + dir.file(file) + "' 2>&1");
    return dir.file(file);
}

std::string chomp(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string dpkgField(const std::string& file, const std::string& field)
{
    return chomp(test::shellOutput("dpkg-deb -f '" + file + "' " + field));
}

TEST(DebPackage, ReadsTheFieldsThatDpkgDebReports)
{
    const test::TempDir dir;
    const std::string file = buildDeb(dir, fixtureControl, "brim-web.deb");

    DebPackage p("placeholder", "0.1");
    p.setFileName(file);
    p.readInfo();

    EXPECT_EQ(std::string(p.getName()), dpkgField(file, "Package"));
    EXPECT_EQ(p.getVersion().toString(), dpkgField(file, "Version"));
    EXPECT_EQ(std::string(p.getArch()), dpkgField(file, "Architecture"));
    // Description lines that look like fields must not count.
    EXPECT_STREQ(p.getName(), "brim-web");
    EXPECT_EQ(p.getVersion().toString(), "2:1.4-3");
    EXPECT_STREQ(p.getArch(), "amd64");
    EXPECT_NE(dynamic_cast<const DebVersion*>(&p.getVersion()), nullptr) << "Debian ordering is kept";
    EXPECT_EQ(p.getVersion().epoch, 2u);

    EXPECT_EQ(p.getMD5().toHex(), md5File(file));
    EXPECT_EQ(p.getSize(), static_cast<std::int64_t>(boost::filesystem::file_size(file)));
    EXPECT_EQ(p.getInstallTime(), boost::filesystem::last_write_time(file));
}

TEST(DebPackage, FileNamesNeverReachTheShellAsCommands)
{
    const test::TempDir dir;
    const std::string built = buildDeb(dir, fixtureControl, "built.deb");
    // A broken quoting would run these in the working directory.
    const boost::filesystem::path saved = boost::filesystem::current_path();
    boost::filesystem::current_path(dir.path());

    const char* const names[] = {
        "with blank.deb",
        "semi;touch injected;.deb",
        "sub$(touch injected).deb",
        "tick`touch injected`.deb",
        "single'quote.deb",
        "double\"quote.deb",
        "amp&touch injected&.deb",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string file = dir.file(name);
        test::copyFile(built, file);
        DebPackage p("placeholder", "0.1");
        p.setFileName(file);
        EXPECT_EQ(test::failureOf([&] { p.readInfo(); }), "no failure");
        EXPECT_STREQ(p.getName(), "brim-web");
        EXPECT_EQ(p.getVersion().toString(), "2:1.4-3");
        EXPECT_FALSE(boost::filesystem::exists(dir.file("injected")));
    }
    boost::filesystem::current_path(saved);
}

TEST(DebPackage, ControlLinesCountOnlyAsFieldsAtTheStartOfALine)
{
    struct Case {
        const char* line;
        const char* name;
        const char* version;
        const char* arch;
    };
    const Case cases[] = {
        {"Package: foo", "foo", "0.1", ""},
        {"Version: 1:2.0-3", "start", "1:2.0-3", ""},
        {"Architecture: amd64", "start", "0.1", "amd64"},
        {"Version: 2.0 \t\r\n", "start", "2.0", ""},
        {"Version:", "start", "0.1", ""},
        {"Version: ", "start", "0.1", ""},
        {" Version: 9", "start", "0.1", ""},
        {"\tPackage: evil", "start", "0.1", ""},
        {"  Architecture: none  ", "start", "0.1", ""},
        {"version: 5", "start", "0.1", ""},
        {"Package:foo", "start", "0.1", ""},
        {"Source: other", "start", "0.1", ""},
        {"", "start", "0.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DebPackage p("start", "0.1");
        p.readControlLine(c.line);
        EXPECT_STREQ(p.getName(), c.name);
        EXPECT_EQ(p.getVersion().toString(), c.version);
        EXPECT_STREQ(p.getArch(), c.arch);
    }

    DebPackage p("start", "0.1");
    p.readControlLine("Architecture: amd64");
    p.readControlLine("Architecture: i386");
    EXPECT_STREQ(p.getArch(), "i386") << "the last line wins";
    p.readControlLine("Version: 1:2.0-3");
    EXPECT_NE(dynamic_cast<const DebVersion*>(&p.getVersion()), nullptr);
    EXPECT_EQ(p.getVersion().release, "3");
    EXPECT_NE(test::failureOf([&] { p.readControlLine("Version: -"); }).find("Version is not specified"),
              std::string::npos);
}

TEST(DebPackage, FailuresCarryTheReadLineOverTheirCause)
{
    const test::LogCapture quiet(3);
    const test::TempDir dir;
    const auto readLine = [](const std::string& file) {
        return "Failed to read the " + file + " package file.\n";
    };

    // dpkg refuses a file that is no archive: the command's error and codes.
    const std::string text = dir.write("text.deb", "not an archive\n");
    DebPackage notDeb("placeholder", "0.1");
    notDeb.setFileName(text);
    error e;
    EXPECT_EQ(test::failureOf([&] { notDeb.readInfo(); }, &e),
              readLine(text) + "quillmate: Error in execution of dpkg\n");
    EXPECT_EQ(e.getClass(), error::e_system);
    EXPECT_EQ(e.getReportCode(), error::r_again);
    EXPECT_EQ(e.getState(), error::s_unsure);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
    EXPECT_EQ(notDeb.getMD5().toHex(), md5File(text)) << "the file's facts come before the exit status";

    // A version dpkg-deb packs unchecked but the version parser refuses: its
    // own codes stay, the read line is added above it.
    const std::string bad = buildDeb(dir, "Package: brim-web\nVersion: -\nArchitecture: all\n", "bad.deb", false);
    DebPackage badVersion("placeholder", "0.1");
    badVersion.setFileName(bad);
    EXPECT_EQ(test::failureOf([&] { badVersion.readInfo(); }, &e),
              readLine(bad) + "Version is not specified. Error in Version, line 91.\n");
    EXPECT_EQ(e.getClass(), error::e_repository);
    EXPECT_EQ(e.getSupport(), error::su_need);

    // A missing file: the file-system error passes through unchanged.
    DebPackage missing("placeholder", "0.1");
    missing.setFileName(dir.file("missing.deb"));
    EXPECT_THROW(missing.readInfo(), boost::filesystem::filesystem_error);
}

} // namespace

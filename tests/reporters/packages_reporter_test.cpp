#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reporters/packages_reporter.h"
#include "report_fixture.h"
#include "resolver/fixture_source.h"
#include "support/failure.h"

namespace {

using test::makePackage;

const std::string none = "No additional packages are required for installation of selected components.\n";
const std::string head = std::string(test::xmlDeclaration) + "<quillmate status=\"ok\">";
const std::string tail = "</quillmate>\n";
const std::string emptyGroups = "<system_packages install_num=\"0\" upgrade_num=\"0\" remove_num=\"0\" bytes=\"0\" />"
                                "<kernel_packages install_num=\"0\" bytes=\"0\" />"
                                "<build_packages install_num=\"0\" upgrade_num=\"0\" remove_num=\"0\" bytes=\"0\" />";

class PackagesReporterTest : public ::testing::Test {
protected:
    PackagesReporterTest() : source(&repository) {}

    // A package of the repository, put on the list to report unless `listed` is false.
    Package* add(const std::string& name, const std::string& version, Package::type_t type,
                 std::int64_t size = 0, bool listed = true, const std::string& arch = "x86_64")
    {
        Package* package = source.add(makePackage(name, version, arch, type));
        package->setSize(size);
        if (listed)
            list.push_back(package);
        return package;
    }
    // Provides itself, as the readers of installed packages leave it.
    Package* installed(const std::string& name, const std::string& version, std::int64_t size = 0)
    {
        Package* package = add(name, version, 's', size, false);
        package->addProvide(name + " = " + package->getVersion().toString());
        return package;
    }

    std::string text() { return test::print(PackagesReporter(list, &repository)); }
    std::string xml()
    {
        Reporter::xml_output = true;
        const std::string answer = test::print(PackagesReporter(list, &repository));
        Reporter::xml_output = false;
        test::expectWellFormed(answer);
        return answer;
    }

    test::ReportSettings settings;
    Repository repository;
    test::FixtureSource source;
    cpkgs_t list;
};

// Every kind of line: installs, upgrades (an installed package listed itself,
// a kernel, a build package) and removals through a placeholder and through an
// obsoleting package; sizes past 32 bits are written whole.
TEST_F(PackagesReporterTest, MixedListInBothForms)
{
    add("zlib", "1.2-3", 'u', 100);
    add("extra", "2.0-1", 't', 400);
    add("newmail", "3.0-1", 'u', 200)->addObsolete("sendmail");
    add("bash", "5.2-1", 's', 900);
    installed("panel-core", "11.0-1");
    add("panel-core", "12.0-1", 'b', 3221225472LL, true, "noarch");
    installed("kernel", "5.10-1");
    add("kernel", "6.1-2", 'u', 50);
    installed("oldtool", "1.0-1", 7);
    installed("sendmail", "8.1-1", 9);
    list.push_back(repository.addRemoverFor("oldtool"));

    EXPECT_EQ(text(), "  1. [I] extra-2.0-1.x86_64\n"
                      "  2. [I] newmail-3.0-1.x86_64\n"
                      "  3. [I] zlib-1.2-3.x86_64\n"
                      "  4. [U] bash-5.2-1.x86_64\n"
                      "  5. [U] kernel-6.1-2.x86_64\n"
                      "  6. [U] panel-core-12.0-1.noarch\n"
                      "  7. [R] oldtool-1.0-1.x86_64\n"
                      "  8. [R] sendmail-8.1-1.x86_64\n"
                      "Note: new kernel installation required\n");
    EXPECT_EQ(xml(),
              head + "<packages>"
                     "<system_packages install_num=\"2\" upgrade_num=\"0\" remove_num=\"2\" bytes=\"300\">"
                     "<package action=\"install\" name=\"newmail\" version=\"3.0\" release=\"1\" arch=\"x86_64\" size=\"200\" />"
                     "<package action=\"install\" name=\"zlib\" version=\"1.2\" release=\"3\" arch=\"x86_64\" size=\"100\" />"
                     "<package action=\"remove\" name=\"oldtool\" version=\"1.0\" release=\"1\" arch=\"x86_64\" size=\"7\" />"
                     "<package action=\"remove\" name=\"sendmail\" version=\"8.1\" release=\"1\" arch=\"x86_64\" size=\"9\" />"
                     "</system_packages>"
                     "<kernel_packages install_num=\"1\" bytes=\"50\">"
                     "<package action=\"upgrade\" name=\"kernel\" version=\"6.1\" release=\"2\" arch=\"x86_64\" size=\"50\" />"
                     "</kernel_packages>"
                     "<build_packages install_num=\"0\" upgrade_num=\"1\" remove_num=\"0\" bytes=\"3221225472\">"
                     "<package action=\"upgrade\" name=\"panel-core\" version=\"12.0\" release=\"1\" arch=\"noarch\" "
                     "size=\"3221225472\" />"
                     "</build_packages></packages>" +
                  tail);
}

TEST_F(PackagesReporterTest, NothingToShow)
{
    EXPECT_EQ(text(), none);
    EXPECT_EQ(xml(), head + "<packages>" + emptyGroups + "</packages>" + tail);

    // Install placeholders are never numbered, but a kernel among them is
    // noted, and the answer places kernels before it looks at the kind.
    add("dummy", "1", 'd');
    add("kernel", "1", 'd');
    EXPECT_EQ(text(), "Note: new kernel installation required\n" + none);
    EXPECT_EQ(xml(), head + "<packages><system_packages install_num=\"0\" upgrade_num=\"0\" remove_num=\"0\" bytes=\"0\" />"
                            "<kernel_packages install_num=\"1\" bytes=\"0\"><package action=\"install\" name=\"kernel\" "
                            "version=\"1\" release=\"\" arch=\"x86_64\" size=\"0\" /></kernel_packages>"
                            "<build_packages install_num=\"0\" upgrade_num=\"0\" remove_num=\"0\" bytes=\"0\" /></packages>" +
                         tail);
}

TEST_F(PackagesReporterTest, RemovalsAreNotMergedAndNeverNoteAKernel)
{
    installed("kernel", "5.10-1");
    installed("gone", "1-1");
    installed("kept", "1-1");
    add("new-a", "1-1", 'u')->addObsolete("gone");
    add("new-b", "1-1", 'u')->addObsolete("gone");
    add("new-k", "1-1", 'u')->addObsolete("kernel");
    // Obsoleted, but listed by name: not removed.
    add("new-c", "1-1", 'u')->addObsolete("kept");
    add("kept", "2-1", 'u');
    // Obsoletes something that is only offered, not installed.
    add("ghost", "1", 'u', 0, false)->addProvide("ghost = 1");
    add("new-d", "1-1", 'u')->addObsolete("ghost");

    EXPECT_EQ(text(), "  1. [I] new-a-1-1.x86_64\n"
                      "  2. [I] new-b-1-1.x86_64\n"
                      "  3. [I] new-c-1-1.x86_64\n"
                      "  4. [I] new-d-1-1.x86_64\n"
                      "  5. [I] new-k-1-1.x86_64\n"
                      "  6. [U] kept-2-1.x86_64\n"
                      "  7. [R] gone-1-1.x86_64\n"
                      "  8. [R] gone-1-1.x86_64\n"
                      "  9. [R] kernel-5.10-1.x86_64\n");
}

TEST_F(PackagesReporterTest, CallerStreamSettingsDoNotMoveTheNumbers)
{
    add("a", "1-1", 'u');
    std::ostringstream out;
    out << std::left;
    PackagesReporter(list, &repository).put(out);
    EXPECT_EQ(out.str(), "  1. [I] a-1-1.x86_64\n");
}

TEST_F(PackagesReporterTest, WithoutRepositoryNothingIsWritten)
{
    std::ostringstream out;
    error e;
    EXPECT_NE(test::failureOf([&] { PackagesReporter(list, nullptr).put(out); }, &e), "no failure");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(out.str(), "");
}

} // namespace

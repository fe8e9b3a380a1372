#include <string>

#include <gtest/gtest.h>

#include "catalogue/build_inf_file.h"
#include "catalogue/build_inf_text.h"
#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace {

using test::buildText;

const std::string debianAttrs =
    "os_name='Linux' os_vendor='Debian' os_version='12' os_arch='x86_64' environment='' build_dir='dist'";
const std::string hostile = "-oAPT::Get::Simulate=false";

std::string debElement(const std::string& name)
{
    return "<package name='" + name + "' file='pool/p_1.0-1_amd64.deb' version='1.0' release='1' arch='amd64' "
           "md5='' buildtime='1' size='10'/>";
}

std::string component(const std::string& inner, const std::string& key = "base")
{
    return "<component name='base' description='Base'><keypackages><keypackage name='" + key +
           "'/></keypackages>" + inner + "</component>";
}

class BuildInfDebNamesTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    std::string failure(const std::string& body, const std::string& attrs = debianAttrs)
    {
        dir.write("build.inf3", buildText(body, attrs));
        return test::failureOf([&] { test::InfPtr inf(new BuildInfFile(dir.file("build.inf3"), "d.inf3")); });
    }

    test::TempDir dir;
};

// Wherever a package word of apt-get or apt-cache comes from, one that apt
// would read as an option is refused while the descriptor is read, so that no
// listing or dry run can run it.
TEST_F(BuildInfDebNamesTest, AnOptionLikeNameIsRefusedWhereverItStands)
{
    struct Case {
        const char* where;
        std::string body;
    };
    const Case cases[] = {
        {"component package", component(debElement(hostile))},
        {"bootstrap package", component("<bootstrapper>" + debElement(hostile) + "</bootstrapper>")},
        {"update package", component("") + "<updates updates_dir='u'>" + debElement(hostile) + "</updates>"},
        {"third-party package",
         component("") + "<thirdparty thirdparty_dir='t'>" + debElement(hostile) + "</thirdparty>"},
        {"key package", component("", hostile)},
        {"negative key package",
         component("<keypackages><nokeypackage name='" + hostile + "'/></keypackages>")},
        {"excluded package", component("<expackages><expackage name='" + hostile + "'/></expackages>")},
        {"removed package", component("<rmpackages><rmpackage name='" + hostile + "'/></rmpackages>")},
        {"product key package",
         "<product><keypackages><keypackage>" + hostile + "</keypackage></keypackages></product>" + component("")},
        {"preferred package",
         component("") + "<preferred_packages><package name='" + hostile + "'/></preferred_packages>"},
        {"removable package",
         component("") + "<removable_packages><package name='" + hostile + "'/></removable_packages>"},
        {"force-removed package",
         component("") + "<force_remove_packages><package name='" + hostile + "'/></force_remove_packages>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(failure(c.body), "The package name '" + hostile +
                                       "' is not a Debian package name (lower-case letters, digits, '+', '-' and "
                                       "'.', starting with a letter or digit, at least two characters, optionally "
                                       ":architecture). Error while parse " +
                                       dir.file("build.inf3") + "\n");
    }
}

TEST_F(BuildInfDebNamesTest, DebianNamesAndAbsentOptionalNamesPass)
{
    const std::string body =
        component(debElement("libstdc++6") + "<expackages><expackage/></expackages>" +
                      "<keypackages><nokeypackage name='libx:i386'/></keypackages>",
                  "opt/plumwick/plumwick-core") +
        "<force_remove_packages><package/></force_remove_packages>";
    EXPECT_EQ(failure(body), "no failure");
}

// Other systems' names follow their own rules; only .deb packages and the
// lists of Debian and Ubuntu builds are Debian names.
TEST_F(BuildInfDebNamesTest, OtherSystemsKeepTheirNames)
{
    const std::string rpmElement = "<package name='Perl_Module' file='Perl_Module-1.0-1.x86_64.rpm' version='1.0' "
                                   "release='1' arch='x86_64' md5='' buildtime='1' size='10'/>";
    EXPECT_EQ(failure(component(rpmElement, "Perl_Module"), test::centosAttrs()), "no failure");
    EXPECT_NE(failure(component(debElement("Upper")), test::centosAttrs()), "no failure");
}

} // namespace

#include <functional>
#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/ports_fixture.h"

namespace {

// Product ports archives extracted into temporary directories of the root.
class PortsTemplateTest : public test::PortsTest {
protected:
    PortsTemplateTest() : configurator(makeConfigurator()) {}

    // An extraction directory with "ports/" and, when asked, the templates
    // beside it under "local/etc".
    std::string extraction(const std::string& name, bool withLocal)
    {
        const std::string dir = root.file("usr/" + name);
        boost::filesystem::create_directories(dir + "/ports/dravik");
        if (withLocal) {
            boost::filesystem::create_directories(dir + "/local/etc/sub.templ");
            root.write("usr/" + name + "/local/etc/supfile.templ", "*default host=CHANGE_THIS\n");
            root.write("usr/" + name + "/local/etc/pkgtools.conf.templ", "x\n");
        }
        return dir;
    }

    static std::string thrownText(const std::function<void()>& call, int* eclass = nullptr)
    {
        try {
            call();
        } catch (const error& e) {
            if (eclass)
                *eclass = e.getClass();
            return e.getText(); // one line each, ended by a line break
        }
        return "(nothing thrown)";
    }

    std::unique_ptr<BSDPortsConfigurator> configurator;
};

TEST_F(PortsTemplateTest, FoundOnceInTheExtractedArchiveThenReused)
{
    const std::string dir = extraction("tmp_extract_a b'$(x)", true);
    configurator->extracted_product = {extraction("tmp_extract_plain", false), dir};

    // The first extraction has ports but no "local": the search goes on.
    EXPECT_EQ(dir + "/local/etc/supfile.templ", configurator->getTemplatePath("/local/etc/supfile.templ"));
    EXPECT_EQ(dir, BSDPortsConfigurator::template_root);

    // Later lookups no longer search, even once the directories are gone.
    configurator->extracted_product.clear();
    EXPECT_EQ(dir + "/local/etc/pkgtools.conf.templ",
              configurator->getTemplatePath("/local/etc/pkgtools.conf.templ"));
}

TEST_F(PortsTemplateTest, PortsCommonCopyWinsWhenItHoldsTheTemplate)
{
    configurator->ports_common_installed = true;
    boost::filesystem::create_directories(root.file("usr/local/etc"));
    root.write("usr/local/etc/supfile.templ", "from ports-common\n");
    EXPECT_EQ(root.file("usr/local/etc/supfile.templ"), configurator->getTemplatePath("/local/etc/supfile.templ"));
    EXPECT_EQ("", BSDPortsConfigurator::template_root);

    // Missing there: the archive is searched after all.
    const std::string dir = extraction("tmp_extract_x", true);
    configurator->extracted_product = {dir};
    EXPECT_EQ(dir + "/local/etc/pkgtools.conf.templ",
              configurator->getTemplatePath("/local/etc/pkgtools.conf.templ"));
}

TEST_F(PortsTemplateTest, FailuresNameWhatIsMissing)
{
    int eclass = 0;
    EXPECT_EQ("Can't find any ports archive in build with 'local' directory (where I can get templates?)\n",
              thrownText([&] { configurator->getTemplatePath("/local/etc/supfile.templ"); }, &eclass));
    EXPECT_EQ(error::e_repository, eclass);

    // An extraction without any "ports" directory: find prints nothing.
    boost::filesystem::create_directories(root.file("usr/tmp_extract_empty"));
    configurator->extracted_product = {root.file("usr/tmp_extract_empty")};
    const std::string text = thrownText([&] { configurator->getTemplatePath("/local/etc/supfile.templ"); }, &eclass);
    EXPECT_NE(std::string::npos, text.find("No data received from the find utility")) << text;
    EXPECT_NE(std::string::npos, text.find("/local/etc/supfile.templ")) << text;
    EXPECT_EQ(error::e_repository, eclass);

    configurator->extracted_product = {extraction("tmp_extract_ok", true)};
    EXPECT_EQ("Can't find template for '/local/etc/sub.templ' in product's ports archive\n",
              thrownText([&] { configurator->getTemplatePath("/local/etc/sub.templ"); }));
    EXPECT_EQ("Can't find template for '/local/etc/none' in product's ports archive\n",
              thrownText([&] { configurator->getTemplatePath("/local/etc/none"); }));
    EXPECT_EQ(error::e_internal, [&] {
        try {
            configurator->getTemplatePath("");
        } catch (const error& e) {
            return e.getClass();
        }
        return 0;
    }());
}

} // namespace

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/product_descriptor.h"
#include "catalogue/product_list.h"
#include "catalogue/release.h"
#include "catalogue_fixture.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "common/xml_nesting.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

const std::string oneBuild = test::buildXml("b.inf3");

ProductListEntry entry(const std::string& reference = "product.inf3")
{
    ProductListEntry e;
    e.id = "orvane";
    e.name = "Orvane";
    e.reference = reference;
    e.incompatible.push_back("lumbrel");
    return e;
}

struct Read {
    test::EmptyCatalogue manager;
    test::CatalogueSource source;

    // Reads `xml` as the descriptor of `e`, written where its reference says.
    void read(const std::string& xml, const ProductListEntry& e = entry())
    {
        readProductDescriptor(manager, e, source.write(e.reference, xml));
    }
};

TEST(ProductDescriptor, ProductReleasesAndBuilds)
{
    Read r;
    r.read("<product id=\"ignored\">"
           "<keypackages><keypackage>core</keypackage><keypackage>web</keypackage>"
           "<upgrade_code>U1</upgrade_code><product_code>P1</product_code></keypackages>"
           "<keypackages/><keypackages><upgrade_code>U2</upgrade_code></keypackages>"
           "<active_icon src=\"a.png\"/><active_icon src=\"second.png\"/><product_site src=\"http://site\"/>"
           "<disabled_icon/>" +
           test::releaseXml("r1", "10.4",
                            "<caution>careful</caution>" + oneBuild + test::buildXml("c.inf3", "Debian", "4"),
                            " details_url=\"http://d\" tags=\"beta, stable\" hide_tags=\"cli web\"") +
           "<release_1 id=\"r2\" name=\"\" version=\"2:11.0-1\" upgrade_allowed_from=\"10\">" + oneBuild +
           "</release_1></product>",
           entry("orvane/product.inf3"));

    ASSERT_EQ(r.manager._releases.size(), 2u);
    const Release& first = *r.manager._releases[0];
    const Product& product = *first._product;
    EXPECT_EQ(product._id, "orvane");
    EXPECT_EQ(product._name, "Orvane");
    EXPECT_EQ(product._incompatible_with, std::vector<std::string>{"lumbrel"});
    EXPECT_EQ(product._keypackages, (std::vector<std::vector<std::string> >{{"core", "web"}, {}, {}}));
    EXPECT_EQ(product._upgrade_codes, (std::vector<std::string>{"U1", "U2"}));
    EXPECT_EQ(product._product_codes, std::vector<std::string>{"P1"});
    EXPECT_EQ(product._active_icon, "a.png");
    EXPECT_EQ(product._disabled_icon, "");
    EXPECT_EQ(product._product_site, "http://site");
    EXPECT_EQ(r.manager._releases[1]->_product.get(), &product);

    EXPECT_EQ(first._id, "r1");
    EXPECT_EQ(first._name, "r1 name");
    EXPECT_EQ(first._version.toString(), "10.4");
    EXPECT_EQ(first._details_url, "http://d");
    EXPECT_TRUE(first._tags.contains("beta"));
    EXPECT_EQ(first._hide_tags, 0x003u);
    EXPECT_EQ(first._caution, "careful");
    ASSERT_EQ(first._builds.size(), 2u);
    const Build& build = **first._builds.begin();
    EXPECT_EQ(build._parent.get(), &first);
    EXPECT_EQ(build._config, "orvane/b.inf3");
    EXPECT_EQ(build._product_dir, "orvane");
    EXPECT_EQ(build._os_release_name, "");
    EXPECT_EQ((*(first._builds.begin() + 1))->_os_vendor, "Debian");

    EXPECT_EQ(r.manager._releases[1]->_version.toString(), "2:11.0-1");
    EXPECT_EQ(r.manager._releases[1]->_name, "");
    EXPECT_TRUE(r.manager._descriptor.empty());
}

TEST(ProductDescriptor, BuildLocationsFollowTheReferenceDirectory)
{
    struct Case {
        const char* reference;
        const char* config;
        const char* patches;
    } cases[] = {
        {"product.inf3", "b.inf3", "patches.xml"},
        {"orvane/product.inf3", "orvane/b.inf3", "orvane/patches.xml"},
        {"a/b/product.inf3", "a/b/b.inf3", "a/b/patches.xml"},
    };
    for (const Case& c : cases) {
        Read r;
        r.read(test::productXml(test::releaseXml("r", "1.0", test::buildXml("b.inf3", "CentOS", "5",
                                                                             " patches=\"patches.xml\"") +
                                                                 oneBuild)),
               entry(c.reference));
        ASSERT_EQ(r.manager._releases.size(), 1u);
        const Build& build = **r.manager._releases[0]->_builds.begin();
        EXPECT_EQ(build._config, c.config);
        EXPECT_EQ(build._patches, std::vector<std::string>{c.patches});
        EXPECT_TRUE((*(r.manager._releases[0]->_builds.begin() + 1))->_patches.empty());
    }
}

TEST(ProductDescriptor, DeprecatedOnlyWhenExactlyTrue)
{
    Read r;
    r.read(test::productXml(test::releaseXml(
        "r", "1.0",
        test::buildXml("a", "CentOS", "5", " deprecated=\"true\"") +
            test::buildXml("b", "CentOS", "5", " deprecated=\"True\"") +
            test::buildXml("c"))));
    std::vector<bool> flags;
    for (const boost::shared_ptr<Build>& b : r.manager._releases[0]->_builds)
        flags.push_back(b->_deprecated);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
}

TEST(ProductDescriptor, ReleaseWithoutBuildsIsDroppedButCounted)
{
    test::LogCapture log(1);
    Read r;
    r.read(test::productXml(test::releaseXml("empty", "1.0", "<compatibility_info><best_with/></compatibility_info>") +
                            test::releaseXml("kept", "1.0", oneBuild) + test::releaseXml("kept", "2.0", oneBuild)));
    ASSERT_EQ(r.manager._releases.size(), 2u);
    EXPECT_EQ(r.manager._releases[0]->_id, "kept");
    EXPECT_EQ(r.manager._releases[1]->_version.toString(), "2.0");
    EXPECT_EQ(log.text(), "In release empty no builds\n");

    // Counted, so no "no releases" error even when every release is dropped.
    Read alone;
    EXPECT_EQ(test::failureOf([&] { alone.read(test::productXml(test::releaseXml("empty", "1.0", ""))); }),
              "no failure");
    EXPECT_TRUE(alone.manager._releases.empty());
}

TEST(ProductDescriptor, CautionIsTheFirstChildWhenItIsText)
{
    struct Case {
        const char* caution;
        const char* text;
    } cases[] = {
        {"<caution>mind</caution>", "mind"},
        {"<caution><!-- c -->mind</caution>", ""},
        {"<caution><b/>mind</caution>", ""},
        {"<caution/>", ""},
        {"<caution>first</caution><caution>second</caution>", "first"},
    };
    for (const Case& c : cases) {
        Read r;
        r.read(test::productXml(test::releaseXml("r", "1.0", c.caution + oneBuild)));
        EXPECT_EQ(r.manager._releases[0]->_caution, c.text) << c.caution;
    }
}

TEST(ProductDescriptor, BestWith)
{
    Read r;
    r.read(test::productXml(test::releaseXml(
        "r", "1.0",
        oneBuild + "<compatibility_info><best_with product_id=\"lumbrel\"><version>1.0</version><version>1.1</version>"
                   "</best_with><best_with product_id=\"vav\"/><best_with product_id=\"lumbrel\"><version>2.0</version>"
                   "</best_with></compatibility_info><compatibility_info><best_with product_id=\"x\"><version>9"
                   "</version></best_with></compatibility_info>")));
    const std::multimap<std::string, std::string>& best = r.manager._releases[0]->_best_with;
    typedef std::vector<std::pair<std::string, std::string> > pairs_t;
    const pairs_t expected{{"lumbrel", "1.0"}, {"lumbrel", "1.1"}, {"lumbrel", "2.0"}};
    EXPECT_EQ(pairs_t(best.begin(), best.end()), expected);
}

TEST(ProductDescriptor, BestWithFaults)
{
    struct Case {
        const char* info;
        const char* text;
    } cases[] = {
        {"<best_with><version>1</version></best_with>", "Empty prod_id in best_with\n"},
        {"<best_with product_id=\"\"/>", "Empty prod_id in best_with\n"},
        {"<best_with product_id=\"x\"><version><![CDATA[]]></version></best_with>",
         "Empty version in prod_id=x in best_with\n"},
    };
    for (const Case& c : cases) {
        Read r;
        error e;
        EXPECT_EQ(test::failureOf(
                      [&] {
                          r.read(test::productXml(test::releaseXml(
                              "r", "1.0", oneBuild + "<compatibility_info>" + c.info + "</compatibility_info>")));
                      },
                      &e),
                  c.text);
        EXPECT_EQ(e.getClass() + e.getReportCode() + e.getState() + e.getSupport(), 0) << c.info;
    }
}

TEST(ProductDescriptor, DescriptorFaults)
{
    const std::string release = test::releaseXml("r", "1.0", oneBuild);
    const std::string build = "<build os_name=\"L\" os_vendor=\"C\" os_version=\"5\" os_arch=\"x\" config=\"c\"";
    const std::string rel = "<release id=\"r\" name=\"n\" version=\"1\" upgrade_allowed_from=\"1\"";
    std::string tooDeep;
    for (int i = 0; i < maxXmlNesting; ++i)
        tooDeep = "<a>" + tooDeep + "</a>";
    struct Case {
        std::string xml;
        const char* id;
        bool positioned;
    } cases[] = {
        {"<product id=\"p\">", "err_inf3_parse", false},
        {"<product id=\"p\">" + tooDeep + "</product>", "err_inf3_parse", false},
        {"<other id=\"p\"/>", "err_inf3_nonprod", false},
        {"<product/>", "err_inf3_noid", false},
        {"<product id=\"\"/>", "err_inf3_noid", false},
        {"<product id=\"p\">" + release + "</product>", "err_prod_keypkg", false},
        {test::productXml(release, "<keypackages/><keypackages><keypackage>x</keypackage></keypackages>"),
         "err_prod_keypkg", false},
        {test::productXml(""), "err_inf3_norel", false},
        {test::productXml("<release name=\"n\" version=\"1\" upgrade_allowed_from=\"1\"/>"), "err_inf3_relid", true},
        {test::productXml("<release id=\"r\" version=\"1\" upgrade_allowed_from=\"1\"/>"), "err_inf3_relname", true},
        {test::productXml("<release id=\"r\" name=\"n\" upgrade_allowed_from=\"1\"/>"), "err_inf3_relver", true},
        {test::productXml("<release id=\"r\" name=\"n\" version=\"1\"/>"), "err_inf3_upgalw", true},
        {test::productXml(rel + "><build os_vendor=\"C\" os_version=\"5\" os_arch=\"x\" config=\"c\"/></release>"),
         "err_inf3_osname", true},
        {test::productXml(rel + "><build os_name=\"L\" os_version=\"5\" os_arch=\"x\" config=\"c\"/></release>"),
         "err_inf3_vndr", true},
        {test::productXml(rel + "><build os_name=\"L\" os_vendor=\"C\" os_arch=\"x\" config=\"c\"/></release>"),
         "err_inf3_osver", true},
        {test::productXml(rel + "><build os_name=\"L\" os_vendor=\"C\" os_version=\"5\" config=\"c\"/></release>"),
         "err_inf3_osarch", true},
        {test::productXml(rel + "><build os_name=\"L\" os_vendor=\"C\" os_version=\"5\" os_arch=\"x\"/></release>"),
         "err_inf3_bcfg", true},
    };
    for (const Case& c : cases) {
        Read r;
        error e;
        const std::string text = test::failureOf([&] { r.read(c.xml); }, &e);
        const std::string path = r.source.path("product.inf3");
        const std::string message = Messages::getMessage(c.id);
        // The text up to the first placeholder, then the descriptor's path.
        EXPECT_EQ(text.substr(0, message.find("%s")), message.substr(0, message.find("%s"))) << c.xml;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        if (c.positioned) {
            EXPECT_NE(text.find("row 1, col "), std::string::npos) << text;
        }
        EXPECT_EQ(e.getClass(), error::e_repository) << c.id;
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_need) << c.id;
        EXPECT_TRUE(r.manager._descriptor.empty());
    }
}

TEST(ProductDescriptor, PositionTextsOfReleaseAndBuild)
{
    Read r;
    const std::string text = test::failureOf([&] {
        r.read(test::productXml("\n<release name=\"n\" version=\"1\" upgrade_allowed_from=\"1\"/>"));
    });
    EXPECT_EQ(text, formatMessage("err_inf3_relid", r.source.path("product.inf3"), " (row 2, col 1)") + "\n");

    Read b;
    const std::string buildText = test::failureOf([&] {
        b.read(test::productXml(
            "<release id=\"r\" name=\"n\" version=\"1\" upgrade_allowed_from=\"1\">\n"
            "  <build os_name=\"L\"/></release>"));
    });
    const std::string path = b.source.path("product.inf3");
    EXPECT_EQ(buildText, formatMessage("err_inf3_vndr", path, " (" + path + ": row 2, col 3)") + "\n");
}

TEST(ProductDescriptor, EmptyVersionPassesTheAttributeCheckAndFailsInTheParser)
{
    Read r;
    const std::string text = test::failureOf([&] {
        r.read(test::productXml("<release id=\"r\" name=\"n\" version=\"\" upgrade_allowed_from=\"1\">" + oneBuild +
                                "</release>"));
    });
    EXPECT_NE(text.find(Messages::getMessage("err_empty_version")), std::string::npos) << text;
}

TEST(ProductDescriptor, KeyPackageTextsMustBeSingleTextNodes)
{
    const char* groups[] = {"<keypackages><keypackage/></keypackages>",
                            "<keypackages><keypackage>a<b/>c</keypackage></keypackages>"};
    for (const char* group : groups) {
        Read r;
        EXPECT_THROW(r.read(test::productXml(test::releaseXml("r", "1.0", oneBuild), group)), tinybind::err) << group;
    }
}

TEST(ProductDescriptor, HideTags)
{
    struct Case {
        const char* text;
        std::uint32_t bits;
        int unrecognised;
    } cases[] = {
        {"", 0, 0},
        {"cli, web", 0x003, 0},
        {"cli,,web", 0x003, 0},
        {"cli WEB", 0x001, 1},
        {",cli", 0x001, 1},
        {"cli,", 0x001, 1},
        {"none", 0, 0},
        {"all filtered", 0x10f, 0},
        {"query other nonfiltered autoassigned", 0x60c, 0},
        {"interactive inanycase", 0x703, 0},
        {"bogus", 0, 1},
    };
    for (const Case& c : cases) {
        test::LogCapture log(2);
        test::EmptyCatalogue manager;
        EXPECT_EQ(parseHideTags(manager, c.text), c.bits) << c.text;
        const std::string text = log.text();
        int lines = 0;
        for (std::string::size_type at = 0; (at = text.find("Unrecognized control word '", at)) != std::string::npos;
             ++at)
            ++lines;
        EXPECT_EQ(lines, c.unrecognised) << c.text;
    }
}

} // namespace

// Given but unreadable is not "not specified": the attribute, value and place are named.
TEST(ProductDescriptor, AnUnreadableVersionIsNamedAsInvalid)
{
    const struct {
        const char* attributes;
        const char* attribute;
        const char* value;
    } cases[] = {
        {"version=\"1\" upgrade_allowed_from=\"-1\"", "upgrade_allowed_from", "-1"},
        {"version=\"-\" upgrade_allowed_from=\"1\"", "version", "-"},
    };
    for (const auto& c : cases) {
        Read r;
        error e;
        const std::string text = test::failureOf(
            [&] {
                r.read(test::productXml(std::string("\n<release id=\"r\" name=\"n\" ") + c.attributes + ">" +
                                        oneBuild + "</release>"));
            },
            &e);
        EXPECT_EQ(text, formatMessage("err_inf3_badver", c.attribute, c.value, r.source.path("product.inf3"),
                                      " (row 2, col 1)") +
                            "\n");
        EXPECT_EQ(e.getClass(), error::e_repository);
    }
}

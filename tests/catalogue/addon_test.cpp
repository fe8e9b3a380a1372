#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/addon.h"
#include "catalogue/addon_descriptor.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/product_list.h"
#include "catalogue/release.h"
#include "catalogue_fixture.h"
#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

Release release(const std::string& productId, const std::string& version, const std::string& name = "Panel")
{
    boost::shared_ptr<Product> product(new Product);
    product->_id = productId;
    return Release(product, "rel", name, version, "1.0");
}

TEST(AddonApplicability, RangesAndTheirLogLines)
{
    Addon addon("ext", "", "", false);
    addon.addCompatible("other", "1.0", "99.0");
    addon.addCompatible("orvane", "8.0", "8.6");
    addon.addCompatible("orvane", "9.0", "9.5");
    addon.addCompatible("orvane", "10.0", "10.4");
    struct Case {
        const char* version;
        bool fits;
        const char* logged;
    } cases[] = {
        {"10.0", true, "DEBUG: Addon::applicableTo: merge addon ext because it fit for release Panel\n"},
        {"10.4", true, "merge addon ext"},
        {"9.2", true, "version too high for ext"},
        {"8.10", false, "version too high for ext"},
        {"7.9", false, "version too low for ext"},
        {"10.5", false, "DEBUG: Addon::applicableTo: version too high for ext\n"},
    };
    for (const Case& c : cases) {
        test::LogCapture log(3);
        EXPECT_EQ(addon.applicableTo(release("orvane", c.version)), c.fits) << c.version;
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(std::string("Addon::applicableTo: release ") + c.version +
                                  ", addon applicable from 8.0 to 8.6\n"),
                  std::string::npos)
            << log.text();
        EXPECT_EQ(log.text().find("from 1.0 to 99.0"), std::string::npos);
    }
}

TEST(AddonApplicability, ARangeOfAnotherProductOnlyLogsNothing)
{
    Addon addon("ext", "", "", false);
    addon.addCompatible("lumbrel", "1.0", "2.0");
    test::LogCapture log(3);
    EXPECT_FALSE(addon.applicableTo(release("orvane", "1.5")));
    EXPECT_EQ(log.text(), "");
}

TEST(AddonApplicability, ReleaseWithoutNameIsNamedByItsId)
{
    Addon addon("ext", "", "", false);
    addon.addCompatible("orvane", "1", "1");
    test::LogCapture log(3);
    EXPECT_TRUE(addon.applicableTo(release("orvane", "1", "")));
    EXPECT_NE(log.text().find("because it fit for release rel\n"), std::string::npos) << log.text();
}

TEST(AddonApplicability, BadVersionTextsAddALineAndNoRange)
{
    Addon addon("ext", "", "", false);
    error e;
    const std::string text = test::failureOf([&] { addon.addCompatible("orvane", "1.0", ""); }, &e);
    EXPECT_EQ(text,
              "Wrong addon's compat info: orvane  from 1.0 to \n" + Messages::getMessage("err_empty_version") + "\n");
    EXPECT_FALSE(addon.hasCompatInfo());
    EXPECT_NE(e.getClass(), 0);
}

TEST(AddonApplicability, WithoutRangesIsAnInternalError)
{
    Addon addon("ext", "", "", false);
    error e;
    const std::string misuse = test::failureOf([&] { addon.applicableTo(release("orvane", "1.0")); }, &e);
    EXPECT_EQ(misuse.rfind("An internal error occured in quillmate, rev.313616 Addon, line ", 0), 0u) << misuse;
    EXPECT_EQ(e.getClass(), error::e_internal);
}

// Add-on descriptors, read into an empty catalogue.
struct AddonRead {
    test::EmptyCatalogue manager;
    test::CatalogueSource source;

    void read(const std::string& xml, bool lazy = false, const std::string& reference = "ext/addon.inf3")
    {
        ProductListEntry entry;
        entry.id = "ext";
        entry.reference = reference;
        entry.lazy = lazy;
        parseAddon(manager, entry, source.write(reference, xml));
    }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> out;
        for (const boost::shared_ptr<Addon>& addon : manager._addons)
            out.push_back(addon->_id + ":" + std::to_string(addon->_builds.size()));
        return out;
    }
};

const std::string fits = test::compatibleXml("orvane", "10.0", "10.4");

TEST(AddonDescriptor, ReleasesBecomeAddons)
{
    AddonRead r;
    r.read(test::addonXml(test::addonReleaseXml("a1", fits + test::compatibleXml("lumbrel", "1", "2"),
                                                test::buildXml("a1.inf3", "CentOS", "5", " patches=\"p.xml\"") +
                                                    test::buildXml("d.inf3", "Debian", "4")) +
                          test::addonReleaseXml("a1", fits, test::buildXml("x.inf3"))),
           true);
    EXPECT_EQ(r.ids(), (std::vector<std::string>{"a1:2", "a1:1"}));
    const Addon& addon = *r.manager._addons[0];
    EXPECT_TRUE(addon._lazy);
    EXPECT_EQ(addon._name, "a1 name");
    EXPECT_EQ(addon._version, "1.0");
    ASSERT_EQ(addon._compat.size(), 2u);
    EXPECT_EQ(addon._compat[1].productId, "lumbrel");
    const Build& build = **addon._builds.begin();
    EXPECT_FALSE(build._parent);
    EXPECT_EQ(build._config, "ext/a1.inf3");
    EXPECT_EQ(build._patches, std::vector<std::string>{"ext/p.xml"});
    EXPECT_TRUE(r.manager._descriptor.empty());
}

TEST(AddonDescriptor, ACompatibleWithoutAttributesFailsOnItsEmptyVersions)
{
    test::LogCapture log(3);
    AddonRead r;
    r.read(test::addonXml(test::addonReleaseXml("a", "<compatible/>", "")));
    EXPECT_TRUE(r.manager._addons.empty()) << log.text();
    // The log shows an empty piece as "~empty".
    EXPECT_NE(log.text().find("DEBUG: Addon::addCompatible: prod_id=~empty, from=~empty, to=~empty\n"),
              std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("Wrong addon's compat info:   from  to "), std::string::npos);
}

TEST(AddonDescriptor, ReleaseWithoutBuildsStaysWithOneLine)
{
    test::LogCapture log(1);
    AddonRead r;
    r.read(test::addonXml(test::addonReleaseXml("a", fits, "")));
    EXPECT_EQ(r.ids(), std::vector<std::string>{"a:0"});
    EXPECT_EQ(log.text(), "In Addon a no builds\n");
}

TEST(AddonDescriptor, AFaultEndsTheFileAndKeepsWhatWasRead)
{
    const std::string good = test::addonReleaseXml("good", fits, test::buildXml("g.inf3"));
    const std::string late = test::addonReleaseXml("late", fits, test::buildXml("l.inf3"));
    struct Case {
        std::string xml;
        std::vector<std::string> kept;
        std::string logged;
    } cases[] = {
        {test::addonXml(good + "<release id=\"x\"/>" + late), {"good:1"}, "Absent compatibility_info in addon\n"},
        {test::addonXml(good + "<release id=\"x\"><compatibility_info/></release>" + late), {"good:1"},
         "Absent compatibility info in addon x\n"},
        {test::addonXml(good + test::addonReleaseXml("x", test::compatibleXml("orvane", "1", ""), "") + late),
         {"good:1"},
         "Wrong addon's compat info: orvane  from 1 to "},
        // The broken build's add-on stays with the builds read before it.
        {test::addonXml(test::addonReleaseXml("part", fits, test::buildXml("b.inf3") + "<build os_name=\"L\"/>") +
                        late),
         {"part:1"},
         "The 'os_vendor' build attribute was not found in file "},
        {"<lazy_addon>" + good + "</lazy_addon>", {}, "Root element name not match\n"},
        {"<addon>", {}, ": "},
    };
    for (const Case& c : cases) {
        test::LogCapture log(2);
        AddonRead r;
        r.read(c.xml);
        EXPECT_EQ(r.ids(), c.kept) << c.xml;
        const std::string prefix = "Error in parse " + r.source.path("ext/addon.inf3") + ": ";
        EXPECT_NE(log.text().find(prefix), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(c.logged, log.text().find(prefix)), std::string::npos) << log.text();
    }
}

TEST(AddonDescriptor, BuildErrorsNameTheAddonDescriptor)
{
    test::LogCapture log(2);
    AddonRead r;
    r.read(test::addonXml(
        test::addonReleaseXml("a", fits, "<build os_name=\"L\" os_vendor=\"C\" os_version=\"5\" os_arch=\"x\"/>")));
    const std::string path = r.source.path("ext/addon.inf3");
    EXPECT_NE(log.text().find(formatMessage("err_inf3_bcfg", path, " (" + path + ": row 1, col ")), std::string::npos)
        << log.text();
}

TEST(AddonDescriptor, AMissingFileIsLogged)
{
    test::LogCapture log(2);
    test::EmptyCatalogue manager;
    ProductListEntry entry;
    parseAddon(manager, entry, "/nonexistent/addon.inf3");
    EXPECT_EQ(log.text(), "Error in parse /nonexistent/addon.inf3: File /nonexistent/addon.inf3 not exists\n");
    EXPECT_TRUE(manager._addons.empty());
}

} // namespace

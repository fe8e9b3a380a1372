#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/catalogue_hooks.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "catalogue_fixture.h"
#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

const std::string build5 = test::buildXml("b5.inf3", "CentOS", "5");

std::string product(const std::string& releases)
{
    return test::productXml(releases);
}

std::vector<std::string> releaseIds(const BuildManager& manager)
{
    std::vector<std::string> out;
    for (const boost::shared_ptr<Release>& r : manager._releases)
        out.push_back(r->_product->_id + "/" + r->_id);
    return out;
}

std::vector<std::string> addonIds(const BuildManager& manager)
{
    std::vector<std::string> out;
    for (const boost::shared_ptr<Addon>& a : manager._addons)
        out.push_back(a->_id);
    return out;
}

// A source with two vendors, add-ons and cautions.
void writeCatalogue(const test::CatalogueSource& source, const std::string& listName)
{
    source.write(listName,
                 test::listXml(test::vendorXml(test::entryXml("product", "orvane", "orvane/product.inf3",
                                                              "<incompatible_with prod_id=\"lumbrel\"/>") +
                                                   test::entryXml("addon", "ext", "ext/addon.inf3"),
                                               "<caution os_vendor=\"CentOS\">centos only</caution>"
                                               "<caution os_vendor=\"Debian\">debian only</caution>") +
                               test::vendorXml(test::entryXml("product", "lumbrel", "lumbrel.inf3") +
                                               test::entryXml("lazy_addon", "lazy", "lazy.inf3"))));
    source.write("orvane/product.inf3",
                 product(test::releaseXml("o10", "10.4", build5 + test::buildXml("d.inf3", "Debian", "4")) +
                         test::releaseXml("o11", "11.0", build5)));
    source.write("lumbrel.inf3", product(test::releaseXml("l1", "1.0", build5)));
    source.write("ext/addon.inf3",
                 test::addonXml(test::addonReleaseXml("ext1", test::compatibleXml("orvane", "10.0", "10.9"), build5)));
    source.write("lazy.inf3", test::addonXml(test::addonReleaseXml("lazy1", test::compatibleXml("orvane", "1", "99"),
                                                                   build5)));
}

TEST(BuildManagerLoad, ProductListWithDescriptorsAndAddons)
{
    test::CatalogueSource source;
    writeCatalogue(source, "products.inf3");
    const test::LoadedCatalogue manager = source.load("");

    EXPECT_EQ(releaseIds(*manager), (std::vector<std::string>{"orvane/o10", "orvane/o11", "lumbrel/l1"}));
    EXPECT_EQ(addonIds(*manager), (std::vector<std::string>{"ext1", "lazy1"}));
    EXPECT_FALSE(manager->_addons[0]->_lazy);
    EXPECT_TRUE(manager->_addons[1]->_lazy);
    EXPECT_EQ(manager->_cautions, std::vector<std::string>{"centos only"});
    EXPECT_EQ(manager->getProduct("orvane")->_incompatible_with, std::vector<std::string>{"lumbrel"});
    EXPECT_EQ(manager->getProduct("orvane")->_name, "orvane name");
    EXPECT_EQ((*manager->findRelease("o10")->_builds.begin())->_config, "orvane/b5.inf3");
    EXPECT_EQ((*manager->_addons[0]->_builds.begin())->_config, "ext/b5.inf3");
    EXPECT_TRUE(manager->_descriptor.empty());
}

TEST(BuildManagerLoad, CautionsFollowTheGivenSystem)
{
    test::CatalogueSource source;
    writeCatalogue(source, "products.inf3");
    EXPECT_EQ(source.load("", Opsys("Linux", "Debian", "4.0", "x86_64", ""))->_cautions,
              std::vector<std::string>{"debian only"});
}

TEST(BuildManagerLoad, EntryFileNames)
{
    struct Case {
        const char* written;
        const char* asked;
    } cases[] = {
        {"products.inf3", ""},
        {"versions.inf3", ""},
        {"catalogue.xml", "catalogue.xml"},
    };
    for (const Case& c : cases) {
        test::CatalogueSource source;
        writeCatalogue(source, c.written);
        test::LogCapture log(0);
        EXPECT_EQ(source.load(c.asked)->_releases.size(), 3u) << c.written;
        EXPECT_EQ(log.text().find("Can't process"), std::string::npos);
    }
}

TEST(BuildManagerLoad, ProductsFirstWhenBothExist)
{
    test::CatalogueSource source;
    writeCatalogue(source, "products.inf3");
    source.write("versions.inf3", "<vendors/>");
    EXPECT_EQ(source.load("")->_releases.size(), 3u);
}

TEST(BuildManagerLoad, NoEntryFileListsEveryFailure)
{
    test::CatalogueSource source;
    error e;
    const std::string text = test::failureOf([&] { source.load(""); }, &e);
    const std::string root = source.root() + "/";
    EXPECT_EQ(text, Messages::getMessage("err_read_prodsinfo") + ": Can't process products.inf3: " +
                        formatMessage("err_misfile", root + "products.inf3") + "\n\nCan't process versions.inf3: " +
                        formatMessage("err_misfile", root + "versions.inf3") + "\n\n\n");
    EXPECT_EQ(e.getClass(), error::e_repository);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
}

TEST(BuildManagerLoad, ANamedEntryFileIsTheOnlyCandidate)
{
    test::CatalogueSource source;
    writeCatalogue(source, "products.inf3");
    const std::string text = test::failureOf([&] { source.load("missing.inf3"); });
    EXPECT_NE(text.find("Can't process missing.inf3: "), std::string::npos) << text;
    EXPECT_EQ(text.find("products.inf3"), std::string::npos) << text;
}

TEST(BuildManagerLoad, EntryFileFaults)
{
    struct Case {
        std::string content;
        std::string text; // after the entry file's path
        int support;
    } cases[] = {
        {"<vendors>", "Can't parse ", error::su_maybe},
        {"", "Can't parse ", error::su_maybe},
        {"<catalogue/>", "Unsupported config file", error::su_need},
        {test::listXml("<vendor/>"), "Can't parse ", error::su_maybe},
        // XML faults inside a product descriptor become the entry file's too.
        {test::listXml(test::vendorXml(test::entryXml("product", "p", "p.inf3"))), "Can't parse ", error::su_maybe},
    };
    for (const Case& c : cases) {
        test::CatalogueSource source;
        const std::string path = source.write("products.inf3", c.content);
        source.write("p.inf3",
                     product(test::releaseXml("r", "1", build5) + "<keypackages><keypackage/></keypackages>"));
        error e;
        const std::string text = test::failureOf([&] { source.load(""); }, &e);
        if (c.text == "Can't parse ")
            EXPECT_EQ(text.substr(0, 12 + path.size() + 2), "Can't parse " + path + ": ") << c.content;
        else
            EXPECT_EQ(text, c.text + "\n");
        EXPECT_EQ(e.getClass(), error::e_repository);
        EXPECT_EQ(e.getSupport(), c.support) << c.content;
        // Parsed once: the other name is not tried.
        EXPECT_EQ(text.find("versions.inf3"), std::string::npos);
    }
}

TEST(BuildManagerLoad, EmptyListsGiveAnEmptyCatalogue)
{
    for (const char* list : {"<vendors/>", "<vendors><vendor><products/></vendor></vendors>"}) {
        test::CatalogueSource source;
        source.write("products.inf3", list);
        const test::LoadedCatalogue manager = source.load("");
        EXPECT_TRUE(manager->_releases.empty() && manager->_addons.empty() && manager->_cautions.empty());
    }
}

TEST(BuildManagerLoad, ASingleProductDescriptor)
{
    test::CatalogueSource source;
    source.write("single.inf3", "<product id=\"orvane\" name=\"Orvane Panel\">"
                                "<keypackages><keypackage>core</keypackage></keypackages>" +
                                    test::releaseXml("r1", "1.0", build5) + "</product>");
    const test::LoadedCatalogue manager = source.load("single.inf3");
    EXPECT_EQ(releaseIds(*manager), std::vector<std::string>{"orvane/r1"});
    EXPECT_EQ(manager->getProduct("orvane")->_name, "Orvane Panel");
    EXPECT_TRUE(manager->getProduct("orvane")->_incompatible_with.empty());
    EXPECT_EQ((*manager->_releases[0]->_builds.begin())->_config, "b5.inf3");
}

TEST(BuildManagerLoad, ProductDescriptorErrorsPassUnchanged)
{
    test::CatalogueSource source;
    source.write("products.inf3", test::listXml(test::vendorXml(test::entryXml("product", "p", "p.inf3"))));
    const std::string path = source.write("p.inf3", product(""));
    EXPECT_EQ(test::failureOf([&] { source.load(""); }), formatMessage("err_inf3_norel", path) + "\n");
}

// A product's or a release's id goes into the record of a run whole: one
// that holds a line end or a tab is refused where the catalogue names it.
TEST(BuildManagerLoad, IdsWithAControlCharacterAreRefusedNamingThem)
{
    const std::string after = " holds a control character (a line end or a tab, for instance), which the record of "
                              "a run cannot keep. Correct the catalogue.\n";
    const std::string build = "<build os_name=\"Linux\" os_vendor=\"CentOS\" os_version=\"5\" os_arch=\"x86_64\" "
                              "environment=\"\" build_dir=\"dist\">";
    const std::string component = "<component name=\"base\" description=\"Base\"><keypackages>"
                                  "<keypackage name=\"base\"/></keypackages></component></build>";
    {
        test::CatalogueSource source;
        const std::string list =
            source.write("products.inf3", test::listXml(test::vendorXml(test::entryXml("product", "p&#10;x", "p.inf3"))));
        source.write("p.inf3", product(test::releaseXml("r", "1.0", build5)));
        EXPECT_EQ(test::failureOf([&] { source.load(""); }), "The product id p\\x0ax in " + list + after);
    }
    {
        test::CatalogueSource source;
        source.write("products.inf3", test::listXml(test::vendorXml(test::entryXml("product", "p", "p.inf3"))));
        const std::string path = source.write("p.inf3", product(test::releaseXml("r&#9;1", "1.0", build5)));
        const std::string text = test::failureOf([&] { source.load(""); });
        EXPECT_EQ(text.find("The release id r\\x091 in " + path + " (row "), 0u) << text;
        EXPECT_NE(text.find(after), std::string::npos) << text;
    }
    // A build descriptor as the source names both itself.
    for (const std::string& ids : {std::string("<product id=\"p&#13;\"><release id=\"r\"/></product>"),
                                   std::string("<product id=\"p\"><release id=\"&#10;r\"/></product>")}) {
        SCOPED_TRACE(ids);
        test::CatalogueSource source;
        const std::string path = source.write("build.xml", build + ids + component);
        const std::string shown = ids.find("&#13;") != std::string::npos ? "The product id p\\x0d" : "The release id \\x0ar";
        EXPECT_EQ(test::failureOf([&] { source.load("build.xml"); }), shown + " in " + path + after);
    }
}

TEST(BuildManagerLoad, BrokenAddonsDoNotStopTheLoad)
{
    test::CatalogueSource source;
    source.write("products.inf3",
                 test::listXml(test::vendorXml(test::entryXml("addon", "bad", "bad.inf3") +
                                               test::entryXml("addon", "ok", "ok.inf3") +
                                               test::entryXml("product", "p", "p.inf3"))));
    source.write("bad.inf3", "<addon><release/>");
    source.write("ok.inf3", test::addonXml(test::addonReleaseXml("ok1", test::compatibleXml("p", "1", "2"), "")));
    source.write("p.inf3", product(test::releaseXml("r", "1", build5)));
    const test::LoadedCatalogue manager = source.load("");
    EXPECT_EQ(addonIds(*manager), std::vector<std::string>{"ok1"});
    EXPECT_EQ(manager->_releases.size(), 1u);
}

TEST(BuildManagerLoad, ReferencesLeavingTheSourceAreRefused)
{
    for (const char* kind : {"product", "addon", "lazy_addon"}) {
        for (const char* reference : {"../x", "/etc/x", "a/../../x", ""}) {
            test::CatalogueSource source;
            source.write("products.inf3",
                         test::listXml(test::vendorXml(test::entryXml(kind, "p", reference))));
            error e;
            const std::string text = test::failureOf([&] { source.load(""); }, &e);
            const std::string expected = *reference
                                             ? formatMessage("err_unsafe_file_name", reference, source.root() + "/")
                                             : formatMessage("err_no_file_name", reference, source.root() + "/");
            EXPECT_EQ(text, expected + "\n") << kind << " " << reference;
        }
    }
}

TEST(BuildManagerLoad, FailingLaterEntryLeavesNoCatalogue)
{
    // The constructor throws, so the releases of earlier entries never escape.
    test::CatalogueSource source;
    source.write("products.inf3", test::listXml(test::vendorXml(test::entryXml("product", "p", "p.inf3") +
                                                                test::entryXml("product", "q", "missing.inf3"))));
    source.write("p.inf3", product(test::releaseXml("r", "1", build5)));
    test::LoadedCatalogue manager;
    EXPECT_NE(test::failureOf([&] { manager = source.load(""); }), "no failure");
    EXPECT_FALSE(manager);
}

// Puts the fallback of the self-upgrade check back whatever the outcome.
struct InstallerCheck {
    explicit InstallerCheck(std::function<void(const TiXmlElement&)> check)
    {
        cataloguehooks::requiredInstallerCheck().install(check);
    }
    ~InstallerCheck() { cataloguehooks::requiredInstallerCheck().install(nullptr); }
};

struct NeedNewerInstaller {};

TEST(BuildManagerLoad, TheSelfUpgradeCheckSeesEveryListAndProductRoot)
{
    test::CatalogueSource source;
    writeCatalogue(source, "products.inf3");
    std::vector<std::string> roots;
    {
        InstallerCheck check([&](const TiXmlElement& root) { roots.push_back(root.ValueStr()); });
        source.load("");
    }
    // Add-on descriptors carry no installer requirement.
    EXPECT_EQ(roots, (std::vector<std::string>{"vendors", "product", "product"}));

    // The request passes unchanged, whichever descriptor raises it.
    for (const char* raisedAt : {"vendors", "product"}) {
        InstallerCheck check([&](const TiXmlElement& root) {
            if (root.ValueStr() == raisedAt)
                throw NeedNewerInstaller();
        });
        EXPECT_THROW(source.load(""), NeedNewerInstaller) << raisedAt;
    }
}

// A catalogue with records put in place, for the queries.
class Catalogue : public test::EmptyCatalogue {
public:
    boost::shared_ptr<Release> add(const std::string& productId, const std::string& id, const std::string& version,
                                   int builds = 1)
    {
        boost::shared_ptr<Product>& product = products_[productId];
        if (!product) {
            product.reset(new Product);
            product->_id = productId;
        }
        boost::shared_ptr<Release> release(new Release(product, id, id, version, "1.0"));
        for (int i = 0; i < builds; ++i)
            release->addBuild(boost::shared_ptr<Build>(
                new Build(release, "Linux", "CentOS", "5", "x86_64", "", "", id + std::to_string(i), "")));
        _releases.push_back(release);
        return release;
    }

private:
    std::map<std::string, boost::shared_ptr<Product> > products_;
};

TEST(BuildManagerQueries, LatestRelease)
{
    Catalogue c;
    c.add("orvane", "o9", "9.5");
    c.add("orvane", "o10a", "10.0");
    c.add("lumbrel", "l", "20.0");
    c.add("orvane", "o10b", "10.0");
    c.add("old", "zero", "0");
    EXPECT_EQ(c.getLatestReleaseId("orvane"), "o10a");
    EXPECT_EQ(c.getLatestReleaseId("old"), "");
    EXPECT_EQ(c.getLatestReleaseId("none"), "");
    EXPECT_EQ(c.getLatestReleaseId("Orvane"), "");
}

TEST(BuildManagerQueries, LookupsTakeTheFirstMatch)
{
    Catalogue c;
    const boost::shared_ptr<Release> first = c.add("orvane", "shared", "1.0");
    c.add("lumbrel", "shared", "2.0");
    EXPECT_EQ(c.findRelease("shared"), first);
    EXPECT_FALSE(c.findRelease("Shared"));
    EXPECT_EQ(c.getProduct("lumbrel")->_id, "lumbrel");
    EXPECT_FALSE(c.getProduct("vav"));
}

TEST(BuildManagerQueries, Selection)
{
    Catalogue c;
    const boost::shared_ptr<Release> o1 = c.add("orvane", "o1", "1.0");
    const boost::shared_ptr<Release> o2 = c.add("orvane", "o2", "2.0");
    const boost::shared_ptr<Release> l1 = c.add("lumbrel", "l1", "1.0");
    o2->_selected = l1->_selected = true;
    EXPECT_EQ(c.getSelectedReleaseIds(), (std::vector<std::string>{"o2", "l1"}));
    EXPECT_TRUE(c.isProductSelected("orvane"));
    c.unselectProduct("orvane");
    EXPECT_FALSE(c.isProductSelected("orvane"));
    EXPECT_TRUE(c.isProductSelected("lumbrel"));
    o1->_selected = true;
    c.unselectAll();
    EXPECT_TRUE(c.getSelectedReleaseIds().empty());
}

TEST(BuildManagerQueries, RemoveRelease)
{
    Catalogue c;
    c.add("orvane", "a", "1.0");
    const boost::shared_ptr<Release> b = c.add("orvane", "b", "1.0");
    c.add("orvane", "c", "1.0");
    c.removeRelease(b);
    EXPECT_EQ(releaseIds(c), (std::vector<std::string>{"orvane/a", "orvane/c"}));
    c.removeRelease(b);
    EXPECT_EQ(c._releases.size(), 2u);

    boost::weak_ptr<Release> gone;
    {
        boost::shared_ptr<Release> temporary(new Release(b->_product, "t", "t", "1", "1"));
        gone = temporary;
    }
    EXPECT_THROW(c.removeRelease(gone), boost::bad_weak_ptr);
    (*b->_builds.begin())->_parent.reset();
}

TEST(BuildManagerQueries, InstalledQueriesOfAnEmptyCatalogue)
{
    Catalogue c;
    EXPECT_EQ(c.getInstalledReleaseId("orvane"), "");
    EXPECT_EQ(c.getInstalledProductVersion("orvane"), "");
    EXPECT_EQ(c.getInstalledReleaseVersion("orvane"), "");
}

// Records the walk.
class Recorder : public BuildManager::Visitor {
public:
    void visitRelease(const boost::shared_ptr<Release>& r) override { trace += "R" + r->_id + " "; }
    void leaveRelease(const boost::shared_ptr<Release>& r) override { trace += "/" + r->_id + " "; }
    void visitAddon(Addon* a) override { trace += "A" + a->_id + " "; }
    void visitBuild(Build* b) override { trace += "B" + b->_config + " "; }
    std::string trace;
};

TEST(BuildManagerQueries, AcceptWalksReleasesBuildsThenAddons)
{
    Catalogue c;
    c.add("orvane", "o", "1.0", 2);
    c.add("lumbrel", "l", "1.0");
    c._addons.push_back(boost::shared_ptr<Addon>(new Addon("x", "", "", false)));
    c._addons.push_back(boost::shared_ptr<Addon>(new Addon("y", "", "", true)));
    Recorder recorder;
    c.accept(recorder);
    EXPECT_EQ(recorder.trace, "Ro Bo0 Bo1 /o Rl Bl0 /l Ax Ay ");
}

} // namespace

// TinyXML stops at nested entity declarations without an error of its own.
TEST(BuildManagerLoad, AnEntityBombListIsRefusedWithAReason)
{
    test::CatalogueSource source;
    const std::string path = source.write(
        "products.inf3", "<?xml version=\"1.0\"?>\n<!DOCTYPE vendors [\n <!ENTITY a \"aaaaaaaaaa\">\n"
                         " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n]>\n"
                         "<vendors><vendor name=\"&b;\"><products/></vendor></vendors>\n");
    EXPECT_EQ(test::failureOf([&] { source.load(""); }),
              "Can't parse " + path +
                  ": There is no root element: a document type declaration (<!DOCTYPE>) is not accepted\n");
}

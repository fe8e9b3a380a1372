#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/product_list.h"
#include "catalogue_fixture.h"
#include "common/tinybind.h"
#include "system/opsys.h"

namespace {

struct ListRead {
    std::vector<ProductListEntry> products;
    std::vector<ProductListEntry> addons;
    std::vector<std::string> cautions;
};

ListRead readList(const std::string& xml, const Opsys& system = test::centos5())
{
    test::EmptyCatalogue manager;
    tinybind::Document document = tinybind::Document::fromText(xml);
    ListRead read;
    read.products = readProductList(manager, document, read.addons, read.cautions, system);
    return read;
}

// The text of the tinybind::err that reading `xml` raises.
std::string xmlFailureOf(const std::string& xml)
{
    try {
        readList(xml);
    } catch (const tinybind::err& e) {
        return e.text;
    }
    return "no failure";
}

std::vector<std::string> ids(const std::vector<ProductListEntry>& entries)
{
    std::vector<std::string> out;
    for (const ProductListEntry& entry : entries)
        out.push_back(entry.id + (entry.lazy ? "(lazy)" : ""));
    return out;
}

TEST(ProductList, EntriesOfEveryVendorInDocumentOrder)
{
    const ListRead read = readList(test::listXml(
        test::vendorXml(test::entryXml("product", "orvane", "orvane/product.inf3",
                                       "<incompatible_with prod_id=\"lumbrel\"/><incompatible_with prod_id=\"x\"/>") +
                        test::entryXml("addon", "ext", "ext/addon.inf3") + "<other id=\"skipped\"/>" +
                        test::entryXml("Product", "wrong-case", "w.inf3")) +
        "<notes/>" +
        test::vendorXml(test::entryXml("lazy_addon", "lazy", "lazy.inf3") +
                        test::entryXml("product", "lumbrel", "lumbrel.inf3") +
                        // Only product entries carry incompatible products.
                        test::entryXml("addon", "ext2", "ext2.inf3", "<incompatible_with/>"))));

    EXPECT_EQ(ids(read.products), (std::vector<std::string>{"orvane", "lumbrel"}));
    EXPECT_EQ(ids(read.addons), (std::vector<std::string>{"ext", "lazy(lazy)", "ext2"}));
    ASSERT_EQ(read.products.size(), 2u);
    EXPECT_EQ(read.products[0].name, "orvane name");
    EXPECT_EQ(read.products[0].reference, "orvane/product.inf3");
    EXPECT_EQ(read.products[0].incompatible, (std::vector<std::string>{"lumbrel", "x"}));
    EXPECT_TRUE(read.products[1].incompatible.empty());
    EXPECT_TRUE(read.addons[2].incompatible.empty());
}

TEST(ProductList, AbsentAttributesAreEmptyAndDuplicatesStay)
{
    const ListRead read = readList(test::listXml("<vendor><products><product/><product/></products></vendor>"));
    ASSERT_EQ(read.products.size(), 2u);
    EXPECT_EQ(read.products[0].id + read.products[0].name + read.products[0].reference, "");
}

TEST(ProductList, EmptyListsGiveNothing)
{
    for (const char* xml : {"<vendors/>", "<vendors><vendor><products/></vendor></vendors>"}) {
        const ListRead read = readList(xml);
        EXPECT_TRUE(read.products.empty() && read.addons.empty() && read.cautions.empty()) << xml;
    }
}

TEST(ProductList, CautionsThatFitTheRunningSystem)
{
    struct Case {
        const char* attributes;
        const char* body;
        bool taken;
    } cases[] = {
        {"", "any system", true},
        {"os_name=\"Linux\"", "linux", true},
        {"os_name=\"Linux\" os_vendor=\"CentOS\" os_version=\"5\" os_arch=\"x86_64\"", "centos 5", true},
        {"os_vendor=\"Debian\"", "debian", false},
        {"os_name=\"FreeBSD\"", "freebsd", false},
        {"os_vendor=\"CentOS\" os_version=\"6\"", "centos 6", false},
        {"os_arch=\"i386\"", "32 bit", false},
        {"", "", false},
        {"", "<b/>", false},
        {"", "<!-- note -->", false},
    };
    for (const Case& c : cases) {
        const ListRead read = readList(test::listXml(test::vendorXml(
            "", std::string("<caution ") + c.attributes + ">" + c.body + "</caution>")));
        EXPECT_EQ(read.cautions, c.taken ? std::vector<std::string>{c.body} : std::vector<std::string>{})
            << c.attributes << " " << c.body;
    }
}

TEST(ProductList, CautionsOfSeveralVendorsInOrder)
{
    const ListRead read = readList(test::listXml(
        test::vendorXml("", "<caution>one</caution><caution os_name=\"SunOS\">no</caution><caution>one</caution>") +
        test::vendorXml("", "<caution>two</caution>")));
    EXPECT_EQ(read.cautions, (std::vector<std::string>{"one", "one", "two"}));
}

TEST(ProductList, FaultsFailTheWholeList)
{
    struct Case {
        std::string xml;
        std::string text;
    } cases[] = {
        {test::listXml(test::vendorXml(test::entryXml("product", "a", "a.inf3")) + "<vendor/>"),
         "There is no child element 'products' in tag 'vendor'"},
        {"<vendors>\n<vendor><products>\n"
         "  <product id=\"a\"><incompatible_with/></product></products></vendor></vendors>",
         "There is no attribute 'prod_id' in element incompatible_with (row:3 col:19)"},
        {"<vendors><vendor><products/>\n<caution>a<b/>b</caution></vendor></vendors>",
         "There is not only text node in element 'caution' (row:2 col:1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlFailureOf(c.xml), c.text) << c.xml;
}

TEST(ProductList, ReferenceDirectory)
{
    EXPECT_EQ(referenceDir("product.inf3"), "");
    EXPECT_EQ(referenceDir("orvane/product.inf3"), "orvane");
    EXPECT_EQ(referenceDir("a/b/addon.inf3"), "a/b");
}

} // namespace

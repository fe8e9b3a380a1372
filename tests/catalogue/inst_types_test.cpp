#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/inst_types.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "support/failure.h"

namespace {

typedef std::vector<std::string> names;

boost::shared_ptr<Build> buildOf(const std::string& productId, const std::string& productName)
{
    boost::shared_ptr<Product> product(new Product);
    product->_id = productId;
    product->_name = productName;
    boost::shared_ptr<Release> release(new Release(product, productId + "_1", "", "1.0", "0.9"));
    return boost::shared_ptr<Build>(new Build(release, "Linux", "CentOS", "5.3", "x86_64", "", "", "b.inf3", ""));
}

BuildInfFile declaring(const names& typeNames)
{
    BuildInfFile inf;
    for (const std::string& name : typeNames) {
        BuildInfFile::insttype_t type;
        type.name = name;
        type.description = name + " set";
        type.components = {"base", name};
        inf._insttypes.push_back(type);
    }
    return inf;
}

struct Registered {
    std::string name;
    int kind;
};

std::vector<Registered> typesOf(const InstTypes::ProductEntry& entry)
{
    std::vector<Registered> out;
    for (const InstallationType& type : entry.types)
        out.push_back({type.name, type.kind});
    return out;
}

bool operator==(const Registered& a, const Registered& b)
{
    return a.name == b.name && a.kind == b.kind;
}

void PrintTo(const Registered& r, std::ostream* out)
{
    *out << r.name << "/" << r.kind;
}

TEST(InstTypes, DeclaredTypesThenPresets)
{
    struct Case {
        names declared;
        std::vector<Registered> expected;
    };
    const Case cases[] = {
        {{"A", "B"}, {{"A", 0}, {"B", 0}, {"Full", 1}, {"Custom", 2}}},
        {{}, {{"Full", 1}, {"Custom", 2}}},
        {{"Full", "Lite"}, {{"Full", 0}, {"Lite", 0}, {"Custom", 2}}},
        {{"FULL"}, {{"FULL", 0}, {"Full", 1}, {"Custom", 2}}},
    };
    for (const Case& c : cases) {
        InstTypes types;
        registerInstTypes(types, *buildOf("orvane", "Orvane"), declaring(c.declared));
        ASSERT_EQ(types.entries().size(), 1u);
        EXPECT_EQ(typesOf(types.entries()[0]), c.expected);
    }

    InstTypes types;
    registerInstTypes(types, *buildOf("orvane", "Orvane"), declaring({"A"}));
    const InstTypes::ProductEntry& entry = types.getProductTypes("orvane");
    EXPECT_EQ(entry.product_name, "Orvane");
    EXPECT_EQ(entry.types[0].description, "A set");
    EXPECT_EQ(entry.types[0].components, (names{"base", "A"}));
    EXPECT_EQ(entry.types[1].description, "Install all components.");
    EXPECT_TRUE(entry.types[1].components.empty());
    EXPECT_EQ(entry.types[2].description, "Custom components selection. Recommended only for experienced users.");
}

TEST(InstTypes, ProductsKeepTheOrderOfFirstRegistration)
{
    InstTypes types;
    types.load(*buildOf("lumbrel", "Lumbrel"), InstallationType("L1", "", 0, {"x"}));
    types.load(*buildOf("orvane", "Orvane"), InstallationType("O1", "", 0, {"y"}));
    // A second build of the same product joins its entry; duplicates are kept.
    types.load(*buildOf("lumbrel", "Lumbrel"), InstallationType("l1", "second", 0, {"z"}));
    types.load(*buildOf("lumbrel", "Lumbrel"), InstallationType("L1", "again", 0, {"z"}));
    ASSERT_EQ(types.entries().size(), 2u);
    EXPECT_EQ(types.entries()[0].product_id, "lumbrel");
    EXPECT_EQ(types.entries()[1].product_id, "orvane");
    EXPECT_EQ(types.entries()[0].types.size(), 3u);
    EXPECT_EQ(types.getTypeComponents(types.getProductTypes("lumbrel"), "L1").description, "");
}

TEST(InstTypes, LookupOfTypeNamesIgnoresCase)
{
    InstTypes types;
    registerInstTypes(types, *buildOf("orvane", "Orvane"), declaring({"full", "Web"}));
    const InstTypes::ProductEntry& entry = types.getProductTypes("orvane");
    for (const char* name : {"Custom", "CUSTOM", "custom"})
        EXPECT_EQ(types.getTypeComponents(entry, name).kind, InstallationType::custom) << name;
    // The declared "full" came first.
    EXPECT_EQ(types.getTypeComponents(entry, "Full").kind, InstallationType::declared);
    EXPECT_EQ(types.getTypeComponents(entry, "wEB").components, (names{"base", "Web"}));
}

TEST(InstTypes, LookupFailures)
{
    InstTypes types;
    registerInstTypes(types, *buildOf("orvane", "Orvane"), declaring({""}));
    const InstTypes::ProductEntry& entry = types.getProductTypes("orvane");
    struct Case {
        std::function<void()> lookup;
        std::string text;
    };
    const Case cases[] = {
        {[&] { types.getProductTypes("Orvane"); }, "InstTypes data: can't get product by id='Orvane'"},
        {[&] { types.getProductTypes("lumbrel"); }, "InstTypes data: can't get product by id='lumbrel'"},
        // Even though a type with an empty name was registered.
        {[&] { types.getTypeComponents(entry, ""); }, "InstTypes data: tname is empty in request"},
        {[&] { types.getTypeComponents(entry, "Minimal"); },
         "InstTypes data: can't get install type from product: orvane/Minimal"},
    };
    for (const Case& c : cases) {
        error err;
        EXPECT_EQ(test::failureOf(c.lookup, &err), c.text + "\n");
        EXPECT_EQ(err.getClass(), error::e_internal);
        EXPECT_EQ(err.getReportCode(), error::r_none);
        EXPECT_EQ(err.getState(), error::s_stable);
        EXPECT_EQ(err.getSupport(), error::su_need);
    }
}

TEST(InstTypes, BuildWithoutReleaseIsMisuse)
{
    const Build orphan(boost::shared_ptr<Release>(), "Linux", "CentOS", "5.3", "x86_64", "", "", "b.inf3", "");
    InstTypes types;
    EXPECT_NE(test::failureOf([&] { types.load(orphan, InstallationType()); }).find("internal error"),
              std::string::npos);
    EXPECT_TRUE(types.entries().empty());
}

} // namespace

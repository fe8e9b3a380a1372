#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "release_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::makeProduct;
using test::makeRelease;

std::vector<std::string> idsOf(const BuildManager& catalogue)
{
    std::vector<std::string> ids;
    for (const boost::shared_ptr<Release>& release : catalogue._releases)
        ids.push_back(release->_id);
    return ids;
}

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Products "a" (key package a-core) and "b" (b-core), each with releases 1.0
// and 2.0, and "c" (c-core) with one; the test says who is installed and who
// conflicts with whom.
class ReleaseFilterTest : public ::testing::Test {
protected:
    void build(const std::vector<std::string>& aConflicts, const std::vector<std::string>& bConflicts)
    {
        boost::shared_ptr<Product> a = makeProduct("a", "A", {"a-core"}, aConflicts);
        boost::shared_ptr<Product> b = makeProduct("b", "B", {"b-core"}, bConflicts);
        boost::shared_ptr<Product> c = makeProduct("c", "C", {"c-core"});
        catalogue._releases = {makeRelease(a, "a1", "1.0"), makeRelease(b, "b1", "1.0"), makeRelease(a, "a2", "2.0"),
                               makeRelease(b, "b2", "2.0"), makeRelease(c, "c1", "1.0")};
    }
    void checkFitness() { checkFitness(installed); }
    void checkFitness(test::InstalledPackages& packages)
    {
        for (const boost::shared_ptr<Release>& release : catalogue._releases)
            release->checkFitness(packages.repository, test::centos5());
    }

    test::InstalledPackages installed;
    test::EmptyCatalogue catalogue;
};

TEST_F(ReleaseFilterTest, ReleasesThatDoNotFitAreDropped)
{
    build({}, {});
    installed.install("a-core", "1.5"); // a1 is too old now
    catalogue._releases.push_back(makeRelease(makeProduct("d", "D"), "d1", "1.0", "1.0", false));
    catalogue._releases.back()->_tags.parse("stable,beta");
    checkFitness();
    test::LogCapture log(3);
    catalogue.removeNotActualReleases();
    EXPECT_EQ(idsOf(catalogue), (std::vector<std::string>{"b1", "a2", "b2", "c1"}));
    EXPECT_EQ(log.text(), "DEBUG: Removing not actual releases...\nDEBUG: Removing not actual releases: done\n");
}

TEST_F(ReleaseFilterTest, ConflictsWithAnInstalledProduct)
{
    struct Case {
        const char* what;
        std::vector<std::string> aConflicts;
        std::vector<std::string> bConflicts;
        std::vector<std::string> installedPackages;
        std::vector<std::string> kept;
        std::size_t dropLines;
    };
    const Case cases[] = {
        {"installed a names b", {"b"}, {}, {"a-core"}, {"a1", "a2", "c1"}, 2},
        {"only b names a", {}, {"a"}, {"a-core"}, {"a1", "a2", "c1"}, 2},
        {"both installed", {"b"}, {}, {"a-core", "b-core"}, {"c1"}, 4},
        {"no one installed", {"b"}, {"a"}, {}, {"a1", "b1", "a2", "b2", "c1"}, 0},
        {"installed without conflicts", {}, {}, {"a-core"}, {"a1", "b1", "a2", "b2", "c1"}, 0},
        {"ids compare exactly", {"B"}, {}, {"a-core"}, {"a1", "b1", "a2", "b2", "c1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledPackages packages;
        build(c.aConflicts, c.bConflicts);
        for (const std::string& name : c.installedPackages)
            packages.install(name, "1.0");
        checkFitness(packages);
        test::LogCapture log(3);
        catalogue.removeNotActualReleases();
        EXPECT_EQ(idsOf(catalogue), c.kept);
        EXPECT_EQ(count(log.text(), "DEBUG: drop "), c.dropLines) << log.text();
    }
}

TEST_F(ReleaseFilterTest, DropLineNamesTheInstalledVersion)
{
    build({"b"}, {});
    installed.install("a-core", "1.0");
    checkFitness();
    test::LogCapture log(3);
    catalogue.removeNotActualReleases();
    EXPECT_NE(log.text().find("DEBUG: drop b1 because version 1.0 of conflicting product 'a' is allready installed.\n"
                              "DEBUG: drop b2 because version 1.0 of conflicting product 'a' is allready installed.\n"),
              std::string::npos)
        << log.text();
}

TEST_F(ReleaseFilterTest, BeforeTheFitnessCheckNothingIsRemoved)
{
    build({}, {});
    EXPECT_NE(test::failureOf([&] { catalogue.removeNotActualReleases(); }).find("installation state not checked"),
              std::string::npos);
    EXPECT_EQ(catalogue._releases.size(), 5u);
}

// Releases of "a" and "b" with the given tags, all fitting, none installed.
class CropTest : public ::testing::Test {
protected:
    boost::shared_ptr<Release> add(const std::string& product, const std::string& id, const char* tags,
                                   const std::string& version = "1.0")
    {
        boost::shared_ptr<Product>& p = products[product];
        if (!p)
            p = makeProduct(product, product, {product + "-core"});
        boost::shared_ptr<Release> release = makeRelease(p, id, version);
        if (tags)
            release->_tags.parse(tags);
        release->checkFitness(installed.repository, test::centos5());
        catalogue._releases.push_back(release);
        return release;
    }

    std::map<std::string, boost::shared_ptr<Product> > products;
    test::InstalledPackages installed;
    test::EmptyCatalogue catalogue;
};

TEST_F(CropTest, EachTierGoesToTheFirstReleaseThatCarriesIt)
{
    boost::shared_ptr<Release> first = add("a", "a1", "stable");
    boost::shared_ptr<Release> second = add("a", "a2", "stable,release");
    add("a", "a3", "release");
    test::LogCapture log(3);
    catalogue.cropReleasesByTags({"stable", "release"}, {});
    EXPECT_EQ(idsOf(catalogue), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(first->_display_text, "stable");
    EXPECT_EQ(second->_display_text, "release");
    EXPECT_EQ(log.text(), "DEBUG: Cropping releases by tags ( 'stable' 'release')\n");
}

TEST_F(CropTest, DisplayTextIsTheFirstRequestedTierGranted)
{
    boost::shared_ptr<Release> both = add("a", "a1", "stable,release");
    catalogue.cropReleasesByTags({"release", "stable"}, {});
    EXPECT_EQ(both->_display_text, "release");
}

TEST_F(CropTest, InstalledAndNamedReleasesStay)
{
    add("a", "a1", "stable");
    boost::shared_ptr<Release> named = add("a", "a2", "release");
    named->_display_text = "earlier";
    add("a", "a3", "release");
    installed.install("a-core", "4.0");
    boost::shared_ptr<Release> current = add("a", "a4", "release", "4.0");
    test::LogCapture log(3);
    catalogue.cropReleasesByTags({"stable"}, {"a2", "zz"});
    EXPECT_EQ(idsOf(catalogue), (std::vector<std::string>{"a1", "a2", "a4"}));
    EXPECT_EQ(named->_display_text, "earlier");
    EXPECT_EQ(current->_display_text, "");
    EXPECT_NE(log.text().find("DEBUG: Keep releases ( 'a2' 'zz')\n"), std::string::npos);
}

TEST_F(CropTest, TierMatching)
{
    struct Case {
        const char* what;
        const char* tags;
        std::vector<std::string> tiers;
        bool kept;
    };
    const Case cases[] = {
        {"no tags count as stable", nullptr, {"stable"}, true},
        {"no tags are not release", nullptr, {"release"}, false},
        {"blanks around the tier", "release", {" release "}, true},
        {"other tier", "beta", {"stable", "release"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue._releases.clear();
        add("a", "a1", c.tags);
        catalogue.cropReleasesByTags(c.tiers, {});
        EXPECT_EQ(catalogue._releases.size(), c.kept ? 1u : 0u);
    }
}

TEST_F(CropTest, TiersAreCountedPerProductAndGrantedOnce)
{
    add("a", "a1", "stable");
    add("b", "b1", "stable");
    add("a", "a2", "stable");
    add("b", "b2", "beta");
    catalogue.cropReleasesByTags({"stable", "stable"}, {});
    EXPECT_EQ(idsOf(catalogue), (std::vector<std::string>{"a1", "b1"}));
}

TEST_F(CropTest, EmptyTierListKeepsEverything)
{
    add("a", "a1", "beta");
    add("a", "a2", "beta");
    test::LogCapture log(3);
    catalogue.cropReleasesByTags({}, {"a1"});
    EXPECT_EQ(idsOf(catalogue), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(log.text(), "DEBUG: Cropping releases by tags ()\nDEBUG: Keep releases ( 'a1')\n");
}

TEST_F(CropTest, UncheckedReleaseLeavesTheListUnchanged)
{
    add("a", "a1", "stable");
    catalogue._releases.push_back(makeRelease(products["a"], "a2", "2.0"));
    EXPECT_NE(test::failureOf([&] { catalogue.cropReleasesByTags({"stable"}, {}); }).find("not checked yet"),
              std::string::npos);
    EXPECT_EQ(idsOf(catalogue), (std::vector<std::string>{"a1", "a2"}));
}

class SelectTest : public ::testing::Test {
protected:
    SelectTest()
    {
        boost::shared_ptr<Product> a = makeProduct("a", "A");
        boost::shared_ptr<Product> b = makeProduct("b", "B");
        catalogue._releases = {makeRelease(a, "a1", "1.0"), makeRelease(a, "a2", "2.0"), makeRelease(b, "b1", "1.0")};
    }
    std::vector<bool> selected() const
    {
        std::vector<bool> flags;
        for (const boost::shared_ptr<Release>& release : catalogue._releases)
            flags.push_back(release->_selected);
        return flags;
    }

    test::EmptyCatalogue catalogue;
};

TEST_F(SelectTest, SelectsWithinTheProduct)
{
    catalogue._releases[0]->_selected = true;
    catalogue._releases[2]->_selected = true;
    catalogue.selectRelease("a", "a2");
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, true}));
}

TEST_F(SelectTest, EmptyProductIdMeansEveryProduct)
{
    catalogue._releases[0]->_selected = true;
    catalogue._releases[2]->_selected = true;
    catalogue.selectRelease("", "a2");
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
}

TEST_F(SelectTest, Failures)
{
    struct Case {
        const char* product;
        const char* release;
        const char* text;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"a", "b1", "There is no release with ID b1 in a\n", {false, false, true}},
        {"c", "a1", "There is no product with ID c\n", {true, true, true}},
        {"A", "a1", "There is no product with ID A\n", {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const boost::shared_ptr<Release>& release : catalogue._releases)
            release->_selected = true;
        error caught;
        EXPECT_EQ(test::failureOf([&] { catalogue.selectRelease(c.product, c.release); }, &caught), c.text);
        EXPECT_EQ(caught.getClass(), error::e_user);
        EXPECT_EQ(caught.getReportCode(), error::r_none);
        EXPECT_EQ(caught.getState(), error::s_stable);
        EXPECT_EQ(caught.getSupport(), error::su_maybe);
        EXPECT_EQ(selected(), c.after);
    }
}

TEST(SelectEmptyCatalogue, NamesAnEmptyProduct)
{
    test::EmptyCatalogue catalogue;
    EXPECT_EQ(test::failureOf([&] { catalogue.selectRelease("", "x"); }), "There is no product with ID \n");
}

} // namespace

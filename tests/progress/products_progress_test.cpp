#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "progress/products_progress.h"
#include "progress/release_stub.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

typedef std::vector<ProductsProgress::ReleaseProgress> ProgressList;

const int NO_DATA = ProductsProgress::NO_DATA;

std::string addressOf(const void* p)
{
    std::ostringstream s;
    s << p;
    return s.str();
}

std::string internalErrorLine(int line)
{
    return "An internal error occured in quillmate, rev.313616 ProductsProgress, line " + std::to_string(line) +
           ".\n";
}

// Registers one package per stage ("p0", "p1", ...) under `release` and moves
// each to its stage.
void registerStages(ProductsProgress& progress, const boost::shared_ptr<Release>& release,
                    const std::vector<int>& stages, const std::string& prefix = "p")
{
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const std::string name = prefix + std::to_string(i);
        progress.add_product_package(release, name, "release");
        if (stages[i] != 0)
            progress.set_progress(stages[i], name);
    }
}

TEST(ProductsProgress, StateAndPercentOfOneRelease)
{
    struct Case {
        const char* what;
        std::vector<int> stages;
        bool started;
        int state;
        int percent;
    };
    const Case cases[] = {
        {"two downloaded, one installed of four", {1, 1, 3, 0}, false, 2, 41},
        {"a no-data package among two installed", {3, 3, NO_DATA}, false, NO_DATA, 66},
        {"no-data with nothing done", {NO_DATA, 0}, true, NO_DATA, 0},
        {"registered only, no package manager yet", {0, 0, 0}, false, 0, 0},
        {"registered only, package manager started", {0, 0, 0}, true, 1, 0},
        {"every package downloaded", {1, 1, 1}, false, 2, 33},
        {"every package installed", {3, 3, 3, 3}, true, 2, 100},
        {"a stage past installed is clipped", {3, 5}, false, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductsProgress progress;
        boost::shared_ptr<Release> release = test::makeRelease(1);
        registerStages(progress, release, c.stages);
        if (c.started)
            progress.markStarted();

        ProgressList list;
        progress.get_progress(list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].release, release);
        EXPECT_EQ(list[0].state, c.state);
        EXPECT_EQ(list[0].percent, c.percent);
    }
}

TEST(ProductsProgress, ReleasesComeInRegistrationOrderAndAreUpdatedInPlace)
{
    ProductsProgress progress;
    boost::shared_ptr<Release> a = test::makeRelease(1);
    boost::shared_ptr<Release> b = test::makeRelease(2);
    // Register the release at the higher address first, so that address order
    // and registration order disagree.
    if (a.get() < b.get())
        std::swap(a, b);
    boost::shared_ptr<Release> gone = test::makeRelease(3);

    progress.add_product_package(a, "a1", "A");
    progress.add_product_package(b, "b1", "B");
    progress.add_product_package(a, "a2", "A");
    progress.set_progress(1, "a1");

    // An item of a release without packages is kept as it is.
    ProgressList list(1);
    list[0].release = gone;
    list[0].state = 7;
    list[0].percent = 9;
    progress.get_progress(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].release, gone);
    EXPECT_EQ(list[0].state, 7);
    EXPECT_EQ(list[0].percent, 9);
    EXPECT_EQ(list[1].release, a);
    EXPECT_EQ(list[1].state, 2);
    EXPECT_EQ(list[1].percent, 16);
    EXPECT_EQ(list[2].release, b);
    EXPECT_EQ(list[2].state, 0);
    EXPECT_EQ(list[2].percent, 0);

    // A second call finds the items by release, whatever their order in the list.
    std::swap(list[1], list[2]);
    progress.set_progress(3, "b1");
    progress.get_progress(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].release, b);
    EXPECT_EQ(list[1].percent, 100);
    EXPECT_EQ(list[2].release, a);
    EXPECT_EQ(list[2].percent, 16);
}

TEST(ProductsProgress, RegisteringAgainStartsOverUnderTheNewRelease)
{
    ProductsProgress progress;
    boost::shared_ptr<Release> first = test::makeRelease(1);
    boost::shared_ptr<Release> second = test::makeRelease(2);
    progress.add_product_package(first, "kept", "first");
    progress.add_product_package(first, "moved", "first");
    progress.add_product_package(second, "again", "second");
    progress.set_progress(3, "kept");
    progress.set_progress(3, "moved");
    progress.set_progress(1, "again");

    progress.add_product_package(second, "moved", "second");
    progress.add_product_package(second, "again", "second");
    // Never registered: neither counted nor created.
    progress.set_progress(3, "stranger");

    ProgressList list;
    progress.get_progress(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].release, first);
    EXPECT_EQ(list[0].percent, 100);
    EXPECT_EQ(list[1].release, second);
    EXPECT_EQ(list[1].state, 0);
    EXPECT_EQ(list[1].percent, 0);
}

TEST(ProductsProgress, NothingRegisteredLeavesTheListAlone)
{
    test::LogCapture log(3);
    ProductsProgress progress;
    progress.set_progress(1, "unknown");
    log.clear();

    ProgressList list(1);
    list[0].state = 5;
    list[0].percent = 50;
    progress.get_progress(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, 5);
    EXPECT_EQ(list[0].percent, 50);
    EXPECT_EQ(log.text(), "ProductsProgress::get_progress: no data for now \n");
}

TEST(ProductsProgress, OnlyNoDataPackagesIsAnInternalErrorThatReleasesTheMutex)
{
    ProductsProgress progress;
    boost::shared_ptr<Release> release = test::makeRelease(1);
    registerStages(progress, release, {NO_DATA, NO_DATA});

    ProgressList list;
    error e;
    EXPECT_EQ(test::failureOf([&] { progress.get_progress(list); }, &e), internalErrorLine(109));
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_TRUE(list.empty());

    progress.set_progress(3, "p0");
    progress.get_progress(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state, NO_DATA);
    EXPECT_EQ(list[0].percent, 50);
}

TEST(ProductsProgress, NegativeSumWarnsAndKeepsThePercent)
{
    test::LogCapture log(1);
    ProductsProgress progress;
    boost::shared_ptr<Release> kept = test::makeRelease(1);
    boost::shared_ptr<Release> fresh = test::makeRelease(2);
    registerStages(progress, kept, {-4, 0}, "k");
    registerStages(progress, fresh, {-1}, "f");

    ProgressList list(1);
    list[0].release = kept;
    list[0].percent = 55;
    progress.get_progress(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].state, 2);
    EXPECT_EQ(list[0].percent, 55);
    EXPECT_EQ(list[1].state, 2);
    EXPECT_EQ(list[1].percent, 0);
    EXPECT_EQ(log.text(),
              "WARNING: Internal error in ProductsProgress::get_progress(): num_done[rel]=-4 - percent is "
              "negative, droped\n"
              "WARNING: Internal error in ProductsProgress::get_progress(): num_done[rel]=-1 - percent is "
              "negative, droped\n");
}

TEST(ProductsProgress, LogLinesOfALifetime)
{
    test::LogCapture log(3);
    std::string address;
    {
        ProductsProgress progress;
        address = addressOf(&progress);
        boost::shared_ptr<Release> release = test::makeRelease(1);
        progress.add_product_package(release, "pkg", "Panel 12");
        progress.set_progress(5, "pkg");
        ProgressList list;
        progress.get_progress(list);
    }
    EXPECT_EQ(log.text(), "ProductsProgress::ProductsProgress(): _instance=" + address +
                              "\n"
                              "ProductsProgress::add_product_package: 'Panel 12': pkg\n"
                              "ProductsProgress::set_progress: pkg stage 5\n"
                              "DEBUG: ProductsProgress::get_progress(): percents too big- 166, strip to 100\n"
                              "ProductsProgress::~ProductsProgress(): this=" +
                              address + "\n");
}

TEST(ProductsProgress, InstanceFollowsTheLiveObjects)
{
    ProgressList list;
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
    EXPECT_FALSE(ProductsProgress::get_current_progress(list));
    {
        ProductsProgress first;
        EXPECT_EQ(ProductsProgress::instance(), &first);
        {
            ProductsProgress second;
            EXPECT_EQ(test::failureOf([] { ProductsProgress::instance(); }), internalErrorLine(30));
            EXPECT_EQ(test::failureOf([&] { ProductsProgress::get_current_progress(list); }),
                      internalErrorLine(30));
        }
        EXPECT_EQ(ProductsProgress::instance(), &first);

        boost::shared_ptr<Release> release = test::makeRelease(1);
        first.add_product_package(release, "pkg", "release");
        first.set_progress(1, "pkg");
        bool toolStarted = true;
        EXPECT_TRUE(ProductsProgress::get_current_progress(list, &toolStarted));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].percent, 33);
        EXPECT_FALSE(toolStarted);
        first.markStarted();
        EXPECT_TRUE(ProductsProgress::get_current_progress(list, &toolStarted));
        EXPECT_TRUE(toolStarted);
    }
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
    EXPECT_FALSE(ProductsProgress::get_current_progress(list));
    EXPECT_EQ(list.size(), 1u);
}

} // namespace

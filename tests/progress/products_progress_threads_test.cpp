#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "progress/products_progress.h"
#include "progress/release_stub.h"

// Also built on its own under ThreadSanitizer (see CMakeLists.txt).

namespace {

// The web command loop polls while installation jobs come and go in another
// thread: each read must see one consistent, live object or none.
TEST(ProductsProgressThreads, WebLoopReadsWhileJobsComeAndGo)
{
    const int jobs = 20;
    const int packagesPerRelease = 25;

    std::atomic<bool> finished(false);
    std::atomic<int> liveReads(0);
    int badItems = 0;

    std::thread webLoop([&] {
        while (!finished) {
            // A web loop polls; it does not hold the mutex back to back.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            std::vector<ProductsProgress::ReleaseProgress> list;
            if (!ProductsProgress::get_current_progress(list))
                continue;
            for (const ProductsProgress::ReleaseProgress& item : list) {
                if (!item.release || item.state < 0 || item.state > 2 || item.percent < 0 || item.percent > 100)
                    ++badItems;
            }
            if (list.size() > 2)
                ++badItems;
            ++liveReads;
        }
    });

    // Lets the web loop read at least once more before going on, so that both
    // threads really work on the same object. It orders that read before what
    // follows here, never the reverse: only the class's own locking keeps the
    // loop's next read apart from the changes made next.
    auto awaitRead = [&liveReads] {
        const int seen = liveReads;
        while (liveReads == seen)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    };

    for (int job = 0; job < jobs; ++job) {
        ProductsProgress progress;
        std::vector<boost::shared_ptr<Release>> releases = {test::makeRelease(1), test::makeRelease(2)};
        for (int i = 0; i < packagesPerRelease; ++i)
            for (std::size_t r = 0; r < releases.size(); ++r)
                progress.add_product_package(releases[r], "pkg" + std::to_string(r) + "_" + std::to_string(i),
                                             "release");
        awaitRead();
        progress.markStarted();
        awaitRead();
        for (int stage : {1, 3}) {
            for (int i = 0; i < packagesPerRelease; ++i)
                for (std::size_t r = 0; r < releases.size(); ++r)
                    progress.set_progress(stage, "pkg" + std::to_string(r) + "_" + std::to_string(i));
            awaitRead();
        }
    }
    finished = true;
    webLoop.join();

    EXPECT_EQ(badItems, 0);
    EXPECT_GE(liveReads, 4 * jobs);
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
}

} // namespace

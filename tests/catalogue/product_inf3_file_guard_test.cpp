#include <stdexcept>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/product_inf3_file_guard.h"
#include "common/md5.h"
#include "common/messages.h"
#include "progress/cancellation.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

// Puts a Unix socket where the file was: it exists and is no directory, but
// opening it fails for root too, so its sum cannot be computed.
void replaceWithSocket(const std::string& path)
{
    unlink(path.c_str());
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
    close(s);
}

// The local source stands in for the server: the fetcher uses its files where
// they lie, so rewriting one is a new build published during the run.
class GuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        ProductInf3FileGuard::new_build_detected = false;
        dir.write("build.inf3", "<build/>");
    }
    void TearDown() override
    {
        ProductInf3FileGuard::new_build_detected = false;
        cancellation::reset();
    }

    FileFetcher fetcher() const { return FileFetcher(dir.path() + "/products.inf3", dir.file("target")); }

    // Makes a guard, runs `during` with it held, then fails the run.
    void failWhileHeld(const std::function<void()>& during)
    {
        try {
            ProductInf3FileGuard guard(fetcher(), "build.inf3");
            during();
            throw std::runtime_error("the run failed");
        } catch (const std::runtime_error&) {
        }
    }

    test::TempDir dir;
};

TEST_F(GuardTest, KeepsTheLocalCopyAndItsSum)
{
    FileFetcher f = fetcher();
    const ProductInf3FileGuard guard(f, "build.inf3");
    EXPECT_EQ(guard.name, "build.inf3");
    EXPECT_EQ(guard.local_path, dir.file("build.inf3"));
    EXPECT_EQ(guard.md5, md5File(dir.file("build.inf3")));
    EXPECT_EQ(guard.md5.size(), 32u);
    EXPECT_FALSE(guard.fetcher.quiet);
}

TEST_F(GuardTest, OrdinaryReleaseChecksNothing)
{
    test::LogCapture log(0);
    {
        ProductInf3FileGuard guard(fetcher(), "build.inf3");
        dir.write("build.inf3", "<build_1/>");
    }
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(ProductInf3FileGuard::new_build_detected);
}

TEST_F(GuardTest, ReleaseDuringAFailureComparesWithTheServer)
{
    struct Case {
        const char* name;
        bool change;
        std::string log;
        bool detected;
    };
    const Case cases[] = {
        {"unchanged", false, "", false},
        {"changed", true, "Warning: A new product build is available at the server.\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductInf3FileGuard::new_build_detected = false;
        dir.write("build.inf3", "<build/>");
        test::LogCapture log(0);
        failWhileHeld([&] {
            if (c.change)
                dir.write("build.inf3", "<build_1/>");
        });
        EXPECT_EQ(log.text(), c.log);
        EXPECT_EQ(ProductInf3FileGuard::new_build_detected, c.detected);
    }
}

TEST_F(GuardTest, OneLinePerChangedDescriptor)
{
    dir.write("other.inf3", "<build/>");
    test::LogCapture log(0);
    try {
        ProductInf3FileGuard a(fetcher(), "build.inf3");
        ProductInf3FileGuard b(fetcher(), "other.inf3");
        ProductInf3FileGuard same(fetcher(), "build.inf3");
        dir.write("other.inf3", "<build_1/>");
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(log.text(), "Warning: A new product build is available at the server.\n");
    EXPECT_TRUE(ProductInf3FileGuard::new_build_detected);
}

TEST_F(GuardTest, StopRequestedSkipsTheCheck)
{
    test::LogCapture log(0);
    cancellation::requestStop(0);
    try {
        ProductInf3FileGuard guard(fetcher(), "build.inf3");
        dir.write("build.inf3", "<build_1/>");
        cancellation::checkPoint();
    } catch (const error&) {
    }
    EXPECT_TRUE(cancellation::isStopped());
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(ProductInf3FileGuard::new_build_detected);
}

TEST_F(GuardTest, FailuresOfTheSecondLookAreOnlyLogged)
{
    {
        test::LogCapture log(0);
        failWhileHeld([&] { unlink(dir.file("build.inf3").c_str()); });
        EXPECT_EQ(log.text(), "Failed to calculate a checksum for the file build.inf3\n");
    }
    dir.write("build.inf3", "<build/>");
    {
        test::LogCapture log(0);
        try {
            ProductInf3FileGuard guard(fetcher(), "build.inf3");
            replaceWithSocket(dir.file("build.inf3"));
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(log.text(), "Failed to calculate a checksum for the file " + dir.file("build.inf3") + "\n");
    }
    EXPECT_FALSE(ProductInf3FileGuard::new_build_detected);
}

TEST_F(GuardTest, ConstructionFailures)
{
    error err;
    replaceWithSocket(dir.file("build.inf3"));
    EXPECT_EQ(test::failureOf([&] { ProductInf3FileGuard guard(fetcher(), "build.inf3"); }, &err),
              "Failed to calculate the MD5 checksum for the file " + dir.file("build.inf3") + ".\n");
    EXPECT_EQ(err.getClass(), error::e_system);
    EXPECT_EQ(err.getReportCode(), error::r_none);
    EXPECT_EQ(err.getState(), error::s_stable);
    EXPECT_EQ(err.getSupport(), error::su_maybe);

    const std::string missing = test::failureOf([&] { ProductInf3FileGuard guard(fetcher(), "missing.inf3"); });
    EXPECT_NE(missing.find(dir.file("missing.inf3")), std::string::npos) << missing;
}

} // namespace

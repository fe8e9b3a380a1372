#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/disk_space.h"
#include "page_stub.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "textui/dlg_disk_space.h"

namespace {

typedef test::PageStub<DlgDiskSpace> DiskSpacePage;

TEST(DlgDiskSpaceTest, EnoughSpaceOnlyWhenEveryNeedFits)
{
    test::TempDir dir;
    dir.write("a", "");
    const std::int64_t free = static_cast<std::int64_t>(freeDiskSpaceKiB(dir.path()));
    ASSERT_GT(free, 10);
    const std::int64_t huge = std::int64_t(1) << 50; // a petabyte and more, in KiB
    struct Case {
        const char* what;
        DlgDiskSpace::needs_t needs;
        bool enough;
    } cases[] = {
        {"nothing needed", {}, true},
        {"a small need", {{dir.path(), 1}}, true},
        {"a need no disk holds", {{dir.path(), huge}}, false},
        // Each fits alone; together they do not, on the one file system.
        {"needs on one file system add up", {{dir.path(), free * 6 / 10}, {dir.file("a"), free * 6 / 10}}, false},
        {"a negative need counts as none", {{dir.path(), -huge}}, true},
    };
    test::LogCapture log(2);
    for (const Case& c : cases) {
        const DiskSpacePage page(c.needs);
        EXPECT_EQ(c.enough, page.hasEnoughSpace()) << c.what;
    }
}

} // namespace

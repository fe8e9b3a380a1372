#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "support/temp_dir.h"
#include "system/gone_reader.h"

namespace {

// Each case makes the descriptor to look at and, where there is one, the
// reading end to keep or close.
struct Case {
    const char* what;
    bool pipe;
    bool readerGone;
    bool silenced;
};

TEST(GoneReader, OnlyAPipeWithoutReaderIsPointedAtDevNull)
{
    const Case cases[] = {
        {"pipe that is read", true, false, false},
        {"pipe whose reader has gone", true, true, true},
        {"regular file", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        int ends[2] = {-1, -1};
        if (c.pipe)
            ASSERT_EQ(0, ::pipe2(ends, O_CLOEXEC));
        else
            ends[1] = ::open(dir.file("file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (c.readerGone)
            ::close(ends[0]);

        EXPECT_EQ(c.silenced, silenceIfReaderGone(ends[1]));
        // Without a reader and not silenced, this write would end the test with SIGPIPE.
        EXPECT_EQ(1, ::write(ends[1], "x", 1));
        if (c.pipe && !c.readerGone) {
            char got = 0;
            EXPECT_EQ(1, ::read(ends[0], &got, 1));
            ::close(ends[0]);
        }
        if (!c.pipe) {
            EXPECT_EQ("x", dir.read("file"));
        }
        ::close(ends[1]);
    }
}

} // namespace

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <string>

#include "common/md5.h"
#include "support/temp_dir.h"

namespace {

const char* const emptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

// What the system's md5sum says about the file.
std::string md5sumOf(const std::string& path)
{
    FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r");
    if (!pipe)
        return "popen failed";
    char digest[33] = "";
    if (std::fscanf(pipe, "%32s", digest) != 1)
        digest[0] = '\0';
    pclose(pipe);
    return digest;
}

TEST(Md5, Rfc1321Suite)
{
    struct Case {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", emptyDigest},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Md5Context context;
        context.add(c.message, static_cast<std::uint32_t>(std::strlen(c.message)));
        char text[33];
        EXPECT_EQ(md5DigestText(context, text), text);
        EXPECT_STREQ(text, c.digest) << c.message;

        const std::string path = dir.write("message", c.message);
        EXPECT_EQ(md5File(path), c.digest) << c.message;
    }
}

TEST(Md5, ContextRestartsAfterInit)
{
    Md5Context context;
    context.add("abc", 3);
    unsigned char digest[16];
    context.finish(digest);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);

    context.init();
    context.add("a", 1);
    context.add("bc", 2);
    char* text = md5DigestText(context);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
    std::free(text);
}

TEST(Md5, FilesAroundTheReadBlockMatchMd5sum)
{
    test::TempDir dir;
    for (std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 100000u}) {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 31 + i / 8192) & 0xff);
        const std::string path = dir.write("data", content);
        const std::string expected = md5sumOf(path);
        ASSERT_EQ(expected.size(), 32u) << expected;

        EXPECT_EQ(md5File(path), expected) << size;
        char buffer[33];
        EXPECT_EQ(md5File(path, buffer), buffer);
        EXPECT_EQ(std::string(buffer), expected) << size;
        char* heap = md5File(path, nullptr);
        ASSERT_NE(heap, nullptr);
        EXPECT_EQ(std::string(heap), expected) << size;
        std::free(heap);

        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(md5Descriptor(fd), expected) << size;
        ::close(fd);
    }
}

TEST(Md5, UnreadablePaths)
{
    test::TempDir dir;
    const std::string missing = dir.file("missing");
    char buffer[33] = "untouched";
    errno = 0;
    EXPECT_EQ(md5File(missing, buffer), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(md5File(missing), "");

    // A directory opens but reads nothing.
    EXPECT_EQ(md5File(dir.path()), emptyDigest);
}

} // namespace

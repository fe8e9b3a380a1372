#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "common/error.h"
#include "support/failure.h"
#include "support/temp_dir.h"
#include "system/gzip_reader.h"

namespace {

std::string compressed(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string readAll(const std::string& path)
{
    GzipReader reader(path);
    std::string text;
    char buffer[4096];
    while (const std::size_t got = reader.read(buffer, sizeof buffer))
        text.append(buffer, got);
    return text;
}

std::string sample()
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "N:package-" + std::to_string(i) + "\nX:\n";
    return text;
}

TEST(GzipReader, ReadsCompressedAndPlainFiles)
{
    test::TempDir dir;
    EXPECT_EQ(sample(), readAll(dir.write("h.gz", compressed(sample()))));
    EXPECT_EQ("plain\n", readAll(dir.write("plain", "plain\n")));
    EXPECT_EQ("", readAll(dir.write("empty.gz", compressed(""))));
}

TEST(GzipReader, DamagedFilesNameTheFile)
{
    test::TempDir dir;
    const std::string whole = compressed(sample());
    std::string flipped = whole;
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"no trailer", whole.substr(0, whole.size() - 4)},
        {"flipped byte", flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("damaged.gz", c.content);
        error raised;
        const std::string text = test::failureOf([&] { readAll(path); }, &raised);
        EXPECT_NE(std::string::npos, text.find("The compressed file " + path + " is damaged")) << text;
        EXPECT_EQ(error::e_system, raised.getClass());
    }
}

TEST(GzipReader, AMissingFileIsAReadError)
{
    test::TempDir dir;
    EXPECT_THROW(GzipReader(dir.file("absent.gz")), error);
}

} // namespace

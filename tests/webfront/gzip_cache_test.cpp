#include "webfront/gzip_cache.h"

#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

std::string gunzip(const std::string& data)
{
    z_stream stream{};
    EXPECT_EQ(Z_OK, inflateInit2(&stream, 15 + 16));
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : "(not one whole gzip member)";
}

TEST(GzipCache, KeepsEachPathsLatestAnswerCompressed)
{
    webfront::GzipCache cache;
    const std::string style(30000, 'a');
    const std::string& first = cache.compressed("/css/style.css", style);
    EXPECT_EQ(style, gunzip(first));
    EXPECT_LT(first.size(), style.size() / 10);
    // The same bytes again: the kept form itself.
    EXPECT_EQ(&first, &cache.compressed("/css/style.css", style));
    // A page whose answer changed is compressed anew.
    EXPECT_EQ("page one", gunzip(cache.compressed("/summary.html", "page one")));
    EXPECT_EQ("page two", gunzip(cache.compressed("/summary.html", "page two")));
    EXPECT_EQ(style, gunzip(cache.compressed("/css/style.css", style)));
}

TEST(GzipCache, CompressesTextTypesOnly)
{
    const struct {
        const char* type;
        bool compressible;
    } cases[] = {{"text/css", true},           {"text/html; charset=utf-8", true}, {"text/javascript", true},
                 {"text/plain", true},         {"application/javascript", true},   {"text/event-stream", false},
                 {"image/gif", false},         {"image/png", false},               {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.compressible, webfront::compressibleType(c.type)) << c.type;
}

} // namespace

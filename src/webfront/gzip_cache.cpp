#include "webfront/gzip_cache.h"

#include <stdexcept>

#include <zlib.h>

namespace webfront {

const std::string& GzipCache::compressed(const std::string& path, const std::string& body)
{
    Entry& entry = entries_[path];
    if (entry.gzip.empty() || entry.body != body) {
        entry.gzip = gzipCompress(body);
        entry.body = body;
    }
    return entry.gzip;
}

std::string gzipCompress(const std::string& body)
{
    z_stream stream{};
    // 16 beyond the window bits: a gzip header and trailer around the data.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start compressing");
    std::string out(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib cannot compress an answer");
    return out;
}

bool compressibleType(const std::string& contentType)
{
    const std::string type = contentType.substr(0, contentType.find(';'));
    return (type.compare(0, 5, "text/") == 0 && type != "text/event-stream") || type == "application/javascript" ||
           type == "application/json" || type == "application/xml" || type == "image/svg+xml";
}

} // namespace webfront

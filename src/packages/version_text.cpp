#include "packages/version_text.h"

#include <charconv>
#include <cstring>

#include "packages/version.h"

VersionText::VersionText(const Version& v, Part part)
{
    char epoch[24];
    std::size_t epochSize = 0;
    if (v.hasEpoch) {
        epochSize = std::to_chars(epoch, epoch + sizeof epoch - 1, v.epoch).ptr - epoch;
        epoch[epochSize++] = ':';
    }
    std::string_view body = VersionText::body(v);
    std::string_view release = part == WithRelease ? std::string_view(v.release) : std::string_view();

    size_ = epochSize + body.size() + (release.empty() ? 0 : 1 + release.size());
    char* out = inline_;
    if (size_ >= sizeof inline_) {
        spill_.resize(size_);
        out = &spill_[0];
    }
    char* p = out;
    std::memcpy(p, epoch, epochSize);
    p += epochSize;
    std::memcpy(p, body.data(), body.size());
    p += body.size();
    if (!release.empty()) {
        *p++ = '-';
        std::memcpy(p, release.data(), release.size());
        p += release.size();
    }
    if (out == inline_)
        *p = '\0';
    text_ = out;
}

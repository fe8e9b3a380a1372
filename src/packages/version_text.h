#ifndef BRIM_PACKAGES_VERSION_TEXT_H
#define BRIM_PACKAGES_VERSION_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "packages/version.h"

// The printed form of a version ([epoch:]version[-release]), written into an
// inline buffer when it fits, so that the Debian comparison, which compares
// printed texts, allocates nothing for ordinary versions.
class VersionText {
public:
    enum Part { WithRelease, WithoutRelease };

    explicit VersionText(const Version& v, Part part = WithRelease);
    VersionText(const VersionText&) = delete;
    VersionText& operator=(const VersionText&) = delete;

    // The version text as printed: "no_versioning_data" when it is empty.
    static std::string_view body(const Version& v)
    {
        return v.version.empty() ? std::string_view(noVersioningData, sizeof noVersioningData - 1)
                                 : std::string_view(v.version);
    }

    const char* c_str() const { return text_; }
    std::string_view view() const { return std::string_view(text_, size_); }

private:
    static constexpr char noVersioningData[] = "no_versioning_data";

    char inline_[128];
    std::string spill_;
    const char* text_;
    std::size_t size_;
};

#endif

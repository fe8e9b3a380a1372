#include "packages/release_tag.h"

#include "common/path_text.h"

std::string ReleaseTags::normalize(const std::string& tag)
{
    std::string text = trim(tag);
    toLower(text);
    return text;
}

void ReleaseTags::parse(const std::string& text)
{
    tags_.clear();
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type comma = text.find(',', start);
        tags_.insert(normalize(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return;
        start = comma + 1;
    }
}

bool ReleaseTags::contains(const std::string& tag) const
{
    std::string normalized = normalize(tag);
    if (tags_.empty())
        return normalized == defaultReleaseTag;
    return tags_.count(normalized) != 0;
}

std::string ReleaseTags::toString() const
{
    if (tags_.empty())
        return defaultReleaseTag;
    std::string text;
    bool first = true;
    for (const std::string& tag : tags_) {
        if (!first)
            text += ',';
        text += tag;
        first = false;
    }
    return text;
}

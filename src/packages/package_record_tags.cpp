#include "packages/package_record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/package.h"
#include "packages/version.h"

namespace {

error readError(const char* id)
{
    return error(errkind::broken_data) << Messages::getMessage(id);
}

// The white space that the reader trims from both ends of a line.
bool isWhiteSpace(char c)
{
    return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

bool hasOuterWhiteSpace(const std::string& text)
{
    return !text.empty() && (isWhiteSpace(text.front()) || isWhiteSpace(text.back()));
}

} // namespace

void removeNoneMarkers(std::string& text)
{
    // One pass, copying the text onto itself. The kept part never holds a
    // marker, so a new one (also one that a deletion brings together) can only
    // end at the ')' just copied: the result of deleting and searching again
    // from the start, in linear time.
    static const char marker[] = "(none)";
    const std::ptrdiff_t markerSize = sizeof marker - 1;
    char* const data = &text[0];
    const char* const end = data + text.size();
    char* kept = data;
    for (const char* read = data; read < end;) {
        const char* close = static_cast<const char*>(std::memchr(read, ')', static_cast<std::size_t>(end - read)));
        const char* next = close ? close + 1 : end;
        if (kept != read)
            std::memmove(kept, read, static_cast<std::size_t>(next - read));
        kept += next - read;
        read = next;
        if (close && kept - data >= markerSize && std::memcmp(kept - markerSize, marker, markerSize) == 0)
            kept -= markerSize;
    }
    text.resize(static_cast<std::size_t>(kept - data));
}

std::int64_t recordNumber(const std::string& text, std::int64_t max)
{
    if (text.empty())
        throw readError("err_non_digit");
    std::int64_t value = 0;
    for (const char c : text) {
        const int digit = c - '0';
        if (digit < 0 || digit > 9 || value > (max - digit) / 10)
            throw readError("err_non_digit");
        value = value * 10 + digit;
    }
    return value;
}

bool versionReadsBack(const Version& v)
{
    // The lines are trimmed when read, and an empty version prints as a word.
    if (v.version.empty() || hasOuterWhiteSpace(v.version) || hasOuterWhiteSpace(v.release))
        return false;
    try {
        const Version again(v.toString());
        return again.hasEpoch == v.hasEpoch && again.epoch == v.epoch && again.version == v.version &&
               again.release == v.release;
    } catch (const error&) {
        return false;
    }
}

LogRecord& operator<<(LogRecord& record, const std::map<char, std::string>& tags)
{
    // One insertion per entry: the log marks an empty insertion, and empty values are
    // what this table is logged for.
    for (const auto& tag : tags)
        record << " '" + std::string(1, tag.first) + "=" + tag.second + "'";
    return record;
}

Package* Package::createFromTags(std::map<char, std::string>& tags)
{
    // Looked up by reference: the table logged below shows these six even when
    // the record lacked them.
    std::string& file = tags['F'];
    std::string& name = tags['N'];
    std::string& epoch = tags['E'];
    std::string& versionText = tags['V'];
    std::string& release = tags['L'];
    std::string& arch = tags['A'];

    if (name.empty())
        name = "nameless";
    if (versionText.empty()) {
        LogRecord(1) << tags << std::endl;
        throw error(errkind::broken_data) << Messages::getMessage("err_cache_pkgvers");
    }
    if (!epoch.empty()) {
        recordNumber(epoch, std::numeric_limits<std::int64_t>::max());
        versionText = epoch + ":" + versionText;
    }
    if (!release.empty())
        versionText += "-" + release;
    if (arch.empty())
        arch = "all";
    if (file.empty())
        file = "dummy_filename_" + name + "-" + versionText + ".rpm";

    std::unique_ptr<Package> package(Package::create(name, versionText, file));
    // What would not survive being written and read again is refused here,
    // where the line that gave it can still be named.
    if (package->getVersion().version.empty())
        throw readError("err_cache_pkgvers");
    if (!versionReadsBack(package->getVersion()))
        throw readError("err_cache_badvers");
    package->setArch(arch);

    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    std::map<char, std::string>::const_iterator found = tags.find('f');
    if (found != tags.end() && !found->second.empty())
        package->installTime = recordNumber(found->second, largest);
    found = tags.find('B');
    if (found != tags.end() && !found->second.empty())
        package->setBuildTime(static_cast<std::uint64_t>(recordNumber(found->second, largest)));
    found = tags.find('s');
    if (found != tags.end() && !found->second.empty())
        package->size = recordNumber(found->second, largest);
    found = tags.find('M');
    if (found != tags.end() && !found->second.empty())
        package->setMD5(found->second);
    return package.release();
}
